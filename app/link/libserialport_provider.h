#pragma once

#include "core/serial_port.h"

// The machine's serial ports through libserialport.
class LibSerialPortProvider : public SerialPortProvider {
public:
    QStringList listPortNames() override;
    std::shared_ptr<SerialPort> portByName(const QString& name) override;
};
