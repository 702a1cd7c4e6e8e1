/*
 * Defines the shared connection state as namespace-level globals with their start values. Also
 * holds the single check that decides whether a received frame may be used.
 */
#include "link/communication.h"

#include "core/console.h"
#include "link/frames.h"

#include <limits>

namespace communication {

SerialStates _currentSerialState = SerialStates::COMSTATE_DISCONNECTED;
SerialStates _prevSerialState = SerialStates::COMSTATE_CLOSE_PORT;
WaitResponse _waitResponse = WaitResponse::NOT_WAITING;

DeviceType currentDeviceType = DeviceType::NONE;
QString deviceTypeName;
int deviceCode = 0;
QString devicePicture = QStringLiteral("images/logo.png");
int programDataSize = 0;
QByteArray programData;
// INT_MAX until identification sets it, so no byte position reaches it before then.
int deviceRecordStart = std::numeric_limits<int>::max();
QString serialNumber;
bool identifiedSinceStart = false;
bool verifyAfterWrite = false;

std::shared_ptr<SerialPort> _port;
QString currentPortName;
int portIndex = 0;

std::optional<QByteArray> rxFrame;

int readFrameNo = 0;
int writeFrameNo = 0;
int retryTicks = 0;
int retryRounds = 0;

qint64 _startTime = 0;
qint64 _endTime = 0;
qint64 _startComTime = 0;

std::optional<Scheduler::TimerId> communicationTimer;
int stepDelay = 50;
std::function<void()> refreshCallback;

QList<QByteArray> fwList;
QByteArray fwData;
int fwPosition = 0;
int fwBlockNo = 0;
bool fwBinary = false;
bool fwRawMode = false;
bool checksumsChecked = true;

// A frame passes when checking is off for this device or its SUM matches. Only a refused frame is
// printed, with its bytes in hex.
bool frameSumAccepted(const QByteArray& frame) {
    if (!checksumsChecked || frames::sumMatches(frame)) {
        return true;
    }
    console::printLine("Frame checksum is not correct, dropped: " + frames::toHex(frame));
    return false;
}

} // namespace communication
