/*
 * Checks the repeater settings page against simulated repeaters in three ways: its defaults and
 * layout before any device is read, a full edit-and-save for two repeater codes, and a round trip
 * through a programming file. RepeaterSession fetches the page through show() on each call, so its
 * helpers act on the displayed page and find radio buttons by their caption object names. Saves
 * pass the change list (confirmWrite) before waitForSaved. Expected device images are built from
 * the bytes read at connect.
 */
#include "device_session.h"
#include "image/programming_file.h"
#include "model/repeater_settings.h"
#include "ui/settings_repeater_tab.h"

#include "device/screen_connection.h"
#include "link/connection.h"
#include <QRadioButton>

using namespace settingsTabRepeater;

namespace {

// The code picks which simulated repeater answers; the constructor defaults to 4.
sim::SimulatedDeviceSetup repeaterSetup(int code) {
    sim::SimulatedDeviceSetup setup;
    setup.code = code;
    return setup;
}

struct RepeaterSession : DeviceSession {
    explicit RepeaterSession(int code = 4) : DeviceSession(repeaterSetup(code)) {}

    SettingsRepeaterTab* page() {
        return dynamic_cast<SettingsRepeaterTab*>(show(PageKind::RepeaterSettings));
    }

    // If the button is missing, the ASSERT fails the test with the caption and leaves the helper.
    // Otherwise the click lands at x 8 and mid-height rather than at the centre.
    void choose(const char* caption) {
        auto* button = page()->findChild<QRadioButton*>(caption);
        ASSERT_NE(button, nullptr) << caption;
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }

    bool checked(const char* caption) { return page()->findChild<QRadioButton*>(caption)->isChecked(); }

    QLineEdit* nameField() { return page()->findChild<QLineEdit*>("devNameField"); }
};

} // namespace

// With no device read, the page shows its defaults: a 5 s interval, burst off, battery
// notification on, and an empty name.
TEST(RepeaterSettingsPage, StartsWithTheDefaultsAndStacksOnNarrowWindows) {
    WindowFixture fixture;
    screenConnection().currentDeviceType = DeviceType::REPEATER;
    fixture.redraw();
    auto* page = dynamic_cast<SettingsRepeaterTab*>(fixture.window->page(PageKind::RepeaterSettings));
    ASSERT_NE(page, nullptr);
    fixture.window->tabStrip()->setCurrentIndex(1);
    for (const char* caption : {"frm_repeater_message_interval_time_5", "frm_repeater_supervision_burst_off",
                                "frm_repeater_battery_notification_on"}) {
        EXPECT_TRUE(page->findChild<QRadioButton*>(caption)->isChecked()) << caption;
    }
    EXPECT_EQ(page->findChild<QLineEdit*>("devNameField")->text(), "");
    EXPECT_EQ(page->findChild<QLabel*>()->text().isEmpty(), false);
    // Each group box's first label is taken as its heading and must end in a colon.
    for (const char* box : {"messageIntervalBox", "supervisionBurstBox", "batteryNotificationBox"}) {
        const QLabel* heading = page->findChild<QWidget*>(box)->findChild<QLabel*>();
        ASSERT_NE(heading, nullptr) << box;
        EXPECT_TRUE(heading->text().endsWith(':')) << box << ": every heading has its colon";
    }

    // Width decides the layout: at 1300 the page uses two columns and at 640 it stacks them.
    // processEvents lets each resize reach the page first.
    fixture.window->resize(1300, 800);
    QApplication::processEvents();
    EXPECT_TRUE(page->twoColumns());
    fixture.window->resize(640, 700);
    QApplication::processEvents();
    EXPECT_FALSE(page->twoColumns());
}

namespace {

// Read a repeater, change every value on its page and save: exactly those bytes reach the device.
void saveEveryValue(int code) {
    // The read device starts at interval 10, burst 1x, notification on and the name "Repeater
    // floor 2". Each of these is changed, so the write differs from the read in every one.
    RepeaterSession session(code);
    ASSERT_NO_FATAL_FAILURE(session.connectAndRead());
    EXPECT_TRUE(session.checked("frm_repeater_message_interval_time_10")) << code;
    EXPECT_TRUE(session.checked("frm_repeater_supervision_burst_1x"));
    EXPECT_TRUE(session.checked("frm_repeater_battery_notification_on"));
    EXPECT_EQ(session.nameField()->text(), "Repeater floor 2");

    session.choose("frm_repeater_message_interval_time_20");
    session.choose("frm_repeater_supervision_burst_off");
    session.choose("frm_repeater_battery_notification_off");
    // selectAll followed by insert replaces the whole name, as typing over a selection would.
    session.nameField()->selectAll();
    session.nameField()->insert("Stairwell Süd");
    QTest::mouseClick(session.page()->findChild<QPushButton*>("btnSave"), Qt::LeftButton);
    ASSERT_TRUE(confirmWrite()) << "the changes are shown first";
    ASSERT_TRUE(session.waitForSaved());

    QByteArray expected = session.original;
    // The name goes at 631, padded with spaces to 16. Byte 647 takes interval 20 as 3 (the file
    // test below stores 15 as 2), and bytes 648 and 649 take the other two choices.
    expected.replace(631, 16, QByteArray("Stairwell Süd").leftJustified(16, ' '));
    expected[647] = 3;
    expected[648] = 0;
    expected[649] = 1;
    EXPECT_EQ(session.device->image(), expected) << code;
    EXPECT_EQ(session.alertMessage(), "");
}

} // namespace

// Codes 4 and 10 run the same scenario, and saveEveryValue expects the same offsets for both.
TEST(RepeaterSettingsPage, SavedValuesReachTheRepeater) {
    saveEveryValue(4);
}

TEST(RepeaterSettingsPage, SavedValuesReachTheNextGenerationRepeater) {
    saveEveryValue(10);
}

// Read, save to a file, change a value, open the file: the page shows the saved value again.
TEST(RepeaterSettingsPage, AFileKeepsTheRepeatersConfiguration) {
    RepeaterSession session;
    ASSERT_NO_FATAL_FAILURE(session.connectAndRead());
    session.choose("frm_repeater_message_interval_time_15");
    // The stubbed file chooser returns this path instead of asking.
    session.chooser.saveAnswer = session.documents.path() + "/stairs.bin";
    session.window->mainMenu()->saveAction()->trigger();
    // Five simulated seconds let the file save finish before the file is read back.
    session.clock.advance(5000);
    const QByteArray saved = programmingFile::parse(readFileBytes(session.chooser.saveAnswer)).image;
    EXPECT_EQ(session.device->image(), session.original) << "Save as... writes the file only";
    QByteArray expected = session.original;
    expected[647] = 2;
    EXPECT_EQ(saved, expected) << "only the interval changed";

    session.choose("frm_repeater_message_interval_time_5");
    // The page's global state follows the click at once, before the file is opened.
    EXPECT_EQ(_messageIntervalTime, MessageIntervalTime::sec5);
    session.chooser.openAnswer = session.chooser.saveAnswer;
    session.window->mainMenu()->openAction()->trigger();
    // Opening a file over an unsaved change asks first; confirmWrite accepts that question.
    ASSERT_TRUE(confirmWrite()) << "opening asks before the changed interval is thrown away";
    // Redraws so the radio buttons reflect the image loaded from the file.
    session.redraw();
    EXPECT_TRUE(session.checked("frm_repeater_message_interval_time_15"));
    EXPECT_EQ(session.device->image(), session.original) << "opening sends nothing";
}
