/*
 * Runs team database syncs in worker threads. request() starts one or queues a single follow-up,
 * start() wraps the work so that an exception becomes an Outcome, and finish() on the UI thread
 * clears _worker, alerts or logs the problem, starts the queued sync and emits finished. running()
 * is just whether _worker is set.
 */
#include "ui/team_sync_runner.h"

#include "core/console.h"
#include "ui/app_alert.h"
#include "ui/worker_task.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QWidget>
#include <exception>

namespace {

// A sync that failed in a way the link does not report: its text without the password.
teamLink::Outcome failed(const QString& reason) {
    teamLink::Outcome outcome;
    // The problem stays the raw reason unless configured() yields an address to strip the password
    // from.
    outcome.configured = true;
    outcome.problem = reason;
    try {
        if (const std::optional<teamDatabase::Address> server = teamDatabase::configured()) {
            outcome.shownUrl = server->shown();
            outcome.problem = teamDatabase::redacted(reason, *server);
        }
    } catch (const std::exception&) {
        // A URL that cannot be read has no password to hide.
    }
    return outcome;
}

} // namespace

TeamSyncRunner::TeamSyncRunner(QObject* parent)
    : QObject(parent), work([](const QString& localPath) { return teamLink::syncNow(localPath); }) {
    setObjectName(QStringLiteral("teamSyncRunner"));
    if (QCoreApplication* application = QCoreApplication::instance()) {
        connect(application, &QCoreApplication::aboutToQuit, this, [this] {
            if (running()) {
                teamSync::stopAll(); // it stops after its batch; the rest waits for the next start
            }
            // Called even when nothing runs; waitForTheEnd returns at once without a worker.
            waitForTheEnd();
        });
    }
}

TeamSyncRunner::~TeamSyncRunner() {
    waitForTheEnd();
}

void TeamSyncRunner::waitForTheEnd() {
    // wait returns false when the deadline passes first; the thread is then left running and only
    // a line is printed.
    if (_worker && !_worker->wait(QDeadlineTimer(longestEndWaitMs))) {
        console::printLine(QStringLiteral("Team database: the sync did not end in time; the rest waits"));
    }
}

TeamSyncRunner* TeamSyncRunner::of(const QWidget* window) {
    return window == nullptr ? nullptr
                             : window->findChild<TeamSyncRunner*>(QString(), Qt::FindDirectChildrenOnly);
}

void TeamSyncRunner::request() {
    if (running()) {
        _again = true;
        return;
    }
    // Without a configured URL no thread starts, and finished gets a default Outcome at once with
    // no runningChanged.
    if (!teamDatabase::configuredUrl()) {
        emit finished(teamLink::Outcome());
        return;
    }
    start();
    emit runningChanged(true);
}

void TeamSyncRunner::start() {
    const QString localPath = historyStore::databasePath();
    // Copies work and the path into the lambda, so the worker thread reads no member of this
    // object.
    std::function<teamLink::Outcome()> sync = [work = work, localPath] {
        try {
            return work(localPath);
        } catch (const std::exception& error) {
            return failed(QString::fromUtf8(error.what()));
        }
    };
    _worker = runInWorker<teamLink::Outcome>(this, std::move(sync),
                                             [this](teamLink::Outcome& outcome) { finish(outcome); });
}

void TeamSyncRunner::finish(const teamLink::Outcome& outcome) {
    if (_worker) {
        _worker->wait(); // it has ended its work; this lets it end the thread
    }
    _worker.clear();
    if (teamLink::warningDue(outcome)) {
        showAppAlert(teamLink::unreachableWarning() +
                     (outcome.problem.isEmpty() ? QString() : QStringLiteral("\n") + outcome.problem));
    } else if (!outcome.problem.isEmpty()) {
        console::printLine(outcome.problem); // it names the team database
    }
    // A queued start keeps running() true, so runningChanged(false) is emitted only when no sync
    // follows; finished is emitted either way.
    if (std::exchange(_again, false)) {
        start();
    } else {
        emit runningChanged(false);
    }
    emit finished(outcome);
}
