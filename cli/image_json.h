#pragma once

#include "image/programming_file.h"
#include "kind/device_kind.h"
#include "link/identification.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

// How the decode and encode commands show and edit the image of a device kind.
struct ImageJson {
    DeviceType types[2];
    // After decoding the file: what the kind's commands need beyond the program's decoding;
    // nullptr for nothing.
    void (*afterDecode)();
    // The decoded state (records, settings, device name) as one JSON object.
    QString (*toJson)();
    // Applies an edit to the records and settings; CommandFailure naming the field.
    void (*applyEdit)(const QJsonObject& edit);
    // Fills the rows from the records and encodes onto base without sending; InputError
    // naming the transmitter and the field.
    QByteArray (*encode)(const QByteArray& base);
};

// The entry for a kind, or nullptr when the commands do not handle it yet.
const ImageJson* imageJsonFor(DeviceType type);

// Sets the connection state to a device of this identification code and decodes the image
// as the program does after reading the device, without recording a pager's logbook. The
// image must have the kind's size.
void decodeImageAs(int code, const QByteArray& image);

// An image file's kind, as a command takes it from its options.
struct ImageRequest {
    int code;
    DeviceIdentity identity;
    const ImageJson* json; // nullptr for a kind the decode and encode commands do not handle yet
};

// Takes --kind, --serial and --language from the arguments and loads the language.
ImageRequest takeImageOptions(QStringList& arguments);

// Reads the image file (CommandFailure unless it has the kind's size, and for a marked file is
// of the kind) and decodes it as the program does after reading the device, then what the
// kind's commands need beyond that. A marked file is decoded by its own device code and, when
// no --serial was given, its serial number. Gives the file's marks (none for a raw file).
std::optional<programmingFile::Marks> decodeImageFile(const ImageRequest& request, const QString& path);
