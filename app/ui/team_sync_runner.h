#pragma once

#include "device/team_link.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QThread;
class QWidget;

// The window's syncs with the team database, each in a worker thread so that the window keeps
// answering while the server is slow or away. One runs at a time: a request while one runs makes
// one more after it, however many come. Without a team database configured nothing runs and the
// outcome is given at once. The first sync that does not reach the server shows
// teamLink::unreachableWarning() as an alert (its reason on a second line); later ones print the
// reason only, until one reaches the server again. Owned by the main window; UI thread only.
class TeamSyncRunner : public QObject {
    Q_OBJECT
public:
    // A sync still running when the program quits or the runner goes is waited for this long (a
    // server that went away is given up by libpq's own time-outs before that); one cut short
    // sends the rest at the next sync.
    static constexpr int longestEndWaitMs = 10000;

    explicit TeamSyncRunner(QObject* parent = nullptr);
    ~TeamSyncRunner() override;

    // The sync a worker runs, with this computer's database's path (tests replace it); must not
    // throw. By default teamLink::syncNow.
    std::function<teamLink::Outcome(const QString& localPath)> work;

    void request();
    bool running() const { return !_worker.isNull(); }

    // The runner of that window (its child), or nullptr.
    static TeamSyncRunner* of(const QWidget* window);

signals:
    void runningChanged(bool running);
    // After each sync, on the UI thread.
    void finished(const teamLink::Outcome& outcome);

private:
    void start();
    void finish(const teamLink::Outcome& outcome);
    void waitForTheEnd();

    QPointer<QThread> _worker;
    bool _again = false;
};
