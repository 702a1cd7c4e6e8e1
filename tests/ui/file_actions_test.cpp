/*
 * Drives the main window's file actions against a simulated device session: saving the screens to
 * a programming file and opening one back, exporting, printing and saving to paths that cannot be
 * written, and refusing files of the wrong size, kind or device. Each test builds a DeviceSession,
 * connects and reads, sets the chooser's saveAnswer or openAnswer before triggering a menu action,
 * then checks the alert message, the status line, programData against session.original and the
 * device's count of CMD_SET_DATA frames. Dialogs such as the alert, the change list and the kind
 * question are found by object name and answered or closed before the next step, so each check
 * sees only the dialog its own step opened.
 */
#include "device/programming.h"
#include "device_session.h"
#include "disk_faults.h"
#include "image/programming_file.h"
#include "model/receiver_settings.h"
#include "model/tab_row.h"
#include "receiver_fixture.h"
#include "ui/print_tab.h"
#include "ui/save_dialog.h"
#include "ui/settings_receiver_tab.h"
#include "ui/status_line.h"

#include <QListWidget>
#include <cstdlib>
#include <optional>

#include "device/screen_connection.h"
#include "link/connection.h"
#include <QDir>
#include <QFile>
#include <functional>

namespace {

// A code 9 receiver whose serial holds '/', ' ' and ':'. The first test expects each of these to
// become '_' in the suggested file name, giving "RC_12_34_56.bin".
sim::SimulatedDeviceSetup namedTwoRelayReceiver() {
    sim::SimulatedDeviceSetup setup;
    setup.code = 9;
    setup.serialNumber = "RC/12 34:56";
    return setup;
}

// Looks up the translated text for a key, so expectations compare against the same strings the
// program shows.
QString text(const char* key) {
    return I18Manager::getString(key);
}

// Finds the name field by object name; if the page holds no devNameField, findChild gives null and
// the call crashes.
QString nameField(TabPage* page) {
    return page->findChild<QLineEdit*>("devNameField")->text();
}

} // namespace

// Read, save to a file, change the name, open the file: the screen shows the saved name again,
// and nothing reaches the device until the next save.
TEST(FileActions, ASavedFileOpensBackToTheSavedScreens) {
    DeviceSession session(namedTwoRelayReceiver());
    ASSERT_NO_FATAL_FAILURE(session.connectAndRead());
    TabPage* settings = session.show(PageKind::ReceiverSettings);
    settingsTab::devNameController().setText("Lobby");

    session.chooser.saveAnswer = session.documents.path() + "/ward 3";
    session.window->mainMenu()->saveAction()->trigger();
    EXPECT_EQ(session.chooser.suggestedName, session.documents.path() + "/RC_12_34_56.bin");
    EXPECT_EQ(session.chooser.extensions, QStringList{"BIN"});
    const QString path = session.documents.path() + "/ward 3.bin";
    EXPECT_EQ(statusLine::shown(), text("txtFileSavedTo").arg(path))
        << "the save is confirmed in the status line";
    const QByteArray saved = programmingFile::parse(readFileBytes(path)).image;
    // 780 bytes is this receiver's image size, the same figure the wrong-size test expects in its
    // alert.
    ASSERT_EQ(saved.size(), 780);
    // The name is stored as 16 bytes at receiverNameOffset, padded with spaces: "Lobby" plus 11
    // spaces.
    EXPECT_EQ(saved.mid(fixture::receiverNameOffset, 16), QByteArray("Lobby").leftJustified(16, ' '));

    settingsTab::devNameController().setText("Changed");
    session.redraw();
    EXPECT_EQ(nameField(settings), "Changed");
    const int blocksSent = session.device->receivedCount(frames::CMD_SET_DATA);
    session.chooser.openAnswer = path;
    session.window->mainMenu()->openAction()->trigger();
    // The name was changed after the save, so opening asks before replacing it; confirmWrite
    // answers that question.
    ASSERT_TRUE(confirmWrite()) << "opening asks before the changed name is thrown away";
    session.redraw();
    // The chooser now records the open dialog's filter, which is lowercase "bin", unlike the save
    // dialog's "BIN".
    EXPECT_EQ(session.chooser.extensions, QStringList{"bin"});
    EXPECT_EQ(nameField(session.window->page(PageKind::ReceiverSettings)), "Lobby");
    session.clock.advance(2000);
    EXPECT_EQ(session.device->receivedCount(frames::CMD_SET_DATA), blocksSent) << "opening sends nothing";
    EXPECT_EQ(session.alertMessage(), "");
}

// Neither saveAnswer nor openAnswer is set, so both choosers end without a path; questions counts
// that each was still asked once.
TEST(FileActions, CancelledDialogsChangeNothing) {
    DeviceSession session(namedTwoRelayReceiver());
    ASSERT_NO_FATAL_FAILURE(session.connectAndRead());
    settingsTab::devNameController().setText("Lobby");
    session.window->mainMenu()->saveAction()->trigger();
    session.window->mainMenu()->openAction()->trigger();
    session.clock.advance(2000);
    EXPECT_EQ(session.chooser.questions, 2);
    // The edited name must not have been encoded into programData by the cancelled save.
    EXPECT_EQ(screenConnection().programData, session.original) << "nothing was encoded";
    EXPECT_EQ(session.device->receivedCount(frames::CMD_SET_DATA), 0);
    // The documents folder stays empty because no file was written.
    EXPECT_EQ(QDir(session.documents.path()).entryList(QDir::Files), QStringList{});
    EXPECT_EQ(session.alertMessage(), "");
}

// Every file the technician saves, into a folder that does not exist: the alert says why and
// no file appears.
TEST(FileActions, AFileThatCannotBeWrittenShowsWhy) {
    DeviceSession session(namedTwoRelayReceiver());
    ASSERT_NO_FATAL_FAILURE(session.connectAndRead());
    auto* printPage = dynamic_cast<PrintTab*>(session.show(PageKind::Print));
    ASSERT_NE(printPage, nullptr);
    // Each case pairs a file name with the action that saves it, so one loop covers CSV export,
    // PDF printing and the programming file.
    const struct {
        const char* file;
        std::function<void()> save;
    } cases[] = {
        {"ward.csv", [&] { session.window->mainMenu()->exportCsvAction()->trigger(); }},
        {"ward.pdf", [&] { printPage->saveAsPdf(); }},
        {"ward.bin", [&] { session.window->mainMenu()->saveAction()->trigger(); }},
    };
    // Every case writes into the same folder, which is never created, so each save fails.
    for (const auto& [file, save] : cases) {
        const QString path = session.documents.path() + "/no such folder/" + file;
        session.chooser.saveAnswer = path;
        save();
        // The alert starts with the txtFileNotWritten text, a newline, the path and ": ", and the
        // reason for the failure follows.
        EXPECT_TRUE(session.alertMessage().startsWith(text("txtFileNotWritten") + "\n" + path + ": "))
            << file << ": " << session.alertMessage().toStdString();
        // No file existed at that path, so the alert must not claim a file was left as it was; the
        // later Save as test expects that text when one did exist.
        EXPECT_FALSE(session.alertMessage().contains(text("txtFileLeftAsItWas")))
            << file << ": there was no file";
        EXPECT_FALSE(QFile::exists(path)) << file;
        // The alert is accepted, if one is open, so it cannot carry over into the next case's
        // checks.
        if (QDialog* alert = openDialog("alertDialog")) {
            alert->accept();
        }
    }
}

// A file of another length is another kind's image: refused, naming both sizes.
TEST(FileActions, AFileOfTheWrongSizeIsRefused) {
    DeviceSession session(namedTwoRelayReceiver());
    ASSERT_NO_FATAL_FAILURE(session.connectAndRead());
    settingsTab::devNameController().setText("Lobby");
    for (const int size : {0, 779, 781, 12287}) {
        const QString path = session.documents.path() + QString("/%1.bin").arg(size);
        writeFileBytes(path, QByteArray(size, 'A'));
        session.chooser.openAnswer = path;
        session.window->mainMenu()->openAction()->trigger();
        // The message takes the file's size first and the expected 780 second.
        EXPECT_EQ(session.alertMessage(), text("txtFileWrongSize").arg(size).arg(780));
        EXPECT_TRUE(session.alertMessage().contains(QString::number(size)));
        // Neither programData nor the edited name may change when a file is refused.
        EXPECT_EQ(screenConnection().programData, session.original) << size;
        EXPECT_EQ(settingsTab::devNameController().text(), "Lobby") << size;
        // This relies on each refusal leaving the alert open; a null result would crash the test.
        openDialog("alertDialog")->close();
    }
}

// The same round trip for a pager: the transmitters page shows the saved name again, and a
// receiver's file is refused.
TEST(FileActions, APagersFileOpensBackToItsTransmitters) {
    // A code 7 device, which this test treats as a pager; its image is 12287 bytes.
    sim::SimulatedDeviceSetup setup;
    setup.code = 7;
    DeviceSession session(setup);
    ASSERT_NO_FATAL_FAILURE(session.connectAndRead());
    session.show(PageKind::Transmitters);
    // A reference to the first transmitter row is kept across the save and the later edits.
    TabRowRec& first = transmittersTab::tabRow(0);
    first.nameController.setText("Night desk");

    session.chooser.saveAnswer = session.documents.path() + "/pager.bin";
    session.window->mainMenu()->saveAction()->trigger();
    const QByteArray saved = programmingFile::parse(readFileBytes(session.chooser.saveAnswer)).image;
    ASSERT_EQ(saved.size(), 12287);

    first.nameController.setText("Changed");
    session.chooser.openAnswer = session.chooser.saveAnswer;
    session.window->mainMenu()->openAction()->trigger();
    ASSERT_TRUE(confirmWrite()) << "opening asks before the changed name is thrown away";
    session.redraw();
    // The row is read again after the open, and its text is trimmed because the stored name is
    // padded.
    EXPECT_EQ(transmittersTab::tabRow(0).nameController.text().trimmed(), "Night desk");

    const QString receiverFile = session.documents.path() + "/receiver.bin";
    // A 780-byte file is refused by size alone, naming 780 first and the pager's 12287 second.
    writeFileBytes(receiverFile, QByteArray(780, 0));
    session.chooser.openAnswer = receiverFile;
    session.window->mainMenu()->openAction()->trigger();
    EXPECT_EQ(session.alertMessage(), text("txtFileWrongSize").arg(780).arg(12287));
    // programData still holds the image opened earlier, which equals the saved file.
    EXPECT_EQ(screenConnection().programData, saved);
}

// An impossible value in a field must stop the save before any file is written.
TEST(FileActions, AValueThatCannotBeStoredWritesNoFile) {
    DeviceSession session(namedTwoRelayReceiver());
    ASSERT_NO_FATAL_FAILURE(session.connectAndRead());
    // Setting the controller directly puts in text that the field's own input would not accept.
    settingsTab::volumeController().setText("9x"); // typing cannot give this; another editor of the state can
    session.chooser.saveAnswer = session.documents.path() + "/ward.bin";
    session.window->mainMenu()->saveAction()->trigger();
    // The clock moves on so that any deferred write would have happened before the checks that
    // none did.
    session.clock.advance(1000);
    // The alert quotes the refused value.
    EXPECT_TRUE(session.alertMessage().contains("\"9x\"")) << session.alertMessage().toStdString();
    EXPECT_FALSE(QFile::exists(session.chooser.saveAnswer));
    EXPECT_EQ(session.device->receivedCount(frames::CMD_SET_DATA), 0);
    EXPECT_EQ(screenConnection().programData, session.original);
}

namespace {

// A code 4 repeater with serial RP0001, whose image shares the receiver's 780-byte size.
sim::SimulatedDeviceSetup repeaterSetup() {
    sim::SimulatedDeviceSetup setup;
    setup.code = 4;
    setup.serialNumber = "RP0001";
    return setup;
}

// Builds marks from a device code and a serial, with a fixed firmware string and a fixed save
// time, in the field order deviceCode, serialNumber, firmwareVersion, savedAt.
programmingFile::Marks marksOf(int code, const QString& serial) {
    return {code, serial, "V1.00", QDateTime(QDate(2026, 12, 1), QTime(8, 0))};
}

// Gives the texts of the open change list (the one a save shows before it writes).
QStringList listedChanges() {
    // Returns an empty list when no change list is open, which the pager test relies on to skip
    // confirming.
    QDialog* changes = openDialog("changeListDialog");
    if (changes == nullptr) {
        return {};
    }
    QStringList texts;
    // Assumes the change list widget exists whenever the dialog does; a null pointer here would
    // crash.
    auto* list = changes->findChild<QListWidget*>("changeList");
    for (int i = 0; i < list->count(); ++i) {
        texts << list->item(i)->text();
    }
    return texts;
}

} // namespace

// Save as... writes the file, marked with the device, and nothing else: the device's memory,
// programData and the unsaved-work guard stay as they were.
TEST(FileActions, SaveAsWritesTheFileOnlyAndSendsNothing) {
    DeviceSession session(namedTwoRelayReceiver());
    ASSERT_NO_FATAL_FAILURE(session.connectAndRead());
    settingsTab::devNameController().setText("Lobby");
    session.chooser.saveAnswer = session.documents.path() + "/ward.bin";
    session.window->mainMenu()->saveAction()->trigger();
    session.clock.advance(5000);

    EXPECT_EQ(session.device->receivedCount(frames::CMD_SET_DATA), 0) << "nothing is sent";
    EXPECT_EQ(session.device->image(), session.original);
    EXPECT_EQ(screenConnection().programData, session.original);
    // No progress dialog appears because nothing is sent.
    EXPECT_EQ(openDialog("saveProgressDialog"), nullptr);
    EXPECT_EQ(session.alertMessage(), "");
    const programmingFile::Contents file = programmingFile::parse(readFileBytes(session.chooser.saveAnswer));
    EXPECT_EQ(file.image.mid(fixture::receiverNameOffset, 16), QByteArray("Lobby").leftJustified(16, ' '))
        << "the file holds the screens";
    ASSERT_TRUE(file.marks.has_value());
    EXPECT_EQ(file.marks->deviceCode, 9);
    EXPECT_EQ(file.marks->serialNumber, "RC/12 34:56");
    EXPECT_EQ(file.marks->firmwareVersion, screenConnection().firmwareVersion);
    EXPECT_FALSE(screenConnection().firmwareVersion.isEmpty());
    EXPECT_LE(std::abs(file.marks->savedAt.secsTo(session.clock.now().addMSecs(-5000))), 1);
}

// A folder that takes no file, or a disk that fills up: the alert names the file, a file of
// that name keeps its bytes, no temporary file stays and nothing reaches the device.
TEST(FileActions, SaveAsThatCannotWriteSaysSoAndChangesNothing) {
    DeviceSession session(namedTwoRelayReceiver());
    ASSERT_NO_FATAL_FAILURE(session.connectAndRead());
    settingsTab::devNameController().setText("Lobby");
    // Each target already holds a 780-byte file, so a failed save must leave those bytes
    // unchanged.
    const QByteArray old(780, 'o');
    ReadOnlyFolder readOnly("ward.bin", old);
    QTemporaryDir limitedFolder;
    writeFileBytes(limitedFolder.path() + "/ward.bin", old);
    struct Case {
        const char* what;
        QString folder;
        bool usable;
        // RLIM_INFINITY means no size limit; the full-disk case uses 100 bytes, well under the 780
        // the file needs.
        rlim_t sizeLimit;
    };
    const Case cases[] = {
        {"read-only folder", readOnly.path(), readOnly.usable(), RLIM_INFINITY},
        {"full disk", limitedFolder.path(), true, 100},
    };
    for (const Case& c : cases) {
        if (!c.usable) {
            // The read-only case is skipped where ReadOnlyFolder reports that it cannot be used.
            continue; // no read-only folder can be made here
        }
        const QString path = c.folder + "/ward.bin";
        session.chooser.saveAnswer = path;
        {
            // The limit exists only inside this block, so it ends right after the save, before the
            // checks read files back.
            std::optional<FileSizeLimit> limit;
            if (c.sizeLimit != RLIM_INFINITY) {
                limit.emplace(c.sizeLimit);
            }
            session.window->mainMenu()->saveAction()->trigger();
        }
        session.clock.advance(5000);
        EXPECT_TRUE(session.alertMessage().startsWith(text("txtFileNotWritten") + "\n" + path + ": "))
            << c.what << ": " << session.alertMessage().toStdString();
        EXPECT_TRUE(session.alertMessage().endsWith("\n" + text("txtFileLeftAsItWas"))) << c.what;
        EXPECT_EQ(readFileBytes(path), old) << c.what;
        // Hidden files are listed too, so a leftover temporary dot-file would make this check
        // fail; only ward.bin may remain.
        EXPECT_EQ(QDir(c.folder).entryList(QDir::Files | QDir::Hidden), QStringList{"ward.bin"}) << c.what;
        EXPECT_EQ(session.device->receivedCount(frames::CMD_SET_DATA), 0) << c.what;
        EXPECT_EQ(session.device->image(), session.original) << c.what;
        if (QDialog* alert = openDialog("alertDialog")) {
            alert->accept();
        }
    }
}

// A receiver's file opened into a repeater (same size) is refused, naming both kinds.
TEST(FileActions, AnotherKindsMarkedFileIsRefused) {
    DeviceSession session(repeaterSetup());
    ASSERT_NO_FATAL_FAILURE(session.connectAndRead());
    const QString path = session.documents.path() + "/receiver.bin";
    // A marked file from a code 3 receiver has the repeater's size, so only its marks tell the two
    // kinds apart.
    writeFileBytes(path, programmingFile::compose(QByteArray(780, 'R'), marksOf(3, "RC00A104711")));
    session.chooser.openAnswer = path;
    session.window->mainMenu()->openAction()->trigger();
    // The message takes the file's kind, the file's serial and then the device's kind.
    EXPECT_EQ(session.alertMessage(),
              text("txtFileOtherKind").arg(text("strKindReceiver"), "RC00A104711", text("strKindRepeater")));
    EXPECT_EQ(screenConnection().programData, session.original);
    session.clock.advance(5000);
    EXPECT_EQ(session.device->receivedCount(frames::CMD_SET_DATA), 0);
}

// A raw 780-byte file may be a receiver's or a repeater's: the program asks, and a repeater
// refuses "receiver". Cancel changes nothing; "repeater" opens it.
TEST(FileActions, ARawFileOfASharedSizeAsksItsKind) {
    DeviceSession session(repeaterSetup());
    ASSERT_NO_FATAL_FAILURE(session.connectAndRead());
    const QString path = session.documents.path() + "/raw.bin";
    // A copy of the device's image with byte 700 inverted, so programData == raw shows whether the
    // open took effect.
    QByteArray raw = session.original;
    raw[700] = static_cast<char>(~raw.at(700));
    writeFileBytes(path, raw);
    session.chooser.openAnswer = path;
    const struct {
        const char* answer;
        bool opened;
    } answers[] = {{"cancelButton", false}, {"kind_receiver", false}, {"kind_repeater", true}};
    for (const auto& answer : answers) {
        session.window->mainMenu()->openAction()->trigger();
        QDialog* question = openDialog("fileKindDialog");
        ASSERT_NE(question, nullptr) << answer.answer;
        EXPECT_EQ(question->findChild<QLabel*>("fileKindMessage")->text(), text("txtFileAskKind").arg(780));
        EXPECT_EQ(question->findChild<QAbstractButton*>("kind_receiver")->text(), "Receiver") << "a capital";
        EXPECT_EQ(question->findChild<QAbstractButton*>("kind_repeater")->text(), "Repeater");
        question->findChild<QAbstractButton*>(answer.answer)->click();
        EXPECT_EQ(screenConnection().programData == raw, answer.opened) << answer.answer;
        // Only the receiver answer brings an alert, naming the chosen kind and then the device's
        // kind.
        if (QString(answer.answer) == "kind_receiver") {
            EXPECT_EQ(session.alertMessage(),
                      text("txtFileKindMismatch").arg(text("strKindReceiver"), text("strKindRepeater")));
            openDialog("alertDialog")->accept();
        }
    }
    // programData is put back directly so the Enter check starts from a state that differs from
    // raw.
    screenConnection().programData = session.original;
    session.window->mainMenu()->openAction()->trigger();
    QDialog* question = openDialog("fileKindDialog");
    ASSERT_NE(question, nullptr);
    pressEnterIn(question);
    EXPECT_EQ(openDialog("fileKindDialog"), nullptr);
    EXPECT_EQ(screenConnection().programData, session.original) << "Enter picks no kind: nothing is opened";
}

// A file of the same kind from another device asks first; the technician may decline.
TEST(FileActions, AnotherDevicesFileAsksFirst) {
    DeviceSession session(repeaterSetup());
    ASSERT_NO_FATAL_FAILURE(session.connectAndRead());
    QByteArray other = session.original;
    // Same size and kind as the repeater's own image, with one byte changed and marks giving
    // another device code and serial.
    other[700] = 1;
    const QString path = session.documents.path() + "/other.bin";
    writeFileBytes(path, programmingFile::compose(other, marksOf(10, "RP0999")));
    session.chooser.openAnswer = path;
    // Cancel comes first and confirm second; programData is checked only at the end, where it must
    // equal the file.
    for (const char* answer : {"cancelButton", "confirmButton"}) {
        session.window->mainMenu()->openAction()->trigger();
        QDialog* question = openDialog("fileSerialDialog");
        ASSERT_NE(question, nullptr) << answer;
        EXPECT_TRUE(question->findChild<QLabel*>("changeListMessage")->text().contains("RP0999"));
        question->findChild<QAbstractButton*>(answer)->click();
    }
    EXPECT_EQ(screenConnection().programData, other);
}

// Opened bytes outside every field are in the change list of the next save, and reach the
// device only through it.
TEST(FileActions, TheChangeListNamesBytesOutsideEveryField) {
    DeviceSession session(namedTwoRelayReceiver());
    ASSERT_NO_FATAL_FAILURE(session.connectAndRead());
    QByteArray changed = session.original;
    // Bytes 700 to 779 are inverted; the marks give the device's own code and serial, so the open
    // asks nothing and takes effect at once.
    for (int at = 700; at < 780; ++at) {
        changed[at] = static_cast<char>(~changed.at(at));
    }
    const QString path = session.documents.path() + "/same.bin";
    writeFileBytes(path, programmingFile::compose(changed, marksOf(9, "RC/12 34:56")));
    session.chooser.openAnswer = path;
    session.window->mainMenu()->openAction()->trigger();
    ASSERT_EQ(screenConnection().programData, changed);

    auto* page = session.show(PageKind::ReceiverSettings);
    // The store button starts a save, which shows the change list before it writes.
    QTest::mouseClick(page->findChild<QPushButton*>("frm_store"), Qt::LeftButton);
    const QStringList listed = listedChanges();
    ASSERT_EQ(listed.size(), 1) << listed.join('\n').toStdString();
    // Only 700-767 is listed: bytes 768 to 779 form the last part-block, which the write never
    // sends.
    EXPECT_TRUE(listed[0].startsWith(text("txtBytesNotShown").arg("700-767") + ": "))
        << "the list names exactly the bytes the write sends: " << listed[0].toStdString();
    ASSERT_TRUE(confirmWrite());
    ASSERT_TRUE(session.waitForSaved());
    // The device's first 768 bytes match the file, while its last 12 keep their original values.
    EXPECT_EQ(session.device->image().left(768), changed.left(768)) << "whole blocks reach the device";
    EXPECT_EQ(session.device->image().mid(768), session.original.mid(768))
        << "the last part-block is never sent";
}

// A pager file from another day holds another logbook: the write never sends the logbook, so the
// change list names only what reaches the pager.
TEST(FileActions, APagersOtherLogbookIsNeitherListedNorSent) {
    sim::SimulatedDeviceSetup setup;
    setup.code = 7;
    DeviceSession session(setup);
    ASSERT_NO_FATAL_FAILURE(session.connectAndRead());
    QByteArray changed = session.original;
    // The bytes from 4222 on are changed; the test treats this region as the pager's logbook.
    changed[4222] = 0;
    changed[4223] = 2;
    for (int at = 4224; at < 4240; ++at) {
        changed[at] = static_cast<char>(at);
    }
    const QString path = session.documents.path() + "/pager.bin";
    // The marks give code 7 and the device's own serial, so the open asks no question.
    writeFileBytes(path, programmingFile::compose(changed, marksOf(7, screenConnection().serialNumber)));
    session.chooser.openAnswer = path;
    session.window->mainMenu()->openAction()->trigger();
    ASSERT_EQ(screenConnection().programData, changed);

    // Saves with the pager's screen reader; the change list may or may not appear.
    ASSERT_TRUE(saveWithProgress(session.window.get(), readPagerProgrammingFromScreen));
    const QStringList listed = listedChanges();
    for (const QString& line : listed) {
        // The literal text is checked, and no line may name bytes outside every page.
        EXPECT_FALSE(line.contains("not shown on any page")) << line.toStdString();
    }
    // An empty list means no change list appeared, so there is nothing to confirm and no write to
    // wait for.
    if (!listed.isEmpty()) {
        ASSERT_TRUE(confirmWrite());
        ASSERT_TRUE(session.waitForSaved());
    }
    // From byte 4222 on, the device image must equal the original; the logbook is never written.
    EXPECT_EQ(session.device->image().mid(4222), session.original.mid(4222))
        << "the pager keeps its own logbook";
}
