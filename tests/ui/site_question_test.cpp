// After a read of a device that is at no site, the window asks once whether to add it to a
// site: "Not now" is remembered for the device, a chosen or new site takes it.
#include "device/site_question.h"
#include "device_session.h"
#include "store/site_book.h"
#include "ui/overlay_dialog.h"

#include "device/screen_connection.h"
#include "link/connection.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

sim::SimulatedDeviceSetup nextGenPagerSetup() {
    sim::SimulatedDeviceSetup setup;
    setup.code = 7;
    return setup;
}

// A session whose window shows the question as a technician sees it.
struct QuestionSession : DeviceSession {
    QuestionSession() : DeviceSession(nextGenPagerSetup()) {
        installUserDialogs(std::make_unique<WidgetUserDialogs>());
        siteQuestions = nullptr;
    }

    void readAgain() {
        ASSERT_NO_FATAL_FAILURE(breakConnection());
        ASSERT_NO_FATAL_FAILURE(connectAndRead());
    }
};

} // namespace

TEST(SiteQuestion, IsAskedAfterTheFirstReadAndNotNowIsRememberedForTheDevice) {
    QuestionSession session;
    siteBook::addSite({"Elm House", "", "", ""});
    ASSERT_NO_FATAL_FAILURE(session.connectAndRead());
    const QString serial = screenConnection().serialNumber.trimmed();
    QDialog* question = openDialog("siteQuestionDialog");
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(question->findChild<QLabel*>("siteQuestionMessage")->text().contains(serial));
    auto* choice = question->findChild<QComboBox*>("siteChoice");
    EXPECT_EQ(choice->count(), 1);
    EXPECT_EQ(choice->itemText(0), "Elm House");
    EXPECT_FALSE(question->findChild<QPushButton*>("addToSiteButton")->isEnabled()) << "nothing chosen yet";

    // Read again before answering: still one question.
    ASSERT_NO_FATAL_FAILURE(session.readAgain());
    ASSERT_EQ(openDialog("siteQuestionDialog"), question);
    EXPECT_EQ(session.window->findChildren<QDialog*>("siteQuestionDialog").size(), 1);

    // A click beside it does not count as an answer.
    QTest::mouseClick(OverlayDialog::barrierOf(session.window.get()), Qt::LeftButton);
    ASSERT_EQ(openDialog("siteQuestionDialog"), question);
    question->findChild<QPushButton*>("notNowButton")->click();
    EXPECT_EQ(openDialog("siteQuestionDialog"), nullptr);
    EXPECT_FALSE(siteBook::siteQuestionDue(serial));
    EXPECT_TRUE(siteBook::findDevice(serial)->site.isEmpty());

    ASSERT_NO_FATAL_FAILURE(session.readAgain());
    EXPECT_EQ(openDialog("siteQuestionDialog"), nullptr) << "asked once";
}

TEST(SiteQuestion, ANewSiteTypedIntoTheQuestionIsAddedWithTheDevice) {
    QuestionSession session;
    siteBook::addSite({"Elm House", "", "", ""});
    ASSERT_NO_FATAL_FAILURE(session.connectAndRead());
    const QString serial = screenConnection().serialNumber.trimmed();
    QDialog* question = openDialog("siteQuestionDialog");
    ASSERT_NE(question, nullptr);
    auto* choice = question->findChild<QComboBox*>("siteChoice");
    QTest::keyClicks(choice->lineEdit(), "Birch Hall");
    question->findChild<QPushButton*>("addToSiteButton")->click();
    EXPECT_EQ(openDialog("siteQuestionDialog"), nullptr);
    ASSERT_TRUE(siteBook::findSite("Birch Hall"));
    EXPECT_EQ(siteBook::findDevice(serial)->site, "Birch Hall");
    EXPECT_EQ(siteBook::sites().size(), 2u);

    ASSERT_NO_FATAL_FAILURE(session.readAgain());
    EXPECT_EQ(openDialog("siteQuestionDialog"), nullptr) << "it is at a site now";
}

TEST(SiteQuestion, AChosenSiteTakesTheDeviceAndEscapeMeansNotNow) {
    QuestionSession session;
    siteBook::addSite({"Elm House", "", "", ""});
    siteBook::addSite({"Oak Court", "", "", ""});
    ASSERT_NO_FATAL_FAILURE(session.connectAndRead());
    const QString serial = screenConnection().serialNumber.trimmed();
    QDialog* question = openDialog("siteQuestionDialog");
    ASSERT_NE(question, nullptr);
    question->findChild<QComboBox*>("siteChoice")->setCurrentIndex(1);
    question->findChild<QPushButton*>("addToSiteButton")->click();
    EXPECT_EQ(siteBook::findDevice(serial)->site, "Oak Court");
    EXPECT_EQ(siteBook::sites().size(), 2u) << "no site added";

    // Another device, not at a site: Escape answers "Not now".
    siteBook::record({"PN-OTHER-01", "PAGER_NEXT_GEN", "", ""}, siteBook::Action::read);
    userDialogs().askForSite("PN-OTHER-01", {"Elm House"},
                             [](const SiteChoice& choice) { siteQuestion::answer("PN-OTHER-01", choice); });
    question = openDialog("siteQuestionDialog");
    ASSERT_NE(question, nullptr);
    QTest::keyClick(question, Qt::Key_Escape);
    EXPECT_EQ(openDialog("siteQuestionDialog"), nullptr);
    EXPECT_FALSE(siteBook::siteQuestionDue("PN-OTHER-01"));
    EXPECT_TRUE(siteBook::findDevice("PN-OTHER-01")->site.isEmpty());
}

// The tests of other screens read devices too: there the question is only counted, once per
// read of a device that is due, and never shown.
TEST(SiteQuestion, TheWindowFixtureCountsTheQuestionWithoutShowingIt) {
    DeviceSession session(nextGenPagerSetup());
    ASSERT_NO_FATAL_FAILURE(session.connectAndRead());
    EXPECT_EQ(session.siteQuestions->askedFor, QStringList{screenConnection().serialNumber.trimmed()});
    EXPECT_EQ(openDialog("siteQuestionDialog"), nullptr);
    EXPECT_EQ(OverlayDialog::barrierOf(session.window.get()), nullptr);
}
