#pragma once

#include "core/app_error.h"
#include "kind/device_kind.h"

#include <QString>
#include <optional>

class Connection;

// The firmware file chosen on the update tab (kept by the connection it was chosen for) and the
// checks before an update starts. UI thread.
namespace firmware {

struct ChosenFile {
    QString path;
    QString name;    // file name without the folder
    qint64 size = 0; // bytes
    bool binary = false;
    bool knownRecords = false; // text: every line is an intact Intel HEX or S-record record
};

// Why a firmware file cannot be used; the message is the user's (language text).
class FirmwareFileError : public AppError {
public:
    using AppError::AppError;
};

// "*.EFW" or "*.FW, *.FW2, *.doc": the files a kind takes.
QString extensionsText(DeviceType type);

// Reads a firmware file: into fwData for an extension of the binary format, into fwList for
// one of the text format (which must then be UTF-8 text; each character becomes one byte). Sets
// the connection's chosenFirmware and fwPosition 0. Throws FirmwareFileError when the file cannot be read, is
// larger than 1 MiB, has no firmware extension, is empty, starts like a well-known other file format (PDF,
// ZIP, PNG, ...), is not text where text is expected or only text where binary is; chosenFirmware is then
// cleared. A text file is refused too when a line is longer than a boot loader takes as one record
// (firmware::maximumLineLength) or, when every line is an Intel HEX or S-record record, when any record is
// damaged (digits, length or checksum).
void loadFirmwareFile(Connection& connection, const QString& path);

// What the user should know before the chosen file is sent (language text): that the lines of a
// text file are no records of a known format. Empty otherwise.
QString formatWarning(const Connection& connection);

// Empty when the chosen file suits the kind; else what the user must choose (language text).
QString unsuitableFileReason(const Connection& connection, DeviceType type);

// The chosen file belongs to the device it was chosen for: forgotten when a connection starts
// or ends (chosenFirmware, fwData and fwList cleared).
void forgetChosenFile(Connection& connection);

// The question before an update (language text): the connected device (kind, name, serial
// number, firmware version), the chosen file (name, size, blocks or lines, formatWarning) and
// that the device must stay powered and connected. Empty without a chosen file. deviceName: the
// name the screens show.
QString confirmationText(const Connection& connection, const QString& deviceName);

} // namespace firmware
