#pragma once

#include "core/serial_port.h"

// The port side of the device link (Connection's members in serial_link.cpp): opening ports,
// the receive path that assembles frames into rxFrame, writes, the senders of plain commands,
// connect and disconnect. UI thread.
inline constexpr int linkBaudRate = 38400;

// 8 data bits, no parity, 1 stop bit, no flow control, at the given rate.
SerialPortConfig serialPortConfig(int baudRate);
