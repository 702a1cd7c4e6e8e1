#include "cli/commands.h"

#include "cli/image_json.h"
#include "cli/json_text.h"
#include "core/app_error.h"
#include "device/programming.h"
#include "link/communication.h"
#include "link/identification.h"
#include "model/choice_maps.h"

#include <QFile>

namespace {

QByteArray readImageFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw CommandFailure("cannot read " + path.toStdString());
    }
    return file.readAll();
}

struct ImageRequest {
    int code;
    DeviceIdentity identity;
    const ImageJson* json;
};

// Takes --kind, --serial and --language and loads the language.
ImageRequest takeImageOptions(QStringList& arguments) {
    const int code = takeKindOption(arguments);
    const DeviceIdentity identity = identityForCode(code);
    communication::serialNumber = takeOption(arguments, "--serial");
    loadLanguageOption(arguments);
    const ImageJson* json = imageJsonFor(identity.type);
    if (json == nullptr) {
        throw CommandFailure(QString("images of kind %1 cannot be decoded yet")
                                 .arg(deviceTypeKey(identity.type))
                                 .toStdString());
    }
    return {code, identity, json};
}

// Identifies the device kind and decodes the file as the program does after reading a device.
void decodeImageFile(const ImageRequest& request, const QString& path) {
    const QByteArray image = readImageFile(path);
    if (image.size() != request.identity.imageSize) {
        throw CommandFailure(QString("%1 holds %2 bytes; a %3 image has %4")
                                 .arg(path)
                                 .arg(image.size())
                                 .arg(deviceTypeKey(request.identity.type))
                                 .arg(request.identity.imageSize)
                                 .toStdString());
    }
    communication::currentDeviceType = request.identity.type;
    communication::deviceCode = request.code;
    communication::programDataSize = request.identity.imageSize;
    communication::programData = image;
    initializeData();
    displayProgramming(image);
}

} // namespace

int runDecodeCommand(const QStringList& arguments) {
    QStringList rest = arguments;
    const ImageRequest request = takeImageOptions(rest);
    if (rest.size() != 1) {
        throw UsageError("decode needs exactly one FILE");
    }
    decodeImageFile(request, rest.first());
    standardOutput() << request.json->toJson() << '\n';
    return 0;
}

int runEncodeCommand(const QStringList& arguments) {
    QStringList rest = arguments;
    const QString base = takeOption(rest, "--base");
    const QString edit = takeOption(rest, "--json");
    const QString out = takeOption(rest, "--out");
    const ImageRequest request = takeImageOptions(rest);
    if (base.isEmpty() || edit.isEmpty() || out.isEmpty() || !rest.isEmpty()) {
        throw UsageError("encode needs --kind, --base, --json and --out");
    }
    decodeImageFile(request, base);
    request.json->applyEdit(readJsonEdit(edit));
    QByteArray encoded;
    try {
        encoded = request.json->encode(communication::programData);
    } catch (const AppError& error) {
        throw CommandFailure(error.what());
    }
    QFile file(out);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(encoded) != encoded.size()) {
        throw CommandFailure("cannot write " + out.toStdString());
    }
    return 0;
}
