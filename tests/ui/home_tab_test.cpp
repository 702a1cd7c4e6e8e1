/*
 * Checks how the home page turns the device fields into its three lines of name, serial number and
 * software version, which caption key each device kind gets for its version line, that the shown
 * page picks up changed fields only when redrawn, and that every picture the program names loads
 * from the resources. The cases work through shared state: each sets the device kind in
 * screenConnection, the serial, the firmware version and the device name controller, then reads
 * the result.
 */
#include "core/main_state.h"
#include "device/screen_connection.h"
#include "link/connection.h"
#include "ui/home_tab.h"
#include "ui/page_header.h"
#include "ui_fixture.h"

#include <QLabel>
#include <gtest/gtest.h>

TEST(HomeTab, LinesTrimAndDropAsTheFieldsSay) {
    // The expected captions are the English texts, so the English file is loaded before any case
    // runs.
    I18Manager english;
    english.readFileContent("English");
    const struct {
        const char* what;
        DeviceType type;
        QString name, serial, version;
        QStringList lines;
    } cases[] = {
        {"inner spaces of the name go",
         DeviceType::RECEIVER,
         " Main  Hall Gate ",
         "0012345",
         "V2",
         {"Name: MainHallGate", "Serial number: 0012345", "Receiver software version: V2"}},
        {"serial and version trimmed at both ends only",
         DeviceType::PAGER,
         "P",
         "  AB 12 \t",
         " 1 03 ",
         {"Name: P", "Serial number: AB 12", "Software version: 1 03"}},
        {"an empty serial empties only its line",
         DeviceType::REPEATER_NEXT_GEN,
         "Hall",
         "",
         "R7",
         {"Name: Hall", "", "Repeater software version: R7"}},
        {"nothing known yet", DeviceType::NONE, "", "", "", {"", "", ""}},
        {"a blank serial still shows its caption",
         DeviceType::PAGER_NEXT_GEN,
         "",
         "   ",
         "9",
         {"", "Serial number: ", "Software version: 9"}},
    };
    // The cases share global state and run in order, so each sets all four fields rather than
    // relying on what the case before left behind.
    for (const auto& known : cases) {
        SCOPED_TRACE(known.what);
        screenConnection().currentDeviceType = known.type;
        // The name loses every space, inner ones too, while serial and version lose only outer
        // whitespace; an empty serial blanks its whole line, but a serial of spaces, trimmed to
        // empty, still shows "Serial number: ".
        mainModule::deviceNameController.setText(known.name);
        screenConnection().serialNumber = known.serial;
        screenConnection().firmwareVersion = known.version;
        EXPECT_EQ(homeTabLines(), known.lines);
    }
}

// Receivers and repeaters of both generations each get their own caption key; pagers of both
// generations and the NONE kind share "frm_softverse".
TEST(HomeTab, VersionKeyByDeviceKind) {
    const std::pair<DeviceType, const char*> cases[] = {
        {DeviceType::NONE, "frm_softverse"},
        {DeviceType::RECEIVER, "frm_receiver_softverse"},
        {DeviceType::RECEIVER_NEXT_GEN, "frm_receiver_softverse"},
        {DeviceType::REPEATER, "frm_repeater_softverse"},
        {DeviceType::REPEATER_NEXT_GEN, "frm_repeater_softverse"},
        {DeviceType::PAGER, "frm_softverse"},
        {DeviceType::PAGER_NEXT_GEN, "frm_softverse"},
    };
    for (const auto& [type, key] : cases) {
        EXPECT_EQ(versionKeyFor(type), key) << deviceTypeKey(type).toStdString();
    }
}

// Before any device is set, the first line is empty; a redraw is what makes the page read the
// fields again.
TEST(HomeTab, PageShowsTheCurrentLinesAfterARedraw) {
    WindowFixture fixture;
    auto line = [&](int n) {
        // The lines are found by their object names homeLine1 to homeLine3, so renaming those
        // labels breaks this lookup.
        return fixture.window->page(PageKind::Home)->findChild<QLabel*>(QString("homeLine%1").arg(n))->text();
    };
    EXPECT_EQ(line(1), "");
    screenConnection().currentDeviceType = DeviceType::RECEIVER;
    screenConnection().devicePicture = "images/receiver.png";
    // The padded serial " 4711 " shows trimmed on the page, as in homeTabLines.
    screenConnection().serialNumber = " 4711 ";
    screenConnection().firmwareVersion = "R12";
    fixture.redraw();
    EXPECT_EQ(line(2), "Serial number: 4711");
    EXPECT_EQ(line(3), "Receiver software version: R12");

    mainModule::deviceNameController.setText("Gate House");
    fixture.redraw();
    EXPECT_EQ(line(1), "Name: GateHouse") << "a later redraw re-reads the fields";
}

// A null picture means the name did not resolve to a resource.
TEST(HomeTab, EveryPictureTheProgramNamesIsAResource) {
    for (const char* name : {"images/header.png", "images/head_logo.png", "images/footer.png",
                             "images/logo.png", "images/receiver.png", "images/repeater.png",
                             "images/pager2.png", "images/pager3.png", "images/low_battery.png"}) {
        EXPECT_FALSE(resourcePicture(name).isNull()) << name;
    }
}
