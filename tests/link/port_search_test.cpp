// The search for the device over the machine's ports as a technician meets it: adapters known
// by their names, ports the system refuses (no permission, held by another program), an
// adapter plugged in while the search runs, and the port that answered last time tried first.
#include "core/settings_file.h"
#include "i18n/i18n_manager.h"
#include "link/frames.h"
#include "link/port_order.h"
#include "link/port_search.h"
#include "link_fixture.h"

#include <gtest/gtest.h>

namespace {

// The ports the search opened, in order ("Current port:" lines).
QStringList triedPorts(const ConsoleCapture& console) {
    QStringList tried;
    for (const QString& line : console.lines()) {
        if (line.startsWith("Current port:")) {
            tried << line.mid(13);
        }
    }
    return tried;
}

SerialPortInfo ftdiAdapter(const QString& name) {
    SerialPortInfo info;
    info.name = name;
    info.description = "FT232R USB UART";
    info.manufacturer = "FTDI";
    info.product = "FT232R USB UART";
    info.serialNumber = "A50285BI";
    info.usbVid = 0x0403;
    info.usbPid = 0x6001;
    return info;
}

// Three silent ports, "/dev/ttyUSB1" kept in the settings file as the port where a device last
// answered, and the search started; the ports, to plug in more.
sim::SimulatedPortProvider& searchWithLastPortKept(LinkFixture& link) {
    settingsFile::loadFromSettings("lastPort"); // the program's start creates the folder
    settingsFile::saveToSettings("lastPort", "/dev/ttyUSB1");
    auto& ports = sim::installSimulatedPorts();
    for (const QString name : {"/dev/ttyS0", "/dev/ttyUSB0", "/dev/ttyUSB1"}) {
        ports.addSilentPort(name);
    }
    link.connect();
    return ports;
}

} // namespace

TEST(PortLabel, NamesThePortAsAPersonKnowsIt) {
    struct Case {
        SerialPortInfo port;
        const char* label;
    };
    SerialPortInfo makerInProduct = ftdiAdapter("/dev/ttyUSB1");
    makerInProduct.product = "FTDI FT232R";
    SerialPortInfo described;
    described.name = "COM3";
    described.description = "USB-SERIAL CH340";
    SerialPortInfo onBoard;
    onBoard.name = "/dev/ttyS0";
    onBoard.description = "ttyS0";
    SerialPortInfo bare;
    bare.name = "/dev/ttyACM0";
    const Case cases[] = {
        {ftdiAdapter("/dev/ttyUSB0"), "FT232R USB UART (FTDI) \u2014 /dev/ttyUSB0"},
        {makerInProduct, "FTDI FT232R \u2014 /dev/ttyUSB1"},
        {described, "USB-SERIAL CH340 \u2014 COM3"},
        {onBoard, "/dev/ttyS0"},
        {bare, "/dev/ttyACM0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(portLabel(c.port), QString(c.label));
    }
}

TEST(PortSearch, TheLoaderShowsTheAdapterByItsNameAndMaker) {
    I18Manager().readFileContent("English");
    LinkFixture link;
    auto& ports = sim::installSimulatedPorts();
    ports.addSilentPort("/dev/ttyUSB0");
    ports.describe(ftdiAdapter("/dev/ttyUSB0"));
    link.connect();
    link.clock.advance(100);
    EXPECT_EQ(link.dialogs->loaderDetail, "Trying port FT232R USB UART (FTDI) \u2014 /dev/ttyUSB0 ...");
}

// A refused port is said plainly once, with its remedy, for as long as the search runs; it is
// not counted among the ports where no device answered.
struct RefusalCase {
    const char* name;
    PortOpenError::Reason reason;
    const char* line;
};

class RefusedPorts : public testing::TestWithParam<RefusalCase> {};

TEST_P(RefusedPorts, AreSaidOnceWithTheirRemedyWhileTheSearchGoesOn) {
    const RefusalCase& c = GetParam();
    I18Manager().readFileContent("English");
    LinkFixture link;
    QStringList reported;
    link.events.onPortRefused = [&reported](const QString& line) { reported << line; };
    auto& ports = sim::installSimulatedPorts();
    ports.addRefusingPort("/dev/ttyUSB0", c.reason);
    ports.addRefusingPort("/dev/ttyUSB1", c.reason);
    ports.addSilentPort("/dev/ttyS0");
    link.connect();
    // Into the second round: the silent port gave up after its retries.
    ASSERT_TRUE(link.clock.advanceUntil([&] { return triedPorts(link.console).size() == 5; }, 120000));
    EXPECT_EQ(link.dialogs->loaderDetail,
              QString("Trying port /dev/ttyUSB1 ...\n") + c.line +
                  "\nNo device answered on /dev/ttyS0. Check the cable and the power "
                  "of the device; the search goes on.");
    EXPECT_EQ(reported.size(), 2) << "each port once, not once a round";
    EXPECT_TRUE(screenConnection().workLoopRunning());
    link.events.onPortRefused = nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Table, RefusedPorts,
    testing::Values(
        RefusalCase{
            "permission", PortOpenError::Reason::AccessDenied,
            "/dev/ttyUSB0, /dev/ttyUSB1: permission denied. Your user account may use serial ports only as a "
            "member of the group \"dialout\": run  sudo usermod -aG dialout $USER  in a terminal, then log "
            "out and log in again."},
        RefusalCase{
            "inUse", PortOpenError::Reason::InUse,
            "/dev/ttyUSB0 is in use by another program. Close that program (a terminal left open, for "
            "example).\n/dev/ttyUSB1 is in use by another program. Close that program (a terminal left "
            "open, for example)."}),
    [](const testing::TestParamInfo<RefusalCase>& caseInfo) { return std::string(caseInfo.param.name); });

TEST(PortSearch, ThePermissionMessageIsInTheChosenLanguage) {
    I18Manager().readFileContent("DEUTSCH");
    LinkFixture link;
    sim::installSimulatedPorts().addRefusingPort("/dev/ttyUSB0", PortOpenError::Reason::AccessDenied);
    link.connect();
    link.clock.advance(100);
    EXPECT_TRUE(link.dialogs->loaderDetail.contains(
        "/dev/ttyUSB0: Zugriff verweigert. Ihr Benutzerkonto darf serielle Anschlüsse nur als Mitglied der "
        "Gruppe "
        "\"dialout\" benutzen: Führen Sie  sudo usermod -aG dialout $USER  in einem Terminal aus"))
        << link.dialogs->loaderDetail.toStdString();
}

// The terminal that held the port is closed: the next round opens it and reads the device.
TEST(PortSearch, APortFreedByTheOtherProgramIsReadInTheNextRound) {
    I18Manager().readFileContent("English");
    LinkFixture link;
    auto& ports = sim::installSimulatedPorts();
    sim::SimulatedDeviceSetup setup;
    setup.code = 3;
    auto device = std::make_shared<sim::SimulatedDevice>(setup);
    ports.addDevice("/dev/ttyUSB0", device);
    ports.setRefusal("/dev/ttyUSB0", PortOpenError::Reason::InUse);
    ports.addSilentPort("/dev/ttyS0");
    link.connect();
    link.clock.advance(100);
    EXPECT_TRUE(link.dialogs->loaderDetail.contains("/dev/ttyUSB0 is in use by another program"));
    EXPECT_EQ(device->receivedCount(frames::CMD_INIT), 0);
    ports.setRefusal("/dev/ttyUSB0", std::nullopt);
    ASSERT_TRUE(link.clock.advanceUntil([&] { return link.imagesRead > 0; }, 60000));
    EXPECT_EQ(screenConnection().programData.left(768), device->image().left(768));
}

// The port list is taken afresh each round: an adapter that the system lists before the ports
// being searched neither shifts the round (no port tried twice, none skipped) nor waits for a
// whole round; it is the first port of the next one.
TEST(PortSearch, AnAdapterPluggedInDuringTheSearchIsTriedInTheNextRound) {
    LinkFixture link;
    auto& ports = sim::installSimulatedPorts();
    for (const QString name : {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2"}) {
        ports.addSilentPort(name);
    }
    link.connect();
    ASSERT_TRUE(
        link.clock.advanceUntil([&] { return screenConnection().currentPortName == "/dev/ttyS0"; }, 30000));
    sim::SimulatedDeviceSetup setup;
    setup.code = 7;
    auto device = std::make_shared<sim::SimulatedDevice>(setup);
    ports.insertDevice(0, "/dev/ttyACM0", device);
    ASSERT_TRUE(link.clock.advanceUntil([&] { return link.imagesRead > 0; }, 60000));
    EXPECT_EQ(triedPorts(link.console),
              QStringList({"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyACM0"}));
    EXPECT_EQ(screenConnection().programData.left(4096), device->image().left(4096));
}

// The port where a device answered is kept in the settings file and tried first, so a second
// connection (or the next start of the program) finds the device at once.
TEST(PortSearch, ThePortThatAnsweredLastIsTriedFirst) {
    LinkFixture link;
    auto& ports = sim::installSimulatedPorts();
    ports.addSilentPort("/dev/ttyS0");
    ports.addSilentPort("/dev/ttyS1");
    sim::SimulatedDeviceSetup setup;
    setup.code = 3;
    ports.addDevice("/dev/ttyUSB0", std::make_shared<sim::SimulatedDevice>(setup));
    ASSERT_TRUE(link.connectAndRead(60000));
    EXPECT_EQ(triedPorts(link.console), QStringList({"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyUSB0"}));
    EXPECT_EQ(settingsFile::loadFromSettings("lastPort"), "/dev/ttyUSB0");
    screenConnection().disconnect();
    link.clock.advance(1000);

    const qsizetype triedBefore = triedPorts(link.console).size();
    link.imagesRead = 0;
    const qint64 start = link.clock.nowMs();
    ASSERT_TRUE(link.connectAndRead(60000));
    EXPECT_EQ(triedPorts(link.console).mid(triedBefore), QStringList({"/dev/ttyUSB0"}));
    EXPECT_LT(link.clock.nowMs() - start, 1000) << "no silent port waited for";
}

TEST(PortSearch, ThePortKeptInTheSettingsFileComesFirstAtTheNextStart) {
    LinkFixture link;
    searchWithLastPortKept(link);
    ASSERT_TRUE(link.clock.advanceUntil([&] { return triedPorts(link.console).size() == 4; }, 60000));
    EXPECT_EQ(triedPorts(link.console),
              QStringList({"/dev/ttyUSB1", "/dev/ttyS0", "/dev/ttyUSB0", "/dev/ttyUSB1"}));
}

// Each round: the port where a device last answered, then an adapter plugged in since the round
// before (though the system lists it last), then the rest in the system's order; the adapter is
// new for one round only.
TEST(PortSearch, TheLastPortComesBeforeANewAdapterAndBothBeforeTheRest) {
    LinkFixture link;
    sim::SimulatedPortProvider& ports = searchWithLastPortKept(link);
    // Steps of 20 ms: each silent port is given up after seconds.
    ASSERT_TRUE(link.clock.advanceUntil([&] { return !triedPorts(link.console).isEmpty(); }, 30000, 20));
    ports.addSilentPort("/dev/ttyACM0");
    ASSERT_TRUE(link.clock.advanceUntil([&] { return triedPorts(link.console).size() >= 9; }, 300000, 20));
    EXPECT_EQ(triedPorts(link.console).mid(0, 9),
              QStringList({"/dev/ttyUSB1", "/dev/ttyS0", "/dev/ttyUSB0",                 // first round
                           "/dev/ttyUSB1", "/dev/ttyACM0", "/dev/ttyS0", "/dev/ttyUSB0", // the adapter is new
                           "/dev/ttyUSB1", "/dev/ttyS0"}));
}
