/*
 * Runs the commands that talk to a device or list its ports (ports, read, write, firmware) and
 * prints a pager's log file for "logbook". Each command copies its arguments and strips its own
 * options from the copy. It then builds a LinkSession from what remains and passes any leftover
 * arguments to refuseRest. Read, write and firmware first read the device's image through the
 * session, and only then act on it. Their results are printed as one JSON object on standard
 * output, with the session's warnings gathered into "warnings".
 */
#include "cli/commands.h"
#include "cli/image_files.h"
#include "cli/json_text.h"
#include "cli/link_session.h"
#include "core/file_io.h"
#include "core/serial_port.h"
#include "core/terminal_text.h"
#include "device/file_kinds.h"
#include "device/image_kinds.h"
#include "device/programming.h"
#include "device/screen_connection.h"
#include "image/log_file.h"
#include "link/connection.h"
#include "link/firmware_file.h"
#include "link/firmware_states.h"
#include "link/image_exchange.h"
#include "model/choice_maps.h"

#include <QFile>
#include <QJsonArray>
#include <QStringDecoder>

namespace {

// takeOption removes the option from the list, so an absent option and an empty value are both
// refused here as a usage error. The message always says FILE, whatever the option.
QString requiredOption(QStringList& arguments, const QString& name) {
    const QString value = takeOption(arguments, name);
    if (value.isEmpty()) {
        throw UsageError((name + " FILE is required").toStdString());
    }
    return value;
}

} // namespace

namespace {

// {"name":…,"description":…,"manufacturer":…,"product":…,"usbVid":"0403","usbPid":"6001","serial":…}
// with only the members the system told.
QString portJson(const SerialPortInfo& port) {
    // Only "name" is always written. Every other member is added only when the port reports a
    // non-empty value.
    OrderedJsonObject object;
    object.add("name", port.name);
    const auto addKnown = [&object](const char* key, const QString& value) {
        if (!value.isEmpty()) {
            object.add(key, value);
        }
    };
    addKnown("description", port.description);
    addKnown("manufacturer", port.manufacturer);
    addKnown("product", port.product);
    // A negative id stands for one the system did not report; it becomes an empty string, which
    // addKnown then leaves out. A known id is written as four lowercase hex digits, zero-padded,
    // so 1027 becomes "0403".
    const auto hexId = [](int id) { return id < 0 ? QString() : QString("%1").arg(id, 4, 16, QChar('0')); };
    addKnown("usbVid", hexId(port.usbVid));
    addKnown("usbPid", hexId(port.usbPid));
    addKnown("serial", port.serialNumber);
    return object.text();
}

} // namespace

// "--json" may stand anywhere and is removed wherever it appears. The session is built before
// refuseRest, so the options it takes (such as --port or --simulate) are gone from rest before
// leftovers are checked. The ports themselves come from the static LinkSession::ports().
int runPortsCommand(const QStringList& arguments) {
    QStringList rest = arguments;
    const bool json = rest.removeAll("--json") > 0;
    LinkSession session(rest);
    refuseRest(rest);
    for (const SerialPortInfo& port : LinkSession::ports()) {
        // Without --json each port is printed as its label, passed through terminalText, one per
        // line.
        standardOutput() << (json ? portJson(port) : terminalText(portLabel(port))) << '\n';
    }
    return 0;
}

namespace {

// The warnings of the read, when there were any.
void addWarnings(OrderedJsonObject& json, const QStringList& warnings) {
    if (!warnings.isEmpty()) {
        json.addValue("warnings", QJsonArray::fromStringList(warnings));
    }
}

} // namespace

// The options are taken in a fixed order (--out, then the language, then the session's options) so
// that refuseRest sees only arguments no step recognised.
int runReadCommand(const QStringList& arguments) {
    QStringList rest = arguments;
    const QString outPath = requiredOption(rest, "--out");
    loadLanguageOption(rest);
    LinkSession session(rest);
    refuseRest(rest);
    session.readImage();
    // The connection's buffer can hold more than the device's image. Only the first
    // programDataSize bytes are saved, so a device reporting 780 bytes yields a 780-byte file.
    const QByteArray image = session.connection().programData.left(session.connection().programDataSize);
    // The file is written with the marks of the connected device, so that write can later tell its
    // kind and serial number.
    writeImageLike(outPath, image, fileKinds::connectedMarks());
    OrderedJsonObject json = LinkSession::deviceJson();
    json.add("readMs", static_cast<int>(session.readMs()));
    // kind is null for a device type without an image kind. Only kinds with a recordLogbook get a
    // "logFile" member at all.
    const ImageKind* kind = imageKindFor(session.connection().currentDeviceType);
    if (kind != nullptr && kind->recordLogbook != nullptr) {
        // The read appended the logbook to the device's log file, as the window does; null when
        // it could not (a warning says why).
        const QString logFile = lastReadKeeping().logFilePath;
        json.addValue("logFile", logFile.isEmpty() ? QJsonValue() : QJsonValue(logFile));
    }
    // The "warnings" member is added only when the read produced warnings.
    addWarnings(json, session.readWarnings());
    standardOutput() << json.text() << '\n';
    return 0;
}

// Any history option sends the call to runHistoryCommand. Only the bare form with a single serial
// number prints the raw log file.
int runLogbookCommand(const QStringList& arguments) {
    if (isHistoryCall(arguments)) {
        return runHistoryCommand(arguments);
    }
    if (arguments.size() != 1) {
        throw UsageError("logbook needs exactly one SERIAL");
    }
    // The path is derived from the serial number. An empty path, or a file that cannot be opened,
    // fails with the path named in the message.
    const QString path = logFilePath(logFileName(arguments.first()));
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        throw CommandFailure(("no log file " + path + " for " + arguments.first()).toStdString());
    }
    // A log file may be of any size: it is checked whole, then printed, a megabyte at a time.
    constexpr qint64 chunk = 1024 * 1024;
    // The lambda throws, so each call to it ends the command.
    const auto fail = [&path](const QString& reason) {
        throw CommandFailure(("cannot read " + path + ": " + reason).toStdString());
    };
    // The first pass only validates, so a file that is not UTF-8 fails before a single line is
    // printed. The decoder keeps state across chunks, so a multi-byte character split between two
    // reads is not mistaken for an error.
    QStringDecoder check(QStringDecoder::Utf8);
    while (!file.atEnd()) {
        check.decode(file.read(chunk));
        if (file.error() != QFileDevice::NoError) {
            fail(file.errorString());
        }
        if (check.hasError()) {
            fail("it is not UTF-8 text");
        }
    }
    // The second pass has to start again from the beginning of the file.
    if (!file.seek(0)) {
        fail(file.errorString());
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString pending;
    // pending holds text that has not yet ended in a newline. For example, if one chunk ends with
    // "a\nb", then "a" is printed and "b" is kept. When the next chunk begins "c\n", "bc" is
    // printed. With last set to true, the remaining fragment is printed too. Empty lines are
    // skipped.
    const auto printLines = [&pending](bool last) {
        QStringList lines = pending.split('\n');
        pending = last ? QString() : lines.takeLast();
        for (const QString& line : lines) {
            if (!line.isEmpty()) {
                standardOutput() << terminalText(line) << '\n'; // transmitter names: no control character
            }
        }
    };
    while (!file.atEnd()) {
        pending += decoder.decode(file.read(chunk));
        if (file.error() != QFileDevice::NoError) {
            fail(file.errorString());
        }
        printLines(false);
    }
    // A final line with no trailing newline is printed by this last call.
    printLines(true);
    return 0;
}

namespace {

// Refuses, before anything is sent, a file that does not belong to the connected device: a
// marked file of another kind, of another serial number (unless otherSerial), an image of
// another size, or a raw image whose size several kinds share unless --kind names its kind and
// that is the device's.
void requireFileForDevice(const QString& path, const programmingFile::Contents& file, int namedKindCode,
                          bool otherSerial) {
    // The device is the one the session connected to and read, so this runs only after readImage.
    const fileKinds::Device device = fileKinds::connectedDevice();
    const auto refuse = [&path](const QString& reason) {
        throw CommandFailure((path + ": " + reason + "; nothing was sent").toStdString());
    };
    // refuse throws, so each case either returns quietly or ends the command with "nothing was
    // sent".
    switch (fileKinds::check(file, device)) {
    case fileKinds::Verdict::open:
        return;
    case fileKinds::Verdict::wrongSize:
        refuse(QString("it holds %1 bytes; a %2 image has %3")
                   .arg(file.image.size())
                   .arg(deviceTypeKey(device.type))
                   .arg(device.imageSize));
        return;
    case fileKinds::Verdict::otherKind:
        refuse(QString("it was saved from a device of code %1 (serial %2), the device is a %3")
                   .arg(file.marks->deviceCode)
                   .arg(file.marks->serialNumber, deviceTypeKey(device.type)));
        return;
    // A file from another serial number of the right kind is refused unless --other-serial was
    // given.
    case fileKinds::Verdict::askSerial:
        if (!otherSerial) {
            refuse(
                QString(
                    "it was saved from serial %1, the device is serial %2 (--other-serial writes it anyway)")
                    .arg(file.marks->serialNumber, device.serialNumber));
        }
        return;
    // A raw image whose size matches more than one kind is accepted only if --kind names a kind
    // that matches the device. namedKindCode is -1 when --kind was not given.
    case fileKinds::Verdict::askKind: {
        QStringList names;
        for (const fileKinds::FileKind* kind : fileKinds::kindsOfSize(file.image.size())) {
            names << kind->name;
        }
        if (namedKindCode < 0) {
            refuse(QString("a raw image of %1 bytes may come from a %2; name its kind with --kind")
                       .arg(file.image.size())
                       .arg(names.join(" or ")));
        }
        const fileKinds::FileKind* named = fileKinds::kindOfCode(namedKindCode);
        if (named == nullptr || !fileKinds::kindMatches(*named, device)) {
            // An unknown kind code is shown as its number, because there is no name to show.
            refuse(QString("an image of a %1 cannot be written to a %2")
                       .arg(named == nullptr ? QString::number(namedKindCode) : QString(named->name),
                            deviceTypeKey(device.type)));
        }
        return;
    }
    }
}

} // namespace

// The file is read before the session opens, so an unreadable file fails before the device is
// touched.
int runWriteCommand(const QStringList& arguments) {
    QStringList rest = arguments;
    const QString inPath = requiredOption(rest, "--in");
    const bool verify = rest.removeAll("--verify") > 0;
    const bool otherSerial = rest.removeAll("--other-serial") > 0;
    // takeKindOption is called only when --kind is present; otherwise -1 marks the kind as not
    // named.
    const int namedKindCode = rest.contains("--kind") ? takeKindOption(rest) : -1;
    const programmingFile::Contents file = readProgrammingFile(inPath);
    loadLanguageOption(rest);
    LinkSession session(rest);
    refuseRest(rest);
    // The device's image is read before the file is checked. That read tells requireFileForDevice
    // which device is connected, and it gives the backup that writeRefusal depends on.
    session.readImage();
    requireFileForDevice(inPath, file, namedKindCode, otherSerial);
    // Without a whole backup of what the device holds, nothing is written over it.
    if (const QString refusal = writeRefusal(); !refusal.isEmpty()) {
        // When the write is refused, the first read warning, if there is one, is given as the
        // reason. Otherwise the refusal text is used. value(0) gives an empty string for an empty
        // list.
        const QString reason = session.readWarnings().value(0);
        throw CommandFailure((reason.isEmpty() ? refusal : reason + "; nothing was sent").toStdString());
    }
    if (!session.alert().isEmpty()) {
        throw CommandFailure((session.alert() + "; nothing was sent").toStdString());
    }
    const QByteArray& image = file.image;
    // The image read from the device is replaced in the buffer by the file's image, and that
    // buffer is what writeImage sends.
    session.connection().programData = image;
    noteOpenedFile(inPath); // a backup written back is journaled as a restore
    session.connection().verifyAfterWrite = verify;
    session.writeImage();
    OrderedJsonObject json = LinkSession::deviceJson();
    // "written" counts 64-byte blocks, so 13 blocks to write report 832 bytes.
    json.add("written", session.connection().blocksToWrite() * 64)
        .add("writeMs", static_cast<int>(session.writeMs()))
        .addValue("verified", verify);
    // The warnings of the earlier read are reported together with those of the write.
    addWarnings(json, session.readWarnings() + session.writeWarnings());
    standardOutput() << json.text() << '\n';
    return 0;
}

namespace {

// A firmware file error is turned into a command failure whose message starts with the file's
// path.
void loadFirmwareOrFail(Connection& connection, const QString& path) {
    try {
        firmware::loadFirmwareFile(connection, path);
    } catch (const firmware::FirmwareFileError& error) {
        throw CommandFailure(path.toStdString() + ": " + error.what());
    }
}

} // namespace

int runFirmwareCommand(const QStringList& arguments) {
    QStringList rest = arguments;
    const QString inPath = requiredOption(rest, "--in");
    // A file that cannot be used fails before the device is touched.
    loadLanguageOption(rest);
    {
        // The file is first loaded into a throwaway, unconnected Connection, so a bad file is
        // refused before any port is opened. The braces destroy that Connection before the session
        // starts.
        ConnectionListener unheard;
        Connection unconnected(unheard);
        loadFirmwareOrFail(unconnected, inPath);
    }
    LinkSession session(rest);
    refuseRest(rest);
    session.readImage();
    loadFirmwareOrFail(session.connection(), inPath); // a new connection forgets a file chosen before it
    // The file was just loaded into the session's connection, so chosenFirmware is set. A copy is
    // taken so its size and format can be reported after the update.
    const firmware::ChosenFile file = *session.connection().chosenFirmware;
    // The window asks before such a file is sent; here the call is the answer, and it is noted.
    QStringList warnings = session.readWarnings();
    // The format warning is printed to standard error and also added to the JSON "warnings".
    if (const QString note = firmware::formatWarning(session.connection()); !note.isEmpty()) {
        warnings << note;
        printWarning(note);
    }
    session.updateFirmware();
    // A binary file reports the number of blocks sent (fwBlockNo). A text file reports its line
    // position (fwPosition).
    const bool binary = file.binary;
    OrderedJsonObject json;
    json.add("kind", deviceTypeKey(session.connection().currentDeviceType))
        .add("bytes", static_cast<int>(file.size))
        .add(binary ? "blocks" : "lines",
             binary ? session.connection().fwBlockNo : session.connection().fwPosition)
        .add("resends", session.connection().fwResends)
        .add("ms", static_cast<int>(session.firmwareMs()));
    addWarnings(json, warnings);
    standardOutput() << json.text() << '\n';
    return 0;
}
