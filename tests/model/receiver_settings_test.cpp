/*
 * Checks the settings tab's setters and getters for receiver values. Setters clamp a number into
 * its range and show it in the field's TextController; getters read the typed text back, trimmed
 * and without any range check, and throw InputError on text that is no whole number.
 */
#include "i18n/i18n_manager.h"
#include "model/input_messages.h"
#include "model/receiver_settings.h"

#include <gtest/gtest.h>

using namespace settingsTab;

TEST(ReceiverSettings, SettersClampDeviceValuesIntoTheirRanges) {
    // Start-up texts, checked before the cases below overwrite these shared controllers.
    EXPECT_EQ(manDownDelayController().text(), "10");
    EXPECT_EQ(onOffButtonController().text(), "5");
    struct Case {
        void (*set)(int);
        TextController& field;
        int value;
        QString shown;
    };
    // Ranges as the clamps show them: man-down delay 5 to 60, volume 1 to 10, push time 0 to 10,
    // and 10 as the top of the walk-in delay.
    const Case cases[] = {
        {setManDownDelay, manDownDelayController(), 70, "60"},
        {setManDownDelay, manDownDelayController(), 3, "5"},
        {setManDownDelay, manDownDelayController(), 30, "30"},
        {setBuzzerVolume, volumeController(), 0, "1"},
        {setBuzzerVolume, volumeController(), 11, "10"},
        {setWalkInDelay, walkInDelayController(), 255, "10"},
        {setOnOffButtonPushTime, onOffButtonController(), 0, "0"},
        {setOnOffButtonPushTime, onOffButtonController(), 200, "10"},
    };
    for (const Case& c : cases) {
        c.set(c.value);
        EXPECT_EQ(c.field.text(), c.shown) << c.value;
    }
    // Surrounding spaces and tabs are trimmed; inner spaces stay.
    setDeviceName("  Ward 3 \t");
    EXPECT_EQ(devNameController().text(), "Ward 3");
    EXPECT_EQ(getDeviceName(), "Ward 3");
}

TEST(ReceiverSettings, GettersReadTypedNumbersWithoutRangeCheck) {
    struct Case {
        QString typed;
        int value;
    };
    // Empty or blank text reads as 0, and 300 passes although the setter would clamp it.
    const Case cases[] = {{"", 0}, {"  ", 0}, {"300", 300}, {" 12 ", 12}, {"0", 0}};
    for (const Case& c : cases) {
        walkInDelayController().setText(c.typed);
        EXPECT_EQ(getWalkInDelay(), c.value) << c.typed.toStdString();
    }
    // Loads English so the error message below comes out in English.
    I18Manager().readFileContent("English");
    volumeController().setText("9x");
    try {
        getBuzzerVolume();
        FAIL();
    } catch (const InputError& error) {
        EXPECT_EQ(QString(error.what()), "Buzzer volume: \"9x\" is not a whole number.");
    }
    _onOffButton = OnOffButton::pushTime;
    EXPECT_EQ(getOnOffButton(), 2);
    _onOffButton = OnOffButton::cantTurnOff;
    EXPECT_EQ(getOnOffButton(), 1);
}
