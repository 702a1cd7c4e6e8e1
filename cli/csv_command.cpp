#include "cli/commands.h"

#include "cli/image_files.h"
#include "cli/image_json.h"
#include "core/app_error.h"
#include "device/connected_device.h"
#include "device/image_kinds.h"
#include "device/screen_connection.h"
#include "link/connection.h"
#include "model/transmitter_csv.h"

#include <algorithm>

namespace {

// One line on standard error, whatever the message quotes from the file.
CommandFailure failure(const AppError& error) {
    return CommandFailure(QString::fromUtf8(error.what()).replace('\n', QStringLiteral("\\n")).toStdString());
}

// Takes the image options; the rest must be `count` file names, the first of them the image,
// which is decoded (a pager without --serial lists all its entries).
ImageRequest takeOptionsAndDecode(QStringList& arguments, qsizetype count, const char* usage,
                                  std::optional<programmingFile::Marks>* marks = nullptr) {
    const ImageRequest request = takeImageOptions(arguments);
    const bool onlyFiles = std::none_of(arguments.begin(), arguments.end(),
                                        [](const QString& argument) { return argument.startsWith("--"); });
    if (arguments.size() != count || !onlyFiles) {
        throw UsageError(usage);
    }
    const std::optional<programmingFile::Marks> fileMarks = decodeImageFile(request, arguments.first());
    if (marks != nullptr) {
        *marks = fileMarks;
    }
    if (!hasTransmitterCsv(request.identity.type)) {
        throw CommandFailure(
            QString("a %1 has no transmitter list").arg(deviceTypeKey(request.identity.type)).toStdString());
    }
    return request;
}

int exportCsv(QStringList arguments) {
    const QString out = takeOption(arguments, "--out");
    takeOptionsAndDecode(arguments, 1, "csv export needs --kind and one IMAGE");
    QByteArray csv;
    try {
        csv = exportTransmitterCsv(connectedListedDevice());
    } catch (const AppError& error) {
        throw failure(error);
    }
    if (out.isEmpty()) {
        // On the terminal the names of the image show their control characters as \xNN; --out
        // writes the file as it is.
        printCsv(csv);
    } else {
        writeOutput(out, csv);
    }
    return 0;
}

int importCsv(QStringList arguments) {
    const QString out = takeOption(arguments, "--out");
    if (out.isEmpty()) {
        throw UsageError("csv import needs --out NEWIMAGE");
    }
    std::optional<programmingFile::Marks> marks;
    const ImageRequest request =
        takeOptionsAndDecode(arguments, 2, "csv import needs --kind, IMAGE, CSV and --out", &marks);
    const QByteArray csv = readInputFile(arguments.at(1));
    QByteArray image;
    int imported = 0;
    try {
        imported = importTransmitterCsv(connectedListedDevice(), csv);
        image = imageKindFor(request.identity.type)->encodeTransmitters(screenConnection().programData);
    } catch (const AppError& error) {
        throw failure(error);
    }
    writeImageLike(out, image, marks);
    standardOutput() << QString("%1 transmitters imported\n").arg(imported);
    return 0;
}

} // namespace

int runCsvCommand(const QStringList& arguments) {
    QStringList rest = arguments;
    const QString action = rest.isEmpty() ? QString() : rest.takeFirst();
    if (action == "export") {
        return exportCsv(rest);
    }
    if (action == "import") {
        return importCsv(rest);
    }
    throw UsageError("csv needs export or import");
}
