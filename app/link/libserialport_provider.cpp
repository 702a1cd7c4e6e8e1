#include "link/libserialport_provider.h"

#include "core/app_error.h"

#include <libserialport.h>

QStringList LibSerialPortProvider::listPortNames() {
    sp_port** ports = nullptr;
    if (sp_list_ports(&ports) != SP_OK) {
        return {};
    }
    QStringList names;
    for (int i = 0; ports[i] != nullptr; ++i) {
        names << QString::fromLocal8Bit(sp_get_port_name(ports[i]));
    }
    sp_free_port_list(ports);
    return names;
}

std::shared_ptr<SerialPort> LibSerialPortProvider::portByName(const QString& name) {
    throw SerialPortError("Opening " + name + " is not supported yet");
}
