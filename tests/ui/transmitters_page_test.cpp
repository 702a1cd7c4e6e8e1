/*
 * Exercises the transmitters tab without a link, on windows built by TransmittersWindow from an
 * offline image or a device type. The parameterised cases fix how the page size follows the window
 * size and the device kind, and the paging tests walk next and previous over the 16 rows,
 * including short pages and a delayed resize. Other tests check that typed values stay in the tab
 * rows until a save, the confirmation before Clear all, the Control+E and Control+D keys, a pager
 * save refused without a read image, the pager box captions, and the byte limit on names.
 */
#include "model/transmitter.h"
#include "model/transmitter_table.h"
#include "transmitters_fixture.h"
#include "ui/editor_kinds.h"
#include "ui/progress_dialog.h"

#include "device/screen_connection.h"
#include "link/connection.h"
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

using fixture::text;
using transmittersTab::currentTransmitters;
using transmittersTab::tabRow;

namespace {

struct PageSizeCase {
    const char* label;
    DeviceType type;
    int width;
    int height;
    // Page size expected from transmittersTab::getTransmittersLength for this device kind and
    // window size.
    int expected; // the page size before the computation is 5
};

class PageSizes : public testing::TestWithParam<PageSizeCase> {};

} // namespace

TEST_P(PageSizes, FollowTheWindowAndTheDeviceKind) {
    const PageSizeCase& c = GetParam();
    screenConnection().currentDeviceType = c.type;
    // pageSize is reset to 5 before each call, so cases that leave it alone (widths 600 and 400,
    // the repeater) expect 5.
    transmittersTab::pageSize = 5;
    transmittersTab::getTransmittersLength(c.width, c.height);
    EXPECT_EQ(transmittersTab::pageSize, c.expected);
}

// Lines per page come from the height divided by 220 for a receiver and 165 for a pager, times
// boxes per line: receiver 1300x700 gives 3 x 4 = 12, pager 1300x700 gives 4 x 4 = 16, pager
// 800x600 gives 3 x 2 = 6; a height of 200 gives no line, so 0.
INSTANTIATE_TEST_SUITE_P(
    TransmittersPage, PageSizes,
    testing::Values(PageSizeCase{"receiverWide", DeviceType::RECEIVER, 1300, 700, 12},
                    PageSizeCase{"pagerWideDividesBy165", DeviceType::PAGER_NEXT_GEN, 1300, 700, 16},
                    PageSizeCase{"receiverThreeWinsAt895", DeviceType::RECEIVER_NEXT_GEN, 895, 700, 9},
                    PageSizeCase{"pagerTwoPerLine", DeviceType::PAGER, 800, 600, 6},
                    PageSizeCase{"receiverOnePerLine", DeviceType::RECEIVER, 500, 700, 3},
                    PageSizeCase{"narrowestOne", DeviceType::PAGER, 399, 1000, 1},
                    PageSizeCase{"width600KeepsThePrevious", DeviceType::RECEIVER, 600, 700, 5},
                    PageSizeCase{"width400KeepsThePrevious", DeviceType::PAGER, 400, 700, 5},
                    PageSizeCase{"tooLowForOneLine", DeviceType::RECEIVER, 1300, 200, 0},
                    PageSizeCase{"repeaterUnchanged", DeviceType::REPEATER, 1300, 700, 5}),
    [](const testing::TestParamInfo<PageSizeCase>& caseInfo) { return std::string(caseInfo.param.label); });

TEST(TransmittersPage, AResizeShowsTheFirstPageOfTheNewSizeAfter300Ms) {
    TransmittersWindow shown(DeviceType::RECEIVER, {1300, 800});
    // At 1300x800 a page holds 12 rows, so the second page is the short one of rows 13 to 16.
    shown.page()->showNextPage();
    ASSERT_EQ(shown.shownRows(), rowRange(13, 16));

    ConsoleCapture console;
    shown.window->resize(895, 700);
    QApplication::sendPostedEvents();
    QApplication::processEvents();
    // One millisecond before resizeDelayMs the old page and size stay, and the "resized!" line is
    // not yet logged.
    shown.clock.advance(TransmittersReceiverTab::resizeDelayMs - 1);
    EXPECT_EQ(shown.shownRows(), rowRange(13, 16)) << "nothing changes before the step";
    EXPECT_FALSE(console.contains("resized!"));
    shown.settle();
    EXPECT_TRUE(console.contains("resized!"));
    EXPECT_EQ(transmittersTab::pageSize, 9);
    // After the step the page size is 9 and paging restarts at row 1.
    EXPECT_EQ(shown.shownRows(), rowRange(1, 9));
}

TEST(TransmittersPage, NextAndPreviousWalkSixteenRowsSixAtATime) {
    TransmittersWindow shown(DeviceType::RECEIVER, {800, 700}); // (700 / 220) x 2 = 6
    ASSERT_EQ(transmittersTab::pageSize, 6);
    ASSERT_EQ(shown.shownRows(), rowRange(1, 6));

    const struct {
        const char* button;
        std::vector<int> rows;
    } steps[] = {{"nextPageButton", rowRange(7, 12)},     {"nextPageButton", rowRange(13, 16)},
                 {"nextPageButton", rowRange(1, 6)},      {"previousPageButton", rowRange(11, 16)},
                 {"previousPageButton", rowRange(5, 10)}, {"previousPageButton", rowRange(1, 4)}};
    for (const auto& step : steps) {
        shown.barButton(step.button)->click();
        shown.settle(0);
        EXPECT_EQ(shown.shownRows(), step.rows) << step.button;
    }
}

TEST(TransmittersPage, PreviousFromAPageThatStartsInsideTheFirstShowsTheRowsBeforeIt) {
    TransmittersWindow shown(DeviceType::RECEIVER, {800, 700});
    // pageStart 4 with a page size of 6: Previous cannot step back a whole page, so it shows only
    // the rows before the start.
    transmittersTab::pageStart = 4; // chosen while the page size was smaller
    transmittersTab::transmittersEnd = 10;
    shown.barButton("previousPageButton")->click();
    EXPECT_EQ(shown.shownRows(), rowRange(1, 4));
    shown.barButton("nextPageButton")->click();
    // Next after that short page resumes at row 5, where the earlier page began.
    EXPECT_EQ(shown.shownRows(), rowRange(5, 10)) << "no row is left out after the short page";
}

TEST(TransmittersPage, PreviousOnTheFirstPageOfAFewRowsStaysOnThem) {
    // 24 rows per page exceed the 16 transmitters, so Previous has nowhere to go and all rows
    // stay.
    TransmittersWindow shown(DeviceType::PAGER, {1920, 1080}); // 24 rows per page, 16 transmitters
    shown.barButton("previousPageButton")->click();
    EXPECT_EQ(shown.shownRows(), rowRange(1, 16));
}

TEST(TransmittersPage, TypedNamesSurvivePagingAndRefreshesUntilSaved) {
    TransmittersWindow shown(DeviceType::RECEIVER, {800, 700});
    auto* name = shown.inBox<QLineEdit>(2, "nameField");
    name->selectAll();
    QTest::keyClicks(name, "Kitchen");
    shown.barButton("nextPageButton")->click();
    shown.barButton("previousPageButton")->click();
    shown.barButton("previousPageButton")->click();
    shown.redraw();
    // Row 2 is tabRow(1); the typed name is kept in its controller through paging and a redraw.
    EXPECT_EQ(tabRow(1).nameController.text(), "Kitchen");
    EXPECT_EQ(currentTransmitters()[1].name.trimmed(), "Transmitter 2") << "the record waits for a save";
}

TEST(TransmittersPage, ClearAllAsksFirstThenResetsEveryRowButNotTheRecords) {
    TransmittersWindow shown(DeviceType::RECEIVER);
    tabRow(0).nameController.setText("Kitchen");
    tabRow(3).wiIdController.setText("123456");
    // extraLines is set only on the tab row, to show that Clear all resets it there.
    tabRow(3).extraLines = 2;
    shown.barButton("clearAllButton")->click();
    QDialog* question = openDialog("changeListDialog");
    ASSERT_NE(question, nullptr) << "Clear all asks first";
    EXPECT_EQ(question->findChild<QLabel*>("changeListMessage")->text(), text("txtClearAllQuestion"));
    // Enter in the question answers Cancel, so nothing is cleared.
    pressEnterIn(question);
    shown.settle(0);
    EXPECT_EQ(openDialog("changeListDialog"), nullptr);
    EXPECT_EQ(tabRow(0).nameController.text(), "Kitchen") << "Enter answers with Cancel";
    EXPECT_EQ(tabRow(3).wiIdController.text(), "123456");

    shown.barButton("clearAllButton")->click();
    ASSERT_TRUE(confirmWrite());
    shown.settle(0);
    // Row 128 (index 127) is reset as well, so Clear all covers tab rows beyond the 16
    // transmitters.
    for (int index : {0, 3, 127}) {
        const TabRowRec& row = tabRow(index);
        // The default name is the translated base name, a space and the 1-based row number.
        EXPECT_EQ(row.nameController.text(), text("txtDefaultInputName") + " " + QString::number(index + 1));
        EXPECT_EQ(row.wiIdController.text(), "0");
        EXPECT_EQ(row.typeValue, text("frm_pager_menu_line20"));
        EXPECT_EQ(row.zoneController.text(), text("frm_receiver_zone_1"));
        EXPECT_EQ(row.relayValue3, text("frm_relay_acc_1"));
        EXPECT_EQ(row.learnState, BntLearnEnum::LEARN);
        EXPECT_EQ(row.extraLines, 0);
    }
    EXPECT_EQ(shown.inBox<QPushButton>(4, "learnButton")->text(), text("btnLearn"));
    EXPECT_EQ(shown.inBox<QLineEdit>(1, "nameField")->text(), "Transmitter 1");
    EXPECT_EQ(currentTransmitters()[0].name.trimmed(), "Transmitter 1");
    EXPECT_EQ(currentTransmitters()[3].extraLines, 0) << "records untouched";
}

namespace {

// Key events as the platform delivers them: to the window, which hands them to the focus.
void key(QWindow* window, bool press, Qt::Key code, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // QTest sends a press or a release to the window, which hands it to the focused widget.
    if (press) {
        QTest::keyPress(window, code, modifiers);
    } else {
        QTest::keyRelease(window, code, modifiers);
    }
}

} // namespace

TEST(TransmittersPage, ControlEOpensTheIdsAndDUnderControlTakesThemOverInUpperCase) {
    TransmittersWindow shown(DeviceType::RECEIVER);
    QWindow* window = shown.window->windowHandle();
    ASSERT_NE(window, nullptr);
    auto* wiId = shown.inBox<QLineEdit>(6, "wiIdField");
    // ID fields stay read-only until Control+E.
    EXPECT_FALSE(wiId->isEnabled());

    ConsoleCapture console;
    key(window, true, Qt::Key_Control);
    key(window, true, Qt::Key_E, Qt::ControlModifier);
    shown.settle(0);
    EXPECT_TRUE(console.contains("Key down: Control"));
    EXPECT_TRUE(console.contains("Key down: E"));
    ASSERT_TRUE(wiId->isEnabled());
    // Control+E also turns rssiEnabled on for rows far past the shown ones.
    EXPECT_TRUE(tabRow(100).rssiEnabled);
    key(window, false, Qt::Key_E, Qt::ControlModifier);
    key(window, false, Qt::Key_Control);

    wiId->clear();
    QTest::keyClicks(wiId, "ab12xyz"); // the field takes hexadecimal digits only
    EXPECT_EQ(wiId->text(), "ab12");
    key(window, false, Qt::Key_D); // without Control: only the console line
    EXPECT_TRUE(console.contains("Key up: D"));
    EXPECT_TRUE(tabRow(5).wiIdEnabled);
    // Typing alone changes only the field, never the record.
    EXPECT_NE(currentTransmitters()[5].wiId, "AB12");

    // Control+D copies the typed IDs into the records in upper case, marks the row as holding a
    // transmitter (EREASE) and locks the fields and RSSI again.
    key(window, true, Qt::Key_Control);
    key(window, true, Qt::Key_D, Qt::ControlModifier);
    key(window, false, Qt::Key_D, Qt::ControlModifier);
    shown.settle(0);
    EXPECT_EQ(currentTransmitters()[5].wiId, "AB12");
    EXPECT_EQ(wiId->text(), "AB12");
    EXPECT_EQ(tabRow(5).learnState, BntLearnEnum::EREASE);
    EXPECT_FALSE(wiId->isEnabled());
    EXPECT_FALSE(tabRow(100).rssiEnabled);
}

TEST(TransmittersPage, SaveOnAPagerWithoutAReadImageExplainsAndLeavesNoProgressBehind) {
    TransmittersWindow shown(DeviceType::PAGER_NEXT_GEN);
    ConsoleCapture console;
    shown.barButton("saveButton")->click();
    shown.settle(0);
    // No progress dialog is created; the console line and the alert are the only outcome.
    EXPECT_TRUE(console.contains("Save refused: no device with a completely read image"));
    EXPECT_NE(openDialog("alertDialog"), nullptr);
    EXPECT_TRUE(mainDialogs::saveProgressDialog.isNull());
}

TEST(TransmittersPage, PagerBoxesShowTheTypeOnly) {
    TransmittersWindow shown(DeviceType::PAGER, {1300, 800});
    // At 1300x800 a pager page holds 4 lines of 4 boxes.
    ASSERT_EQ(transmittersTab::pageSize, 16); // ((800 / 165) = 4) x 4
    QStringList captions;
    for (QLabel* label : shown.box(1)->findChildren<QLabel*>()) {
        captions << label->text();
    }
    // A pager box shows the type caption but neither the zone nor the acoustic relay caption.
    EXPECT_TRUE(captions.contains(text("lbType")));
    EXPECT_FALSE(captions.contains("Zone:"));
    EXPECT_FALSE(captions.contains(text("frm_lbRelayAcoustic")));
}

// The device keeps 20 bytes of a name: typing stops there, in the box and in the dialog, and a
// character of two bytes that would pass the limit is not taken (never split).
namespace {

// Types the text key by key (characters beyond ASCII as a keyboard layout gives them).
void typeInto(QLineEdit* field, const QString& text) {
    for (const QChar c : text) {
        // Each character goes as its own key event with Qt::Key_unknown and the character as text,
        // so a two-byte character such as ü arrives as typed text.
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void retypeName(QLineEdit* field, const QString& text) {
    field->setFocus();
    // Select all and Backspace empty the field, so the typed text starts from nothing.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    typeInto(field, text);
}

} // namespace

TEST(TransmittersPage, NameFieldsStopAtTheDevicesByteLimit) {
    TransmittersWindow shown(DeviceType::RECEIVER);
    QLineEdit* boxName = shown.inBox<QLineEdit>(2, "nameField");
    ASSERT_NE(boxName, nullptr);
    // In UTF-8 "Zimmer 12 Bad T" takes 15 bytes and ü two more, so "rru" reaches 20 and the final
    // "f" is refused.
    retypeName(boxName, QString::fromUtf8("Zimmer 12 Bad Türruf"));
    EXPECT_EQ(boxName->text(), QString::fromUtf8("Zimmer 12 Bad Türru"));
    EXPECT_EQ(tabRow(1).nameController.text().toUtf8().size(), transmitterNameBytes);

    QDialog* dialog = shown.openTransmitterDialog(3);
    ASSERT_NE(dialog, nullptr);
    QLineEdit* dialogName = dialog->findChild<QLineEdit*>("nameField");
    retypeName(dialogName, QString::fromUtf8("Room 12 bathroom caü"));
    // "Room 12 bathroom ca" takes 19 bytes and ü would make 21, so it is left out whole.
    EXPECT_EQ(dialogName->text(), "Room 12 bathroom ca") << "the two-byte character does not fit whole";
    // The paste would make 23 bytes and is refused entirely, with no part of it kept.
    dialogName->insert(QString::fromUtf8("llü")); // a paste that would pass the limit
    EXPECT_EQ(dialogName->text(), "Room 12 bathroom ca");
    typeInto(dialogName, "l");
    EXPECT_EQ(dialogName->text(), "Room 12 bathroom cal");
    // The dialog's field writes to row 3's name controller, tabRow(2).
    EXPECT_EQ(tabRow(2).nameController.text(), "Room 12 bathroom cal");
}
