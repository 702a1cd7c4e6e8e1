#include "device_session.h"
#include "model/receiver_settings.h"
#include "model/tab_row.h"
#include "ui/print_tab.h"
#include "ui/settings_receiver_tab.h"

#include <QDir>
#include <QFile>
#include <functional>

namespace {

constexpr int nameOffset = 631;

sim::SimulatedDeviceSetup receiverSetup() {
    sim::SimulatedDeviceSetup setup;
    setup.code = 9;
    setup.serialNumber = "RC/12 34:56";
    return setup;
}

QString text(const char* key) {
    return I18Manager::getString(key);
}

QString nameField(TabPage* page) {
    return page->findChild<QLineEdit*>("devNameField")->text();
}

} // namespace

// Read, save to a file, change the name, open the file: the screen shows the saved name again,
// and nothing reaches the device until the next save.
TEST(FileActions, ASavedFileOpensBackToTheSavedScreens) {
    DeviceSession session(receiverSetup());
    ASSERT_NO_FATAL_FAILURE(session.connectAndRead());
    TabPage* settings = session.show(PageKind::ReceiverSettings);
    settingsTab::devNameController().setText("Lobby");

    session.chooser.saveAnswer = session.documents.path() + "/ward 3";
    session.window->mainMenu()->saveAction()->trigger();
    EXPECT_EQ(session.chooser.suggestedName, session.documents.path() + "/RC_12_34_56.bin");
    EXPECT_EQ(session.chooser.extensions, QStringList{"BIN"});
    const QString path = session.documents.path() + "/ward 3.bin";
    const QByteArray saved = readFileBytes(path);
    ASSERT_EQ(saved.size(), 780);
    EXPECT_EQ(saved, communication::programData);
    EXPECT_EQ(saved.mid(nameOffset, 16), QByteArray("Lobby").leftJustified(16, ' '));
    ASSERT_TRUE(session.waitForSaved());
    EXPECT_EQ(session.device->image(), saved) << "saving to a file also writes the device";

    settingsTab::devNameController().setText("Changed");
    session.redraw();
    EXPECT_EQ(nameField(settings), "Changed");
    const int blocksSent = session.device->receivedCount(frames::CMD_SET_DATA);
    session.chooser.openAnswer = path;
    session.window->mainMenu()->openAction()->trigger();
    ASSERT_TRUE(confirmWrite()) << "opening asks before the changed name is thrown away";
    session.redraw();
    EXPECT_EQ(session.chooser.extensions, QStringList{"bin"});
    EXPECT_EQ(nameField(session.window->page(PageKind::ReceiverSettings)), "Lobby");
    session.clock.advance(2000);
    EXPECT_EQ(session.device->receivedCount(frames::CMD_SET_DATA), blocksSent) << "opening sends nothing";
    EXPECT_EQ(session.alertMessage(), "");
}

TEST(FileActions, CancelledDialogsChangeNothing) {
    DeviceSession session(receiverSetup());
    ASSERT_NO_FATAL_FAILURE(session.connectAndRead());
    settingsTab::devNameController().setText("Lobby");
    session.window->mainMenu()->saveAction()->trigger();
    session.window->mainMenu()->openAction()->trigger();
    session.clock.advance(2000);
    EXPECT_EQ(session.chooser.questions, 2);
    EXPECT_EQ(communication::programData, session.original) << "nothing was encoded";
    EXPECT_EQ(session.device->receivedCount(frames::CMD_SET_DATA), 0);
    EXPECT_EQ(QDir(session.documents.path()).entryList(QDir::Files), QStringList{});
    EXPECT_EQ(session.alertMessage(), "");
}

// Every file the technician saves, into a folder that does not exist: the alert says why and
// no file appears.
TEST(FileActions, AFileThatCannotBeWrittenShowsWhy) {
    DeviceSession session(receiverSetup());
    ASSERT_NO_FATAL_FAILURE(session.connectAndRead());
    auto* printPage = dynamic_cast<PrintTab*>(session.show(PageKind::Print));
    ASSERT_NE(printPage, nullptr);
    const struct {
        const char* file;
        std::function<void()> save;
    } cases[] = {
        {"ward.csv", [&] { session.window->mainMenu()->exportCsvAction()->trigger(); }},
        {"ward.pdf", [&] { printPage->saveAsPdf(); }},
        {"ward.bin", [&] { session.window->mainMenu()->saveAction()->trigger(); }},
    };
    for (const auto& [file, save] : cases) {
        const QString path = session.documents.path() + "/no such folder/" + file;
        session.chooser.saveAnswer = path;
        save();
        EXPECT_TRUE(session.alertMessage().startsWith(text("txtFileNotWritten") + "\n" + path + ": "))
            << file << ": " << session.alertMessage().toStdString();
        EXPECT_FALSE(QFile::exists(path)) << file;
        if (QDialog* alert = openDialog("alertDialog")) {
            alert->accept();
        }
    }
}

// A file of another length is another kind's image: refused, naming both sizes.
TEST(FileActions, AFileOfTheWrongSizeIsRefused) {
    DeviceSession session(receiverSetup());
    ASSERT_NO_FATAL_FAILURE(session.connectAndRead());
    settingsTab::devNameController().setText("Lobby");
    for (const int size : {0, 779, 781, 12287}) {
        const QString path = session.documents.path() + QString("/%1.bin").arg(size);
        writeFileBytes(path, QByteArray(size, 'A'));
        session.chooser.openAnswer = path;
        session.window->mainMenu()->openAction()->trigger();
        EXPECT_EQ(session.alertMessage(), text("txtFileWrongSize").arg(size).arg(780));
        EXPECT_TRUE(session.alertMessage().contains(QString::number(size)));
        EXPECT_EQ(communication::programData, session.original) << size;
        EXPECT_EQ(settingsTab::devNameController().text(), "Lobby") << size;
        openDialog("alertDialog")->close();
    }
}

// The same round trip for a pager: the transmitters page shows the saved name again, and a
// receiver's file is refused.
TEST(FileActions, APagersFileOpensBackToItsTransmitters) {
    sim::SimulatedDeviceSetup setup;
    setup.code = 7;
    DeviceSession session(setup);
    ASSERT_NO_FATAL_FAILURE(session.connectAndRead());
    session.show(PageKind::Transmitters);
    TabRowRec& first = transmittersTab::tabRow(0);
    first.nameController.setText("Night desk");

    session.chooser.saveAnswer = session.documents.path() + "/pager.bin";
    session.window->mainMenu()->saveAction()->trigger();
    const QByteArray saved = readFileBytes(session.chooser.saveAnswer);
    ASSERT_EQ(saved.size(), 12287);
    ASSERT_TRUE(session.waitForSaved());
    EXPECT_EQ(session.device->image(), saved);

    first.nameController.setText("Changed");
    session.chooser.openAnswer = session.chooser.saveAnswer;
    session.window->mainMenu()->openAction()->trigger();
    ASSERT_TRUE(confirmWrite()) << "opening asks before the changed name is thrown away";
    session.redraw();
    EXPECT_EQ(transmittersTab::tabRow(0).nameController.text().trimmed(), "Night desk");

    const QString receiverFile = session.documents.path() + "/receiver.bin";
    writeFileBytes(receiverFile, QByteArray(780, 0));
    session.chooser.openAnswer = receiverFile;
    session.window->mainMenu()->openAction()->trigger();
    EXPECT_EQ(session.alertMessage(), text("txtFileWrongSize").arg(780).arg(12287));
    EXPECT_EQ(communication::programData, saved);
}

TEST(FileActions, AValueThatCannotBeStoredWritesNoFile) {
    DeviceSession session(receiverSetup());
    ASSERT_NO_FATAL_FAILURE(session.connectAndRead());
    settingsTab::volumeController().setText("9x"); // typing cannot give this; another editor of the state can
    session.chooser.saveAnswer = session.documents.path() + "/ward.bin";
    session.window->mainMenu()->saveAction()->trigger();
    session.clock.advance(1000);
    EXPECT_TRUE(session.alertMessage().contains("\"9x\"")) << session.alertMessage().toStdString();
    EXPECT_FALSE(QFile::exists(session.chooser.saveAnswer));
    EXPECT_EQ(session.device->receivedCount(frames::CMD_SET_DATA), 0);
    EXPECT_EQ(communication::programData, session.original);
}
