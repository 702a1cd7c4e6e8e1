#include "cli/commands.h"

#include "cli/image_json.h"
#include "core/app_error.h"
#include "core/file_io.h"
#include "device/image_kinds.h"
#include "link/communication.h"
#include "link/identification.h"
#include "model/transmitter_csv.h"

#include <algorithm>

namespace {

QByteArray readInput(const QString& path) {
    try {
        return readWholeFile(path);
    } catch (const FileError& error) {
        throw CommandFailure(error.what());
    }
}

// One line on standard error, whatever the message quotes from the file.
CommandFailure failure(const AppError& error) {
    return CommandFailure(QString::fromUtf8(error.what()).replace('\n', QStringLiteral("\\n")).toStdString());
}

// Takes --kind, --serial and --language (loading the language); the rest must be `count` file
// names.
DeviceIdentity takeOptions(QStringList& arguments, qsizetype count, const char* usage) {
    const int code = takeKindOption(arguments);
    communication::deviceCode = code;
    communication::serialNumber = takeOption(arguments, "--serial");
    loadLanguageOption(arguments);
    const bool onlyFiles =
        std::none_of(arguments.begin(), arguments.end(), [](const QString& argument) { return argument.startsWith("--"); });
    if (arguments.size() != count || !onlyFiles) {
        throw UsageError(usage);
    }
    return identityForCode(code);
}

// Reads the image and decodes it as the program does after reading the device; a pager without
// --serial lists all its entries.
void decodeImageFile(const DeviceIdentity& identity, const QString& path) {
    const QByteArray image = readInput(path);
    if (image.size() != identity.imageSize) {
        throw CommandFailure(QString("%1 holds %2 bytes; a %3 image has %4")
                                 .arg(path)
                                 .arg(image.size())
                                 .arg(deviceTypeKey(identity.type))
                                 .arg(identity.imageSize)
                                 .toStdString());
    }
    decodeImageAs(communication::deviceCode, image);
    if (!hasTransmitterCsv()) {
        throw CommandFailure(QString("a %1 has no transmitter list").arg(deviceTypeKey(identity.type)).toStdString());
    }
    const ImageJson* json = imageJsonFor(identity.type);
    if (json != nullptr && json->afterDecode != nullptr) {
        json->afterDecode();
    }
}

void writeOutput(const QString& path, const QByteArray& bytes) {
    try {
        writeFileAtomically(path, bytes);
    } catch (const FileError& error) {
        throw CommandFailure(QString("cannot write %1").arg(QString::fromUtf8(error.what())).toStdString());
    }
}

int exportCsv(QStringList arguments) {
    const QString out = takeOption(arguments, "--out");
    const DeviceIdentity identity = takeOptions(arguments, 1, "csv export needs --kind and one IMAGE");
    decodeImageFile(identity, arguments.at(0));
    QByteArray csv;
    try {
        csv = exportTransmitterCsv();
    } catch (const AppError& error) {
        throw failure(error);
    }
    if (out.isEmpty()) {
        standardOutput() << QString::fromUtf8(csv);
    } else {
        writeOutput(out, csv);
    }
    return 0;
}

int importCsv(QStringList arguments) {
    const QString out = takeOption(arguments, "--out");
    const DeviceIdentity identity = takeOptions(arguments, 2, "csv import needs --kind, IMAGE, CSV and --out");
    if (out.isEmpty()) {
        throw UsageError("csv import needs --out NEWIMAGE");
    }
    decodeImageFile(identity, arguments.at(0));
    const QByteArray csv = readInput(arguments.at(1));
    QByteArray image;
    try {
        const int imported = importTransmitterCsv(csv);
        image = imageKindFor(identity.type)->encodeTransmitters(communication::programData);
        standardOutput() << QString("%1 transmitters imported\n").arg(imported);
    } catch (const AppError& error) {
        throw failure(error);
    }
    writeOutput(out, image);
    return 0;
}

} // namespace

int runCsvCommand(const QStringList& arguments) {
    QStringList rest = arguments;
    if (rest.isEmpty()) {
        throw UsageError("csv needs export or import");
    }
    const QString action = rest.takeFirst();
    if (action == "export") {
        return exportCsv(rest);
    }
    if (action == "import") {
        return importCsv(rest);
    }
    throw UsageError("csv needs export or import, not " + action.toStdString());
}
