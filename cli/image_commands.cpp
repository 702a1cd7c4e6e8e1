/*
 * Runs the decode, encode and report commands on an image file rather than on a device. Each
 * command takes its options with takeImageOptions, checks that only the expected arguments remain,
 * and then has decodeImageFile load the file into the shared screen connection. Only after that
 * does it print the JSON, apply the edit and encode, or draw the PDF. Each of those steps works on
 * the state decoded just before it, so the order of calls in each command matters. Encoding and
 * report errors (AppError) are rethrown as CommandFailure.
 */
#include "cli/commands.h"

#include "cli/image_files.h"
#include "cli/image_json.h"
#include "cli/json_text.h"
#include "core/app_error.h"
#include "device/connected_device.h"
#include "device/screen_connection.h"
#include "link/connection.h"
#include "link/identification.h"
#include "report/transmitter_pdf.h"
#include "report/transmitter_report.h"
#include "sim/default_images.h"

namespace {

// The JSON form of the request's kind; CommandFailure when the commands do not handle it yet.
const ImageJson& jsonOf(const ImageRequest& request) {
    if (request.json == nullptr) {
        throw CommandFailure(QString("images of kind %1 cannot be decoded yet")
                                 .arg(deviceTypeKey(request.identity.type))
                                 .toStdString());
    }
    return *request.json;
}

} // namespace

int runDecodeCommand(const QStringList& arguments) {
    QStringList rest = arguments;
    const ImageRequest request = takeImageOptions(rest);
    // Once the options are taken, the single file name must be the only argument left.
    if (rest.size() != 1) {
        throw UsageError("decode needs exactly one FILE");
    }
    // This runs before the file is read, so a kind without a JSON form fails without touching the
    // file.
    const ImageJson& json = jsonOf(request);
    decodeImageFile(request, rest.first());
    standardOutput() << json.toJson() << '\n';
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
    const ImageJson& json = jsonOf(request);
    // The marks are kept so the output takes the same form as the base: marked when the base was
    // marked, raw otherwise.
    const std::optional<programmingFile::Marks> marks = decodeImageFile(request, base);
    // The edit applies to the records decoded from the base, so fields it leaves out keep the
    // base's values.
    json.applyEdit(readJsonEdit(edit));
    QByteArray encoded;
    try {
        // programData still holds the base image that decodeImageFile stored, so the encoding
        // starts from the base's bytes.
        encoded = json.encode(screenConnection().programData);
    } catch (const AppError& error) {
        throw CommandFailure(error.what());
    }
    writeImageLike(out, encoded, marks);
    return 0;
}

int runReportCommand(const QStringList& arguments) {
    QStringList rest = arguments;
    const QString out = takeOption(rest, "--out");
    const ImageRequest request = takeImageOptions(rest);
    if (out.isEmpty() || rest.size() != 1) {
        throw UsageError("report needs --kind, one FILE and --out");
    }
    // Checked before the file is read, so a kind without transmitters fails at once.
    if (!hasTransmitterReport(request.identity.type)) {
        throw CommandFailure(
            QString("a %1 has no transmitter list").arg(deviceTypeKey(request.identity.type)).toStdString());
    }
    decodeImageFile(request, rest.first());
    QByteArray pdf;
    try {
        // The report is built from the state decoded just above and is dated today.
        pdf = reportPdf(screensTransmitterReport(connectedListedDevice(), QDate::currentDate()));
    } catch (const AppError& error) {
        throw CommandFailure(error.what());
    }
    writeOutput(out, pdf);
    return 0;
}
