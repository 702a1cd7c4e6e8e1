// Two connections in one process, each with its own simulated device on its own ports, run at
// the same time on one clock: neither sees the other's state.
#include "link/connection.h"
#include "link/frames.h"
#include "link_fixture.h"
#include "sim/simulated_device.h"
#include "sim/simulated_port.h"

#include <gtest/gtest.h>

namespace {

// Counts the reads a connection completed.
class ReadCounter : public ConnectionListener {
public:
    void imageRead() override { ++imagesRead; }
    int imagesRead = 0;
};

struct Side {
    Side(int code, const QString& serial, const QString& portName)
        : device(std::make_shared<sim::SimulatedDevice>(setup(code, serial))) {
        ports.addDevice(portName, device);
    }
    static sim::SimulatedDeviceSetup setup(int code, const QString& serial) {
        sim::SimulatedDeviceSetup made;
        made.code = code;
        made.serialNumber = serial;
        return made;
    }
    // The scheduler times of the device's block requests.
    QList<qint64> requestTimes() const {
        QList<qint64> times;
        for (const auto& entry : device->received()) {
            if (static_cast<quint8>(entry.frame.at(2)) == frames::CMD_GET_DATA) {
                times << entry.atMs;
            }
        }
        return times;
    }

    std::shared_ptr<sim::SimulatedDevice> device;
    sim::SimulatedPortProvider ports;
    ReadCounter events;
};

// Every whole block of the image as the device holds it; the tail past the last whole block
// stays 0, as in any read.
void expectImageOf(const Connection& connection, const sim::SimulatedDevice& device, int imageSize) {
    ASSERT_EQ(connection.programData.size(), imageSize);
    const int whole = imageSize / frames::blockSize * frames::blockSize;
    EXPECT_EQ(connection.programData.left(whole), device.image().left(whole));
    EXPECT_EQ(connection.programData.mid(whole), QByteArray(imageSize - whole, '\0'));
}

} // namespace

TEST(TwoConnections, EachReadsItsOwnDeviceWhileTheOtherReads) {
    LinkFixture link; // the clock, quiet dialogs and a documents folder for the last port
    Side receiver(9, QStringLiteral("RX000000009"), QStringLiteral("/dev/ttyRECEIVER"));
    Side pager(7, QStringLiteral("PG000000007"), QStringLiteral("/dev/ttyPAGER"));
    Connection first(receiver.events, &receiver.ports);
    Connection second(pager.events, &pager.ports);

    first.connect({});
    second.connect({});
    ASSERT_TRUE(link.clock.advanceUntil(
        [&] { return receiver.events.imagesRead > 0 && pager.events.imagesRead > 0; }, 120000));

    EXPECT_EQ(first.currentDeviceType, DeviceType::RECEIVER_NEXT_GEN);
    EXPECT_EQ(second.currentDeviceType, DeviceType::PAGER_NEXT_GEN);
    EXPECT_EQ(first.currentPortName, "/dev/ttyRECEIVER");
    EXPECT_EQ(second.currentPortName, "/dev/ttyPAGER");
    EXPECT_EQ(first.serialNumber, "RX000000009");
    EXPECT_EQ(second.serialNumber, "PG000000007");
    expectImageOf(first, *receiver.device, 780);
    expectImageOf(second, *pager.device, 12287);

    // The reads ran at the same time: the receiver's blocks were asked for while the pager's were.
    const QList<qint64> receiverTimes = receiver.requestTimes();
    const QList<qint64> pagerTimes = pager.requestTimes();
    ASSERT_FALSE(receiverTimes.isEmpty());
    ASSERT_FALSE(pagerTimes.isEmpty());
    EXPECT_LT(receiverTimes.first(), pagerTimes.last());
    EXPECT_LT(pagerTimes.first(), receiverTimes.last());
    EXPECT_EQ(receiver.device->receivedCount(frames::CMD_GET_DATA), receiverTimes.size());

    // Ending one leaves the other connected.
    first.disconnect();
    link.clock.advance(1000);
    EXPECT_FALSE(first.workLoopRunning());
    EXPECT_TRUE(second.workLoopRunning());
    EXPECT_TRUE(second.currentSerialState == SerialStates::COMSTATE_CONNECTED ||
                second.currentSerialState == SerialStates::COMSTATE_WAIT_ALIVE_RESP);
    second.disconnect();
    link.clock.advance(1000);
}
