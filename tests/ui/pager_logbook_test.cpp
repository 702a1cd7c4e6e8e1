// A pager's logbook across reads, saves and files, as a technician works with the window: the
// pager keeps every event it logged, and its log file gets each event once.
#include "core/settings_file.h"
#include "device_session.h"
#include "i18n/i18n_manager.h"
#include "image/log_file.h"
#include "link/frames.h"
#include "model/choice_maps.h"
#include "model/tab_row.h"
#include "store/history_store.h"

#include "device/screen_connection.h"
#include "link/connection.h"
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr int countOffset = 4222;
constexpr int entriesStart = 4224;
constexpr int defaultEvents = 26; // in the simulated pager's logbook

int eventCount(const QByteArray& image) {
    return (static_cast<quint8>(image.at(countOffset)) << 8) | static_cast<quint8>(image.at(countOffset + 1));
}

// A "Next Gen." pager session on its settings page.
struct PagerLogSession : SettingsPageSession {
    PagerLogSession() : SettingsPageSession(setup(), PageKind::PagerSettings) {}

    static sim::SimulatedDeviceSetup setup() {
        sim::SimulatedDeviceSetup pager;
        pager.code = 7;
        pager.serialNumber = "PN64B600124";
        return pager;
    }

    // The events the history keeps of the pager.
    static size_t historyEvents() { return historyStore::events("PN64B600124").size(); }

    QStringList logLines() const {
        return QString::fromUtf8(readFileBytes(logFilePath("PN64B600124.log")))
            .split('\n', Qt::SkipEmptyParts);
    }

    // Save button, "Write" in the change list, and the save (with its read back) run to its end.
    void save() {
        ConsoleCapture console;
        QTest::mouseClick(find<QPushButton>("btnSave"), Qt::LeftButton);
        ASSERT_TRUE(confirmWrite());
        ASSERT_TRUE(
            clock.advanceUntil([&] { return console.contains("Save programming completed!"); }, 60000, 5));
        clock.advance(ProgressDialog::closeDelayMs);
    }

    void readAgain() {
        breakConnection();
        ASSERT_NO_FATAL_FAILURE(connectAndRead());
    }
};

} // namespace

TEST(PagerLogbook, ASaveKeepsTheEventsThePagerLoggedSinceItWasRead) {
    PagerLogSession session;
    ASSERT_NO_FATAL_FAILURE(session.connectAndRead());
    session.device->logEvents(3); // a call, while the technician edits
    const QByteArray logged = session.device->image();
    ASSERT_EQ(eventCount(logged), defaultEvents + 3);

    session.retype("devNameField", "Ward 9");
    ASSERT_NO_FATAL_FAILURE(session.save());
    const QByteArray stored = session.device->image();
    EXPECT_EQ(stored.mid(3152, 16), QByteArray("Ward 9").leftJustified(16, ' '));
    EXPECT_EQ(eventCount(stored), defaultEvents + 3) << "the count was not rolled back";
    EXPECT_EQ(stored.mid(countOffset), logged.mid(countOffset)) << "every event is still there";
    EXPECT_EQ(session.alertMessage(), "") << "the check after the write found nothing amiss";

    // The next read logs the three events once.
    ASSERT_NO_FATAL_FAILURE(session.readAgain());
    EXPECT_EQ(session.logLines().size(), defaultEvents + 3);
    EXPECT_EQ(session.find("devNameField")->text(), "Ward 9");
}

TEST(PagerLogbook, ReadingAgainAfterALanguageSwitchOrARenameLogsOnlyNewEvents) {
    PagerLogSession session;
    ASSERT_NO_FATAL_FAILURE(session.connectAndRead());
    const QStringList first = session.logLines();
    ASSERT_EQ(first.size(), defaultEvents);

    settingsFile::saveToSettings("currentLanguage", "DEUTSCH");
    I18Manager().readFileContent("DEUTSCH");
    initializeData();
    session.redraw();
    ASSERT_NO_FATAL_FAILURE(session.readAgain());
    EXPECT_EQ(session.logLines(), first) << "the same events in German are no new events";
    EXPECT_EQ(session.historyEvents(), static_cast<size_t>(defaultEvents));

    transmittersTab::tabRow(0).nameController.setText("Renamed bed");
    ASSERT_NO_FATAL_FAILURE(session.save());
    ASSERT_NO_FATAL_FAILURE(session.readAgain());
    EXPECT_EQ(session.logLines(), first) << "a renamed transmitter's events are no new events";
    EXPECT_EQ(session.historyEvents(), static_cast<size_t>(defaultEvents)) << "nor after a write";

    session.device->logEvents(2);
    ASSERT_NO_FATAL_FAILURE(session.readAgain());
    const QStringList lines = session.logLines();
    ASSERT_EQ(lines.size(), defaultEvents + 2);
    EXPECT_EQ(session.historyEvents(), static_cast<size_t>(defaultEvents + 2));
    EXPECT_EQ(lines.mid(0, defaultEvents), first);
    EXPECT_TRUE(lines.last().endsWith("; " + I18Manager::getString("strAlarm"))) << "in German";
    EXPECT_TRUE(lines.last().contains(";Renamed bed;")) << lines.last().toStdString();
}

TEST(PagerLogbook, OpeningAnotherPagersFileLogsNothingForTheConnectedPager) {
    PagerLogSession session;
    ASSERT_NO_FATAL_FAILURE(session.connectAndRead());
    const QByteArray logBefore = readFileBytes(logFilePath("PN64B600124.log"));
    QByteArray other = session.device->image();
    for (int k = 0; k < defaultEvents; ++k) {
        other[entriesStart + 8 * k] = static_cast<char>(k % 24); // events the connected pager never had
        other[entriesStart + 8 * k + 3] = 25;
    }
    const QString path = session.documents.path() + "/other pager.bin";
    writeFileBytes(path, other);

    session.chooser.openAnswer = path;
    session.window->mainMenu()->openAction()->trigger();
    session.clock.advance(1000);
    EXPECT_EQ(screenConnection().programData, other);
    EXPECT_EQ(readFileBytes(logFilePath("PN64B600124.log")), logBefore);
    EXPECT_EQ(QDir(settingsFile::programFolderPath()).entryList({"*.log"}, QDir::Files),
              QStringList{"PN64B600124.log"});
}

// The read still shows the pager when its log file and its backup cannot be written (a folder
// stands where the log file belongs, a file where the backups' folder does; this holds for root
// too): one alert after the read, in the program's language, says both.
TEST(PagerLogbook, AReadThatCannotWriteItsLogFileOrBackupSaysSoInOneAlert) {
    PagerLogSession session;
    I18Manager german;
    german.readFileContent("DEUTSCH");
    const QString program = settingsFile::programFolderPath();
    ASSERT_TRUE(QDir().mkpath(program + "/PN64B600124.log"));
    writeFileBytes(program + "/backups", "not a folder");
    ASSERT_NO_FATAL_FAILURE(session.connectAndRead());

    const QString alert = session.alertMessage();
    EXPECT_TRUE(alert.startsWith(I18Manager::getString("txtBackupFailed") + "\n")) << alert.toStdString();
    EXPECT_TRUE(alert.endsWith("\n\n" + I18Manager::getString("txtLogFileFailed") + "\n" +
                               logFilePath("PN64B600124.log") + "\n\n" +
                               I18Manager::getString("txtHistoryNotWritten") + "\n" +
                               I18Manager::getString("txtHistoryWaitsForLogFile")))
        << alert.toStdString();
    EXPECT_TRUE(I18Manager::getString("txtLogFileFailed").startsWith("Das vom Pager gelesene Logbuch"));
    openDialog("alertDialog")->accept();
    session.clock.advance(1000);
    EXPECT_EQ(openDialog("alertDialog"), nullptr) << "one alert for both";
    EXPECT_EQ(screenConnection().programData, session.device->image()) << "the read itself is complete";
    EXPECT_EQ(session.page, session.window->page(PageKind::PagerSettings));

    // Once the log file can be written, the next read logs the events and says nothing.
    QDir(program + "/PN64B600124.log").removeRecursively();
    QFile::remove(program + "/backups");
    ASSERT_NO_FATAL_FAILURE(session.readAgain());
    EXPECT_EQ(session.alertMessage(), "");
    EXPECT_EQ(session.logLines().size(), defaultEvents);
}
