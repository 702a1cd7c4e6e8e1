#pragma once

#include "core/settings_file.h"
#include "device/team_link.h"
#include "store/team_database.h"
#include "ui/main_window.h"
#include "ui/team_sync_runner.h"
#include "ui_fixture.h"

#include <QTest>
#include <QThread>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

// The window's dialogs; alerts are recorded instead of shown.
class RecordingDialogs : public QuietSiteQuestion {
public:
    void showAlert(const QString&, const QString& message) override { alerts << message; }
    QStringList alerts;
};

// Team syncs that wait at a gate until the test opens it (at most ten seconds, so a sync run on
// the UI thread fails the test instead of hanging it), then sync for real, or answer that the
// server sent this many sites.
class HeldSyncs {
public:
    static constexpr std::chrono::seconds longestHold{10};

    teamLink::Outcome run(const QString& localPath) {
        std::unique_lock<std::mutex> lock(_mutex);
        ++_calls;
        _worker = QThread::currentThread();
        _changed.notify_all();
        _changed.wait_for(lock, longestHold, [this] { return _open; });
        const int received = _received;
        lock.unlock();
        if (received < 0) {
            return teamLink::syncNow(localPath);
        }
        teamLink::Outcome outcome;
        outcome.configured = outcome.reached = true;
        outcome.report.received.sites = received;
        return outcome;
    }

    void open() { setOpen(true); }
    void close() { setOpen(false); }
    void answer(int sitesReceived) {
        const std::lock_guard<std::mutex> lock(_mutex);
        _received = sitesReceived;
    }
    // Whether `count` syncs have started, within the longest hold.
    bool waitUntilStarted(int count) {
        std::unique_lock<std::mutex> lock(_mutex);
        return _changed.wait_for(lock, longestHold, [this, count] { return _calls >= count; });
    }
    int calls() {
        const std::lock_guard<std::mutex> lock(_mutex);
        return _calls;
    }
    QThread* workerThread() {
        const std::lock_guard<std::mutex> lock(_mutex);
        return _worker;
    }

private:
    void setOpen(bool open) {
        const std::lock_guard<std::mutex> lock(_mutex);
        _open = open;
        _changed.notify_all();
    }

    std::mutex _mutex;
    std::condition_variable _changed;
    bool _open = false;
    int _received = -1; // a real sync
    int _calls = 0;
    QThread* _worker = nullptr;
};

// The window's team syncs held (above), its alerts recorded, VEXO_DATABASE unset.
struct TeamSyncFixture {
    // A server on a closed port of this computer: every sync fails at once.
    static constexpr const char* unreachableUrl = "postgresql://vexo:s3cret%2Fpw@127.0.0.1:1/team";
    static constexpr const char* password = "s3cret";

    explicit TeamSyncFixture(MainWindow& window) : runner(*window.teamSync()) {
        qunsetenv("VEXO_DATABASE");
        auto recording = std::make_unique<RecordingDialogs>();
        dialogs = recording.get();
        installUserDialogs(std::move(recording));
        runner.work = [this](const QString& localPath) { return held.run(localPath); };
        teamLink::Outcome reached;
        reached.configured = reached.reached = true;
        teamLink::warningDue(reached); // no warning given yet in this program
    }
    ~TeamSyncFixture() {
        held.open();
        waitUntilIdle();
    }

    void configureUnreachable() {
        settingsFile::saveToSettings(teamDatabase::settingKey, QString::fromLatin1(unreachableUrl));
    }

    // Runs the UI thread's events until no sync runs or waits (at most ten seconds).
    bool waitUntilIdle() {
        return QTest::qWaitFor([this] { return !runner.running(); }, 10000);
    }

    TeamSyncRunner& runner;
    HeldSyncs held;
    RecordingDialogs* dialogs = nullptr;
};
