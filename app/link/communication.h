#pragma once

#include "core/scheduler.h"
#include "core/serial_port.h"
#include "link/work_states.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// The connection state shared by the device link and the screens. There is one port, one
// device and one work loop at a time; everything here is used on the UI thread only.
namespace communication {

extern SerialStates _currentSerialState;
extern SerialStates _prevSerialState; // the wait state whose retry counters were last reset
extern WaitResponse _waitResponse;

extern DeviceType currentDeviceType; // unchanged until the next identification
extern QString deviceTypeName;
extern int deviceCode;          // raw identification code
extern QString devicePicture;   // picture resource the home tab shows
extern int programDataSize;     // 780 or 12287 once identified
extern QByteArray programData;  // the programming image; null until a port opens
// Bytes from here on are the device's own record (a pager's logbook): a write leaves them as
// the device holds them at that moment. Set at identification; no record before.
extern int deviceRecordStart;
extern QString serialNumber;
// A device has answered an identification since the program started.
extern bool identifiedSinceStart;
// A confirmed write is read back and handed to linkHooks::writeReadBack before the save
// completes (set by the layer above before each save).
extern bool verifyAfterWrite;

extern std::shared_ptr<SerialPort> _port;
extern QString currentPortName;
extern int portIndex;           // position of the next port to try

extern std::optional<QByteArray> rxFrame; // last complete frame not yet consumed

extern int readFrameNo;
extern int writeFrameNo;
extern int retryTicks;
extern int retryRounds;

// Local time stamps in milliseconds since the epoch (scheduler clock); 0 until first set.
extern qint64 _startTime;
extern qint64 _endTime;
extern qint64 _startComTime;

extern std::optional<Scheduler::TimerId> communicationTimer;
extern int stepDelay;           // milliseconds between two passes of the work loop
extern std::function<void()> refreshCallback;

// Firmware update state.
extern QList<QByteArray> fwList;
extern QByteArray fwData;
extern int fwPosition;
extern int fwBlockNo;
extern bool fwBinary;
extern bool fwRawMode;

// Whether the connected device's frames are held to their SUM: set at identification from
// whether the identification answer's SUM is the program's (true until then).
extern bool checksumsChecked;
// A received frame may be used: its SUM matches, or this device's checksums are not checked.
// A frame refused here is printed as dropped.
bool frameSumAccepted(const QByteArray& frame);

} // namespace communication
