/*
 * Provides the default port listing (names only) and builds the label a person sees for a port.
 */
#include "core/serial_port.h"

QList<SerialPortInfo> SerialPortProvider::listPorts() {
    QList<SerialPortInfo> ports;
    for (const QString& name : listPortNames()) {
        SerialPortInfo port;
        port.name = name;
        ports << port;
    }
    return ports;
}

QString portLabel(const SerialPortInfo& port) {
    const QString dash = QStringLiteral(" \u2014 ");
    if (!port.product.isEmpty()) {
        QString label = port.product;
        // The maker is added only when the product does not already contain it, ignoring case:
        // product "FTDI FT232R" with maker "FTDI" stays as it is.
        if (!port.manufacturer.isEmpty() && !port.product.contains(port.manufacturer, Qt::CaseInsensitive)) {
            label += " (" + port.manufacturer + ")";
        }
        return label + dash + port.name;
    }
    // Linux describes an on-board port by its name without "/dev/" ("ttyS0"): nothing new.
    if (port.description.isEmpty() || port.name.endsWith(port.description)) {
        return port.name;
    }
    return port.description + dash + port.name;
}
