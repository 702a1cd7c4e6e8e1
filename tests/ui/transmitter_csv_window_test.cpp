// A technician who exports a receiver's transmitters, edits the list in a spreadsheet, imports it
// back, looks at the transmitters tab and saves; and one whose file has a fault.
#include "device_session.h"
#include "link/frames.h"
#include "model/transmitter.h"
#include "transmitters_fixture.h"
#include "ui/transmitter_box.h"

#include "device/screen_connection.h"
#include "link/connection.h"
#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

constexpr int slotSize = 38;

sim::SimulatedDeviceSetup setupOf(int code) {
    sim::SimulatedDeviceSetup setup;
    setup.code = code;
    return setup;
}

struct CsvSession : DeviceSession {
    explicit CsvSession(int code = 3) : DeviceSession(setupOf(code)) {}

    // Runs the menu entry and gives the alert it showed (closed again), or "" for none.
    QString runMenuEntry(QAction* entry) {
        entry->trigger();
        clock.runDue();
        const QString message = alertMessage();
        if (QDialog* alert = openDialog("alertDialog")) {
            alert->findChild<QPushButton*>("okButton")->click();
        }
        return message;
    }

    QString shownName(int rowNumber) {
        show(PageKind::Transmitters);
        clock.advance(1000);
        QApplication::processEvents();
        for (auto* box : window->findChildren<TransmitterBox*>()) {
            if (box->row().index + 1 == rowNumber) {
                return box->findChild<QLineEdit*>("nameField")->text();
            }
        }
        return "(row not shown)";
    }
};

} // namespace

TEST(TransmitterCsvWindow, ExportEditImportShowAndSave) {
    CsvSession session;
    ASSERT_NO_FATAL_FAILURE(session.connectAndRead());
    MainMenu* menu = session.window->mainMenu();
    ASSERT_TRUE(menu->exportCsvAction()->isEnabled());

    session.chooser.saveAnswer = session.documents.path() + "/ward 3";
    EXPECT_EQ(session.runMenuEntry(menu->exportCsvAction()), "");
    EXPECT_TRUE(session.chooser.suggestedName.endsWith("-transmitters.csv"))
        << session.chooser.suggestedName.toStdString();
    const QString path = session.documents.path() + "/ward 3.csv";
    QByteArray csv = readFileBytes(path);
    ASSERT_EQ(csv.count("\r\n"), 17) << csv.toStdString();

    // The spreadsheet renames row 2 and fills the free slot 7 with a transmitter on two lines.
    const QList<QByteArray> lines = csv.split('\n');
    QByteArray edited = lines[0] + "\n";
    edited +=
        "2,\"Kitchen, sink\",C0FFEE,Water detector,Standard,Relay 1,Alarm message,Alarm time,12,,,,,,,,\r\n";
    edited += "7,Lift,ABCDEF,Call button,24 hours,Buzzer,Alarm message,Continuous,,Relay 1,Restore message,"
              "Alarm time,40,,,,\r\n";
    writeFileBytes(path, edited);
    session.chooser.openAnswer = path;
    const int writesBefore = session.device->receivedCount(frames::CMD_SET_DATA);
    EXPECT_EQ(session.runMenuEntry(menu->importCsvAction()),
              "2 transmitters imported. They are sent to the device when you save.");
    EXPECT_EQ(session.device->receivedCount(frames::CMD_SET_DATA), writesBefore) << "nothing sent yet";
    EXPECT_EQ(session.shownName(2), "Kitchen, sink");
    EXPECT_EQ(session.shownName(7), "Lift");

    // The import is unsaved work: Break asks first.
    session.window->headerBar()->breakButton()->click();
    QDialog* unsaved = openDialog("changeListDialog");
    ASSERT_NE(unsaved, nullptr);
    unsaved->findChild<QPushButton*>("cancelButton")->click();
    ASSERT_TRUE(screenConnection().connectionActive);

    ASSERT_TRUE(saveWithProgress(session.window.get(), readReceiverProgrammingFromScreen));
    ASSERT_TRUE(confirmWrite());
    ASSERT_TRUE(
        session.clock.advanceUntil([] { return mainDialogs::saveProgressDialog->value() == 100; }, 20000, 5));
    session.clock.advance(ProgressDialog::closeDelayMs);
    const QByteArray memory = session.device->image();
    EXPECT_EQ(memory.mid(1 * slotSize, 20), QByteArray("Kitchen, sink").leftJustified(20, ' '));
    EXPECT_EQ(memory.mid(1 * slotSize + 22, 3), QByteArray("\xEE\xFF\xC0", 3));
    EXPECT_EQ(memory.mid(6 * slotSize, 20), QByteArray("Lift").leftJustified(20, ' '));
    EXPECT_EQ(memory.mid(6 * slotSize + 26, 8), QByteArray("\x03\x00\x01\x00\x01\x01\x00\x28", 8))
        << "line 1: buzzer, continuous; line 2: relay 1, restore message, 40 s";
    EXPECT_EQ(memory.mid(2 * slotSize, 4 * slotSize), session.original.mid(2 * slotSize, 4 * slotSize))
        << "rows the file does not name stay";

    // Exported after the save and again after a break and a fresh read, the list is the same:
    // the device holds what the screens showed.
    session.chooser.saveAnswer = session.documents.path() + "/after.csv";
    session.runMenuEntry(menu->exportCsvAction());
    const QByteArray saved = readFileBytes(session.documents.path() + "/after.csv");
    EXPECT_EQ(saved.split('\n')[2],
              "2,\"Kitchen, sink\",C0FFEE,Water detector,Standard,Relay 1,Alarm message,Alarm time,12,"
              ",Alarm message,Alarm time,0,,Alarm message,Alarm time,0\r");
    session.window->headerBar()->breakButton()->click();
    session.clock.advance(2000);
    ASSERT_FALSE(screenConnection().connectionActive);
    ASSERT_NO_FATAL_FAILURE(session.connectAndRead());
    session.chooser.saveAnswer = session.documents.path() + "/reread.csv";
    session.runMenuEntry(menu->exportCsvAction());
    EXPECT_EQ(readFileBytes(session.documents.path() + "/reread.csv"), saved);
}

TEST(TransmitterCsvWindow, AFaultyFileShowsLineAndColumnAndChangesNothing) {
    CsvSession session;
    ASSERT_NO_FATAL_FAILURE(session.connectAndRead());
    const QString before = session.shownName(1);
    const QString path = session.documents.path() + "/faulty.csv";
    writeFileBytes(path, "No.,Name,Wireless ID,Type,Zone,R1,A1,N1,T1,R2,A2,N2,T2,R3,A3,N3,T3\r\n"
                         "1,Changed,1,Pendant,Standard,Relay 1,Alarm message,Alarm time,0,,,,,,,,\r\n"
                         "2,Bad,1,Pendant,Garden,Relay 1,Alarm message,Alarm time,0,,,,,,,,\r\n");
    session.chooser.openAnswer = path;
    const QString alert = session.runMenuEntry(session.window->mainMenu()->importCsvAction());
    EXPECT_TRUE(alert.startsWith("Line 3, column 5 (Zone): \"Garden\" is none of the choices"))
        << alert.toStdString();
    EXPECT_TRUE(alert.endsWith("Nothing was imported; the transmitters are as they were."))
        << alert.toStdString();
    EXPECT_EQ(session.shownName(1), before);
    session.window->headerBar()->breakButton()->click();
    EXPECT_EQ(openDialog("changeListDialog"), nullptr) << "nothing unsaved";
}

TEST(TransmitterCsvWindow, RepeatersHaveTheEntriesDisabled) {
    CsvSession session(4);
    ASSERT_NO_FATAL_FAILURE(session.connectAndRead());
    EXPECT_FALSE(session.window->mainMenu()->exportCsvAction()->isEnabled());
    EXPECT_FALSE(session.window->mainMenu()->importCsvAction()->isEnabled());
    EXPECT_TRUE(session.window->mainMenu()->openAction()->isEnabled());
}
