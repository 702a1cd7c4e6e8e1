/*
 * Wires the Settings dialog's URL test and words the VEXO_DATABASE override. The URL is parsed on
 * the UI thread, the server check runs through runInWorker, and the answer is shown only if the
 * field still holds the URL that was tested.
 */
#include "ui/team_test.h"

#include "store/team_sync.h"
#include "ui/language_text.h"
#include "ui/worker_task.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <exception>

namespace teamTest {
namespace {

// What a check gave: the server's schema version, or why there is none.
struct Answer {
    // -1 means no version; problem then says why.
    int version = -1;
    QString problem;
};

// The result line, hidden while it holds nothing.
void say(QLabel* result, const QString& text) {
    result->setText(text);
    result->setVisible(!text.isEmpty());
}

} // namespace

void connect(QLineEdit* url, QPushButton* test, QLabel* result) {
    // Used at setup and on each edit, so the button follows whether the field holds anything but
    // spaces.
    const auto enable = [url, test] { test->setEnabled(!url->text().trimmed().isEmpty()); };
    enable();
    say(result, {});
    // An answer belongs to the URL it was given for.
    QObject::connect(url, &QLineEdit::textChanged, result, [result, enable] {
        say(result, {});
        enable();
    });
    QObject::connect(test, &QPushButton::clicked, result, [url, test, result] {
        teamDatabase::Address server;
        try {
            // A URL that does not parse is answered at once, with no thread and the button left
            // enabled.
            server = teamDatabase::parseUrl(url->text());
        } catch (const teamDatabase::UrlError& error) {
            say(result, languageText("txtTeamDatabase") + ": " + QString::fromUtf8(error.what()));
            return;
        }
        test->setEnabled(false);
        say(result, languageText("txtTeamTesting"));
        // The hook is copied when the button is clicked, so replacing it later does not change a
        // check already running.
        std::function<Answer()> work = [check = testHooks::check(), server] {
            Answer answer;
            try {
                answer.version = check(server);
            } catch (const std::exception& error) {
                // Any exception becomes the answer's problem, with the password removed from its
                // text.
                answer.problem = teamDatabase::redacted(QString::fromUtf8(error.what()), server);
            }
            return answer;
        };
        runInWorker<Answer>(
            result, std::move(work), [url, test, result, tested = url->text()](Answer& answer) {
                // Re-enabled from the current text, which may have changed while the check ran.
                test->setEnabled(!url->text().trimmed().isEmpty());
                // An edit during the check has already cleared the line, so an answer for the old
                // URL is dropped.
                if (url->text() == tested) {
                    say(result, answer.version >= 0 ? languageText("txtTeamConnected").arg(answer.version)
                                                    : answer.problem);
                }
            });
    });
}

QString environmentNote() {
    const QString environment = qEnvironmentVariable("VEXO_DATABASE").trimmed();
    if (environment.isEmpty()) {
        return {};
    }
    QString shown;
    try {
        shown = teamDatabase::parseUrl(environment).shown();
    } catch (const teamDatabase::UrlError& error) {
        shown = QString::fromUtf8(error.what()); // names the URL without its password
    }
    return languageText("txtTeamEnvironment").arg(shown);
}

namespace testHooks {
std::function<int(const teamDatabase::Address&)>& check() {
    static std::function<int(const teamDatabase::Address&)> hook = [](const teamDatabase::Address& server) {
        return teamSync::check(server);
    };
    return hook;
}
} // namespace testHooks

} // namespace teamTest
