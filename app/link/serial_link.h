#pragma once

#include "core/serial_port.h"

#include <QByteArray>
#include <QString>
#include <functional>

// The port side of the device link: opening ports, the receive path that assembles frames
// into rxFrame, writes, the senders of plain commands, connect and disconnect. UI thread.
namespace communication {

inline constexpr int linkBaudRate = 38400;

// 8 data bits, no parity, 1 stop bit, no flow control, at the given rate.
SerialPortConfig serialPortConfig(int baudRate);
// Opens _port with the configuration and starts receiving; a port error leaves it closed.
void startSerialCommunication(const SerialPortConfig& config);
// portIndex to the next listed port, wrapping to 0.
void setNextSerialPort();
// Gives the port's reader a receive path of its own (frames are assembled on the reader's
// thread, at most a bounded number of bytes wait for the UI thread); what a port that is no
// longer _port received is ignored.
void listenOnPort(const std::shared_ptr<SerialPort>& port);
// Received bytes handed over on the UI thread (no port's reader involved): assembled and
// delivered at once.
void handleReceivedChunk(const QByteArray& chunk);
// A fresh receive path: nothing received so far counts.
void forgetReceivedBytes();

// Abandons a partly received frame, writes and waits until the bytes have left. A port error
// is printed and ends the connection (disconnect).
void writeToSerialPort(const QByteArray& bytes);
// Writes without touching the receive assembly and without waiting (block requests and
// block writes). Gives the number of bytes written, or -1 without a port or after a port
// error (printed; the connection is ended).
int writeStraight(const QByteArray& bytes);

// A 16-byte command without data (CMD_ALIVE, CMD_LEARN_STOP, CMD_FWUPDATE).
void sendCommand(int code);
// CMD_LEARN for a row number, 1 to 128.
void sendLearnCommand(int slot);

// Starts a connection: the port scan, identification, reading the image, keep-alive. The
// redraw callback is called whenever the window should show new connection state.
void connect(std::function<void()> refresh);
// Ends the connection: closes the dialogs and the port and clears connectionActive; the work
// loop stops at its next pass.
void disconnect();
// Why the connection ended by itself (a port error), or empty after a break; cleared by the
// call and by connect. The loop's end shows it to the user.
QString takeLinkFailure();
// The connection is ending by itself for this reason (kept unless one is kept already).
void noteLinkFailure(const QString& why);
// Why the last port tried could not be opened, or empty once one opened (and at connect) or
// when the system refused it for a reason the search states itself (portSearch::refused).
QString lastOpenFailure();

} // namespace communication
