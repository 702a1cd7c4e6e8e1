/*
 * Checks the learn button of a transmitter row: what a press does in each learn state, from the
 * row's box or from the dialog, what it sends to the device and when it closes the dialog, and how
 * answers from the device reach the stored record and the row. The table test installs a
 * SentCommands capture per case, so the learn rows and codes it records belong to that single
 * press. Rows come from tabRow and records from currentTransmitters, and the erase test shows that
 * the two stay apart until the rows are written back.
 */
#include "model/learn_button.h"
#include "model/row_filling.h"
#include "model/transmitter.h"
#include "receiver_fixture.h"

#include <gtest/gtest.h>

using fixture::text;

using namespace transmittersTab;

TEST(LearnButton, PressesFollowTheStateMachine) {
    fixture::loadEnglish();
    struct Case {
        BntLearnEnum from;
        LearnButtonPlace place;
        bool fromDialogBefore;
        BntLearnEnum to;
        QString caption;
        bool fromDialogAfter;
        QList<int> learnRows;
        QList<int> codes;
        QString wiId; // the row's ID text after the press
        bool closes;
    };
    const auto box = LearnButtonPlace::box;
    const auto dialog = LearnButtonPlace::dialog;
    // Pressing learn asks for row number 8 for row index 7, one above the index, and only a press
    // in the dialog sets learnFromDialog. A press while waiting sends code 80 and returns to
    // learn. Erasing sets the ID text to 0 and sends nothing. FINISH in the box changes nothing
    // and shows the literal caption FINISH; only FINISH in the dialog moves on to erase and
    // returns true to close it.
    const Case cases[] = {
        {BntLearnEnum::LEARN, box, false, BntLearnEnum::WAIT, text("btnWait"), false, {8}, {}, "5A", false},
        {BntLearnEnum::LEARN, dialog, false, BntLearnEnum::WAIT, text("btnWait"), true, {8}, {}, "5A", false},
        {BntLearnEnum::WAIT, box, true, BntLearnEnum::LEARN, text("btnLearn"), true, {}, {80}, "5A", false},
        {BntLearnEnum::WAIT,
         dialog,
         true,
         BntLearnEnum::LEARN,
         text("btnLearn"),
         false,
         {},
         {80},
         "5A",
         false},
        {BntLearnEnum::EREASE, box, true, BntLearnEnum::LEARN, text("btnLearn"), true, {}, {}, "0", false},
        {BntLearnEnum::EREASE,
         dialog,
         true,
         BntLearnEnum::LEARN,
         text("btnLearn"),
         false,
         {},
         {},
         "0",
         false},
        {BntLearnEnum::FINISH, box, true, BntLearnEnum::FINISH, "FINISH", true, {}, {}, "5A", false},
        {BntLearnEnum::FINISH,
         dialog,
         true,
         BntLearnEnum::EREASE,
         text("btnErease"),
         false,
         {},
         {},
         "5A",
         true},
    };
    for (const Case& c : cases) {
        fixture::SentCommands sent;
        sent.install();
        TabRowRec& row = tabRow(7);
        // The erase cases set the ID text to 0, so each case starts again from 5A.
        row.wiIdController.setText("5A");
        row.learnFromDialog = c.fromDialogBefore;
        setLearnState(row, c.from);
        const bool closes = pressLearnButton(7, c.place);
        const std::string label =
            std::to_string(static_cast<int>(c.from)) + (c.place == dialog ? " dialog" : " box");
        EXPECT_EQ(row.learnState, c.to) << label;
        EXPECT_EQ(row.learnButtonController.text(), c.caption) << label;
        EXPECT_EQ(row.learnFromDialog, c.fromDialogAfter) << label;
        EXPECT_EQ(sent.learnRows, c.learnRows) << label;
        EXPECT_EQ(sent.codes, c.codes) << label;
        EXPECT_EQ(row.wiIdController.text(), c.wiId) << label;
        EXPECT_EQ(closes, c.closes) << label;
    }
}

TEST(LearnButton, ErasingChangesOnlyTheRowUntilTheRowsAreWrittenBack) {
    fixture::loadEnglish();
    currentTransmitters()[2].wiId = "abc";
    // A record with an ID fills the row in the erase state although learn was requested.
    setTransmitterBoxData(currentTransmitters()[2], 2, BntLearnEnum::LEARN);
    ASSERT_EQ(tabRow(2).learnState, BntLearnEnum::EREASE);
    pressLearnButton(2, LearnButtonPlace::box);
    EXPECT_EQ(tabRow(2).wiIdController.text(), "0");
    EXPECT_EQ(currentTransmitters()[2].wiId, "abc");
}

TEST(LearnButton, AnswersReachTheRecordAndTheRow) {
    fixture::loadEnglish();
    tabRow(3).learnFromDialog = true;
    // With a dialog learn pending and erase requested, the answer finishes the learn; the record
    // keeps the ID as sent and the row shows it upper-cased.
    setTransmitterWiId(3, "12ab", 40, BntLearnEnum::EREASE);
    EXPECT_EQ(currentTransmitters()[3].wiId, "12ab");
    EXPECT_EQ(currentTransmitters()[3].rssi, 40);
    EXPECT_EQ(tabRow(3).wiIdController.text(), "12AB");
    EXPECT_EQ(tabRow(3).learnState, BntLearnEnum::FINISH);

    // An answer of 0 leaves the row in the requested learn state, as a row filled with ID 0 would
    // be.
    setTransmitterWiId(4, "0", 0, BntLearnEnum::LEARN);
    EXPECT_EQ(tabRow(4).learnState, BntLearnEnum::LEARN);

    // A refused answer refills the row that holds the ID; the learning row keeps waiting.
    setLearnState(tabRow(5), BntLearnEnum::WAIT);
    tabRow(3).wiIdController.setText("typed");
    // The refill takes the ID from the record, replacing the typed text, and leaves the waiting
    // row 5 alone.
    setLearnButtonState(3);
    EXPECT_EQ(tabRow(3).wiIdController.text(), "12AB");
    EXPECT_EQ(tabRow(5).learnState, BntLearnEnum::WAIT);
    // A negative row number leaves row 5 waiting as well.
    setLearnButtonState(-2);
    EXPECT_EQ(tabRow(5).learnState, BntLearnEnum::WAIT);
}
