// A technician who reads a receiver, changes it, writes it, then restores the first read from
// the backups and is asked before unsaved work is thrown away.
#include "core/main_state.h"
#include "device/device_image.h"
#include "device/programming.h"
#include "device/screen_connection.h"
#include "device_session.h"
#include "image/programming_file.h"
#include "link/connection.h"
#include "link/frames.h"
#include "model/receiver_settings.h"
#include "receiver_fixture.h"
#include "store/site_book.h"

#include <QAction>
#include <QEventLoop>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Every RestoreFixture starts from this setup: the default SimulatedDeviceSetup with only its code
// set to 3.
sim::SimulatedDeviceSetup oneRelayReceiver() {
    sim::SimulatedDeviceSetup setup;
    setup.code = 3;
    return setup;
}

// All tests in this file use this session. The DeviceSession base installs the simulated device
// from oneRelayReceiver; this struct adds a full save and a reader for list texts.
struct RestoreFixture : DeviceSession {
    RestoreFixture() : DeviceSession(oneRelayReceiver()) {}
    // Runs a save through the window and waits for it to finish. saveWithProgress starts it with
    // readReceiverProgrammingFromScreen as its step, and confirmWrite answers the write question.
    // The fake clock then steps in 5 ms ticks, for up to 20000 ms, until the save dialog reads
    // 100. A last advance of the close delay makes sure the dialog is gone before the caller goes
    // on. The ASSERTs end only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void saveScreens() {
        ASSERT_TRUE(saveWithProgress(window.get(), readReceiverProgrammingFromScreen));
        ASSERT_TRUE(confirmWrite());
        ASSERT_TRUE(
            clock.advanceUntil([] { return mainDialogs::saveProgressDialog->value() == 100; }, 20000, 5));
        clock.advance(ProgressDialog::closeDelayMs);
    }
    // Gives the texts of all items in the named QListWidget, in row order. The dialog must contain
    // a list with that object name, because the result of findChild is used without a check.
    QStringList listed(QDialog* dialog, const char* listName) const {
        QStringList texts;
        auto* list = dialog->findChild<QListWidget*>(listName);
        for (int i = 0; i < list->count(); ++i) {
            texts << list->item(i)->text();
        }
        return texts;
    }
};

} // namespace

// Three reads or writes leave three backups. Opening the oldest loads it into the screens without
// sending anything, Break then asks about it, and a save writes it back and is journalled as a
// restore.
TEST(RestoreBackup, TheFirstReadComesBackFromTheBackupsAndNothingIsSentUntilASave) {
    RestoreFixture session;
    ASSERT_NO_FATAL_FAILURE(session.connectAndRead());
    // Kept so that the image can be compared with the oldest backup once it is opened.
    const QByteArray firstRead = screenConnection().programData;
    const QString firstName = settingsTab::devNameController().text();
    // The same 2000 ms step comes before the second read, so all three backups get distinct times.
    session.clock.advance(2000); // the next backup gets a later time stamp

    // This saved change makes the device image and the second read differ from firstRead.
    settingsTab::devNameController().setText("Lobby");
    ASSERT_NO_FATAL_FAILURE(session.saveScreens());
    ASSERT_NO_FATAL_FAILURE(session.breakConnection());
    session.clock.advance(2000);
    ASSERT_NO_FATAL_FAILURE(session.connectAndRead());
    // The second read shows the saved name, which proves the write reached the device before any
    // restore.
    EXPECT_EQ(settingsTab::devNameController().text().trimmed(), "Lobby");

    session.window->mainMenu()->restoreAction()->trigger();
    QDialog* restore = openDialog("restoreBackupDialog");
    ASSERT_NE(restore, nullptr);
    // The entries are compared as strings, so "newest first" holds only if the listed text sorts
    // by time.
    const QStringList backups = session.listed(restore, "backupList");
    ASSERT_EQ(backups.size(), 3) << "two reads and the image written between them";
    EXPECT_GT(backups[0], backups[1]) << "newest first";
    EXPECT_GT(backups[1], backups[2]);
    // By the order checked above, row 2 is the oldest entry: the backup of the first read.
    restore->findChild<QListWidget*>("backupList")->setCurrentRow(2);
    // The count of data frames taken before opening lets the check below show that opening sends
    // none.
    const int writesBefore = session.device->receivedCount(frames::CMD_SET_DATA);
    restore->findChild<QPushButton*>("openButton")->click();

    EXPECT_EQ(screenConnection().programData, firstRead);
    EXPECT_EQ(settingsTab::devNameController().text(), firstName) << "the screens show the backup";
    EXPECT_EQ(session.device->receivedCount(frames::CMD_SET_DATA), writesBefore) << "nothing sent";
    // The device still holds "Lobby" at the name offset: only the window's copy went back to the
    // first read.
    EXPECT_EQ(session.device->image().mid(fixture::receiverNameOffset, 5), "Lobby");

    // Break now would throw the restored configuration away: the technician is asked.
    session.window->headerBar()->breakButton()->click();
    // The change list compares the screens with the device. Its one entry is the name going from
    // Lobby back to the first name, expected without padding, hence the trimmed().
    QDialog* unsaved = openDialog("changeListDialog");
    ASSERT_NE(unsaved, nullptr);
    EXPECT_EQ(session.listed(unsaved, "changeList"),
              QStringList{QString("Receiver name: 'Lobby' -> '%1'").arg(firstName.trimmed())});
    unsaved->findChild<QPushButton*>("cancelButton")->click();
    EXPECT_TRUE(screenConnection().connectionActive) << "cancel keeps the connection and the screens";

    ASSERT_NO_FATAL_FAILURE(session.saveScreens());
    // Only the first 768 bytes of the device image and the first read are compared.
    EXPECT_EQ(session.device->image().left(768), firstRead.left(768)) << "the save writes the backup back";
    QStringList journal;
    // The journal for this serial number, as action keys in order: each read is followed by its
    // backup, the write sits between the two reads, and the save of the opened backup is keyed
    // "restore", not "write".
    for (const siteBook::JournalEntry& entry : siteBook::journalOf(screenConnection().serialNumber)) {
        journal << siteBook::actionKey(entry.action);
    }
    EXPECT_EQ(journal, (QStringList{"read", "backup", "write", "read", "backup", "restore"}))
        << "the backup written back is a restore";
    // After the save the screens match the device, so Break asks nothing and the connection ends.
    session.window->headerBar()->breakButton()->click();
    EXPECT_EQ(openDialog("changeListDialog"), nullptr) << "nothing unsaved after the save";
    EXPECT_FALSE(screenConnection().connectionActive);
}

TEST(RestoreBackup, ExitAsksAboutUnsavedWorkAndDiscardGoesOn) {
    RestoreFixture session;
    ASSERT_NO_FATAL_FAILURE(session.connectAndRead());
    settingsTab::volumeController().setText("2");
    session.window->mainMenu()->exitAction()->trigger();
    QDialog* unsaved = openDialog("changeListDialog");
    ASSERT_NE(unsaved, nullptr);
    // first() requires at least one listed change; the typed volume must be that entry.
    EXPECT_TRUE(session.listed(unsaved, "changeList").first().startsWith("Buzzer volume: "));
    // confirmButton is the discard answer. The test checks only that the question does not come
    // back.
    unsaved->findChild<QPushButton*>("confirmButton")->click();
    EXPECT_EQ(openDialog("changeListDialog"), nullptr);
}

TEST(RestoreBackup, TheCloseButtonAsksAboutUnsavedWorkAndDiscardQuitsWithStatusZero) {
    RestoreFixture session;
    ASSERT_NO_FATAL_FAILURE(session.connectAndRead());
    // close() returns true when there is nothing unsaved. show() brings the window back for the
    // rest of the test.
    EXPECT_TRUE(session.window->close()) << "nothing unsaved: the window closes at once";
    session.window->show();

    settingsTab::volumeController().setText("2");
    // With unsaved work, close() returns false: the window stays while the question is open.
    EXPECT_FALSE(session.window->close());
    QDialog* unsaved = openDialog("changeListDialog");
    ASSERT_NE(unsaved, nullptr);
    unsaved->findChild<QPushButton*>("cancelButton")->click();
    EXPECT_TRUE(session.window->isVisible()) << "cancel keeps the window and the screens";
    EXPECT_EQ(settingsTab::volumeController().text(), "2");

    EXPECT_FALSE(session.window->close());
    // The zero-delay timer queues the discard click so that it runs inside the local loop below.
    // QEventLoop::exec returns the code given to exit(), and quit() gives 0, so 0 here is the
    // status the discard quits with.
    QTimer::singleShot(
        0, [] { openDialog("changeListDialog")->findChild<QPushButton*>("confirmButton")->click(); });
    QEventLoop loop;
    EXPECT_EQ(loop.exec(), 0);
}

TEST(RestoreBackup, WhatWasReadIsForgottenWhenTheConnectionEndsAndWhenTheNextStarts) {
    RestoreFixture session;
    ASSERT_NO_FATAL_FAILURE(session.connectAndRead());
    // After a read, lastKnown holds an image. After Break it is expected empty, and with nothing
    // known Exit asks nothing.
    ASSERT_FALSE(deviceImage::lastKnown().isEmpty());
    ASSERT_NO_FATAL_FAILURE(session.breakConnection());
    EXPECT_TRUE(deviceImage::lastKnown().isEmpty());
    settingsTab::volumeController().setText("2");
    session.window->mainMenu()->exitAction()->trigger();
    EXPECT_EQ(openDialog("changeListDialog"), nullptr) << "no device: nothing to compare with";

    // Fills lastKnown by hand so that Connect has something to clear. The last check shows Connect
    // empties it until the new read completes.
    deviceImage::remember(screenConnection().programData);
    session.window->headerBar()->connectButton()->click();
    ASSERT_TRUE(confirmWrite()) << "the volume typed above is unsaved work: Connect asks first (Discard)";
    EXPECT_TRUE(deviceImage::lastKnown().isEmpty()) << "a new device until its read completes";
}

// Enter in the question about unsaved work keeps the work: Break, Exit, the close button and
// File > Open each ask, and Enter answers with Cancel.
TEST(RestoreBackup, EnterInTheUnsavedQuestionNeverThrowsTheWorkAway) {
    RestoreFixture session;
    ASSERT_NO_FATAL_FAILURE(session.connectAndRead());
    // The file is built for the same receiver and differs only in its name bytes, so if File >
    // Open went ahead the final check would see "Other".
    const QString file = session.documents.path() + "/other.bin";
    QByteArray other = screenConnection().programData;
    other.replace(fixture::receiverNameOffset, 5, "Other");
    programmingFile::Marks marks; // saved by the program from this receiver
    marks.deviceCode = screenConnection().deviceCode;
    marks.serialNumber = screenConnection().serialNumber;
    marks.savedAt = QDateTime::currentDateTime();
    writeFileBytes(file, programmingFile::compose(other, marks));
    // The fake chooser returns this path when File > Open asks for a file.
    session.chooser.openAnswer = file;
    settingsTab::volumeController().setText("2");

    // These are the four routes that would throw the typed volume away. They run in turn on one
    // session, so each depends on the Enter before it having kept the connection, the window and
    // the text.
    const std::pair<const char*, std::function<void()>> askers[] = {
        {"Break", [&] { session.window->headerBar()->breakButton()->click(); }},
        {"Exit", [&] { session.window->mainMenu()->exitAction()->trigger(); }},
        {"close button", [&] { session.window->close(); }},
        {"File > Open", [&] { session.window->mainMenu()->openAction()->trigger(); }},
    };
    for (const auto& [name, ask] : askers) {
        ask();
        QDialog* unsaved = openDialog("changeListDialog");
        ASSERT_NE(unsaved, nullptr) << name;
        EXPECT_TRUE(session.listed(unsaved, "changeList").value(0).startsWith("Buzzer volume: ")) << name;
        // Enter must act as Cancel: all of the checks after it expect the work, the connection and
        // the window to stay.
        pressEnterIn(unsaved);
        // The 2000 ms step gives any delayed step of the route time to run before the checks.
        session.clock.advance(2000);
        EXPECT_EQ(openDialog("changeListDialog"), nullptr) << name;
        EXPECT_TRUE(screenConnection().connectionActive) << name;
        EXPECT_TRUE(session.window->isVisible()) << name;
        EXPECT_EQ(settingsTab::volumeController().text(), "2") << name;
        EXPECT_NE(screenConnection().programData.mid(fixture::receiverNameOffset, 5), "Other")
            << name << ": the file was not opened";
    }
}

namespace {

// One parameter set: the text typed into the volume field and the route name, which is "exit",
// "close" or "break".
struct UnstorableCase {
    const char* typed;
    const char* route;
};

// An empty fixture that exists only so that TEST_P can take UnstorableCase parameters.
class UnstorableValue : public testing::TestWithParam<UnstorableCase> {};

} // namespace

// A typed value that cannot be stored is work of the technician's like any other: every route
// that would throw it away asks, and cancelling keeps it on the screen.
TEST_P(UnstorableValue, CountsAsUnsavedWorkOnEveryRouteThatThrowsItAway) {
    const UnstorableCase& c = GetParam();
    RestoreFixture session;
    ASSERT_NO_FATAL_FAILURE(session.connectAndRead());
    settingsTab::volumeController().setText(c.typed);
    const QString route = c.route;
    // Any other route string triggers nothing, so the assertion on the dialog below would fail.
    if (route == "exit") {
        session.window->mainMenu()->exitAction()->trigger();
    } else if (route == "close") {
        // close() returns false here because the question about the unstorable value is open.
        EXPECT_FALSE(session.window->close());
    } else if (route == "break") {
        session.window->headerBar()->breakButton()->click();
    }
    QDialog* unsaved = openDialog("changeListDialog");
    ASSERT_NE(unsaved, nullptr) << c.typed << " via " << c.route;
    unsaved->findChild<QPushButton*>("cancelButton")->click();
    session.clock.advance(2000);
    EXPECT_TRUE(screenConnection().connectionActive);
    EXPECT_TRUE(session.window->isVisible());
    EXPECT_EQ(settingsTab::volumeController().text(), c.typed);
}

// Six cases: each of the three routes with "99" and with "x".
INSTANTIATE_TEST_SUITE_P(RestoreBackup, UnstorableValue,
                         testing::Values(UnstorableCase{"99", "exit"}, UnstorableCase{"x", "exit"},
                                         UnstorableCase{"99", "close"}, UnstorableCase{"x", "close"},
                                         UnstorableCase{"99", "break"}, UnstorableCase{"x", "break"}),
                         [](const testing::TestParamInfo<UnstorableCase>& shown) {
                             // Names each case by its route plus "_letter" for "x" or
                             // "_outOfRange" otherwise, e.g. close_outOfRange. The names must be
                             // unique and use only letters, digits and underscores.
                             return std::string(shown.param.route) +
                                    (shown.param.typed == std::string("x") ? "_letter" : "_outOfRange");
                         });
