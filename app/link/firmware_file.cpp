/*
 * Checks a firmware file chosen for an update and loads it into the Connection. loadFirmwareFile
 * picks binary or text by extension and reads at most maximumFileSize bytes. It refuses empty
 * files, known other formats, text given as binary, text that is not one-byte characters,
 * over-long lines and damaged records. It then stores the bytes in fwData or the lines in fwList
 * and records a ChosenFile. unsuitableFileReason, formatWarning and confirmationText read only
 * that stored state, and forgetChosenFile clears it. Refusals are thrown as FirmwareFileError,
 * with text naming the extensions the user should choose.
 */
#include "link/firmware_file.h"

#include "core/console.h"
#include "i18n/i18n_manager.h"
#include "link/connection.h"
#include "link/firmware_format.h"
#include "link/frames.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>

namespace firmware {

namespace {

// Only the part after the last dot counts, compared case-insensitively: "FW.HEX" matches "hex". A
// name without a dot has an empty suffix.
bool hasExtension(const QString& path, const QStringList& extensions) {
    const QString suffix = QFileInfo(path).suffix();
    return std::any_of(extensions.begin(), extensions.end(), [&](const QString& extension) {
        return suffix.compare(extension, Qt::CaseInsensitive) == 0;
    });
}

// The characters of a text firmware as the bytes a line-by-line boot loader takes (one a
// character), or nothing when the file is no such text: not UTF-8, a character that does not
// fit one byte, or a control character but tab, carriage return and line feed.
std::optional<QByteArray> firmwareText(const QByteArray& bytes) {
    // An invalid UTF-8 sequence sets hasError and decodes to U+FFFD. U+FFFD is above 0xFF, so it
    // also fails the sendable test.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    const bool sendable = std::all_of(text.begin(), text.end(), [](QChar c) {
        // Allowed: Latin-1 range (é is 0xE9), tab, CR and LF. NUL, ESC and any character above
        // 0xFF make the file unsendable.
        return c.unicode() <= 0xFF && (c.unicode() >= 0x20 || c == '\t' || c == '\r' || c == '\n');
    });
    if (decoder.hasError() || !sendable) {
        return std::nullopt;
    }
    // Every character is at most 0xFF, so toLatin1 maps each to exactly one byte. The two UTF-8
    // bytes of é become the single byte 0xE9.
    return text.toLatin1();
}

[[noreturn]] void throwUnreadable(const QFile& file) {
    throw FirmwareFileError(
        I18Manager::getStringOr("txtFirmwareUnreadable", "The firmware file could not be read: %1")
            .arg(file.errorString()));
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throwUnreadable(file);
    }
    // One byte past the limit is enough to refuse a larger file, however large it is.
    QByteArray bytes = file.read(maximumFileSize + 1);
    if (file.error() != QFileDevice::NoError) { // a part read is never sent as firmware
        throwUnreadable(file);
    }
    // bytes holds at most maximumFileSize + 1 bytes. More than the limit means the file was
    // larger; a file of exactly the limit passes.
    if (bytes.size() > maximumFileSize) {
        throw FirmwareFileError(I18Manager::getStringOr(
            "txtFirmwareTooLarge",
            "The chosen file is larger than 1 MiB and is no firmware file for this device."));
    }
    return bytes;
}

// The files a refusal names: the connected kind's. With no device connected yet (the command
// line checks a file before it connects) those of the format the file's extension claims, or of
// every format when it claims none.
QString namedExtensions(DeviceType type, std::optional<bool> binary) {
    // Once a device kind is identified, only its own extensions are named, whatever the file
    // claimed.
    if (type != DeviceType::NONE) {
        return extensionsText(type);
    }
    const QString binaryFiles = extensionsText(DeviceType::RECEIVER_NEXT_GEN);
    const QString textFiles = extensionsText(DeviceType::NONE);
    // If the format is known, one list is named; if not, both are named, binary first.
    return binary ? (*binary ? binaryFiles : textFiles) : binaryFiles + ", " + textFiles;
}

QString emptyFileText(const QString& extensions) {
    return I18Manager::getStringOr(
               "txtFirmwareEmptyFile",
               "The chosen firmware file is empty. Choose a firmware file for this device (%1).")
        .arg(extensions);
}

// Files that are plainly something else are refused whatever their extension: nothing that is
// not firmware ever reaches a boot loader.
void refuseNonFirmware(const QByteArray& bytes, bool binary, DeviceType type) {
    // binary converts to an optional holding a value, so only the claimed format's extensions are
    // named.
    const QString extensions = namedExtensions(type, binary);
    if (bytes.isEmpty()) {
        throw FirmwareFileError(emptyFileText(extensions));
    }
    const QString other = knownOtherFormat(bytes);
    if (!other.isEmpty()) {
        throw FirmwareFileError(
            I18Manager::getStringOr("txtFirmwareOtherFormat",
                                    "The chosen file is not firmware: its content is of the "
                                    "type %1. Choose a firmware file for this device (%2).")
                .arg(other, extensions));
    }
    // Only files claimed as binary are tested for text-only content. Text files are checked later,
    // line by line.
    if (binary && holdsOnlyText(bytes)) {
        throw FirmwareFileError(
            I18Manager::getStringOr("txtFirmwareTextNotBinary",
                                    "The chosen file holds only text, but binary firmware was "
                                    "expected. Choose a firmware file for this device (%1).")
                .arg(extensions));
    }
}

// A line longer than a boot loader takes, or a damaged record, is never sent: the update would
// stop in the middle and leave the device without working firmware.
void refuseBrokenLines(const TextCheck& check) {
    // A negative index means no such line. Indices are zero-based, hence the + 1 for the line the
    // user sees.
    if (check.longLine >= 0) {
        throw FirmwareFileError(
            I18Manager::getStringOr("txtFirmwareLineTooLong",
                                    "Line %1 of the chosen file holds %2 characters; a "
                                    "firmware line holds at most %3. The file is no firmware "
                                    "for this device.")
                .arg(QString::number(check.longLine + 1), QLocale().toString(check.longLineLength),
                     QString::number(maximumLineLength)));
    }
    if (check.damagedRecord >= 0) {
        throw FirmwareFileError(
            I18Manager::getStringOr("txtFirmwareDamagedRecord",
                                    "Line %1 of the chosen file is a damaged record: its length "
                                    "or checksum is wrong. Nothing was sent; choose an "
                                    "undamaged firmware file.")
                .arg(check.damagedRecord + 1));
    }
}

QString wrongFileText(const QString& extensions) {
    return I18Manager::getStringOr(
               "txtFirmwareWrongFile",
               "The chosen file is no firmware file for this device. Choose a file of the "
               "type %1.")
        .arg(extensions);
}

} // namespace

// For example, a format with extensions a and b gives "*.a, *.b".
QString extensionsText(DeviceType type) {
    QStringList patterns;
    for (const QString& extension : formatFor(type).extensions) {
        patterns << "*." + extension;
    }
    return patterns.join(", ");
}

void loadFirmwareFile(Connection& connection, const QString& path) {
    std::optional<ChosenFile>& chosenFile = connection.chosenFirmware;
    const DeviceType type = connection.currentDeviceType;
    // The reset comes before any check, so a refused file leaves no file chosen rather than the
    // previous one.
    chosenFile.reset();
    const FirmwareFormat& binaryFormat = formatFor(DeviceType::RECEIVER_NEXT_GEN);
    const FirmwareFormat& textFormat = formatFor(DeviceType::NONE);
    // The binary and text extension lists come from the formats of RECEIVER_NEXT_GEN and NONE.
    const bool binary = hasExtension(path, binaryFormat.extensions);
    if (!binary && !hasExtension(path, textFormat.extensions)) {
        // The extension claims neither format, so both lists are named when no device is
        // connected.
        throw FirmwareFileError(wrongFileText(namedExtensions(type, std::nullopt)));
    }
    const QByteArray bytes = readAll(path);
    refuseNonFirmware(bytes, binary, type);
    TextCheck check;
    if (binary) {
        connection.fwData = bytes;
        // The whole file is kept, but only its first 1024 bytes are printed.
        console::printLine("Firmware: " + frames::byteList(bytes.left(1024)));
    } else {
        const std::optional<QByteArray> text = firmwareText(bytes);
        if (!text) {
            throw FirmwareFileError(wrongFileText(namedExtensions(type, false)));
        }
        // A file whose lines yield no line to send is refused as empty.
        const QList<QByteArray> lines = linesToSend(splitLines(*text));
        if (lines.isEmpty()) {
            throw FirmwareFileError(emptyFileText(namedExtensions(type, false)));
        }
        check = checkTextLines(lines);
        refuseBrokenLines(check);
        // fwList keeps every split line, not only those sent. unsuitableFileReason and sizeInUnits
        // filter it again with linesToSend.
        connection.fwList = splitLines(*text);
    }
    // An update starts from the first block or line.
    connection.fwPosition = 0;
    // knownRecords is false for binary files and for text whose lines matched no record format.
    // formatWarning reads it.
    chosenFile = ChosenFile{path, QFileInfo(path).fileName(), bytes.size(), binary,
                            !binary && check.format != RecordFormat::none};
}

QString formatWarning(const Connection& connection) {
    const std::optional<ChosenFile>& chosenFile = connection.chosenFirmware;
    // Only a chosen text file whose lines are no known records gets a warning.
    if (!chosenFile || chosenFile->binary || chosenFile->knownRecords) {
        return {};
    }
    return I18Manager::getStringOr(
        "txtFirmwareNoRecords",
        "The lines of this file are no records of a known firmware format (Intel HEX, "
        "S-record). Update only when you are sure it is firmware for this device.");
}

QString unsuitableFileReason(const Connection& connection, DeviceType type) {
    const std::optional<ChosenFile>& chosenFile = connection.chosenFirmware;
    if (!chosenFile) {
        return I18Manager::getStringOr("txtFirmwareChooseFile",
                                       "Choose a firmware file for this device first (%1).")
            .arg(extensionsText(type));
    }
    // The file may have been chosen for another kind or before any device was connected. A binary
    // file for a text-firmware device, or the reverse, is refused here.
    if (chosenFile->binary != formatFor(type).binary) {
        return wrongFileText(extensionsText(type));
    }
    // The stored data is checked, not ChosenFile's size: a text file can hold bytes yet no line to
    // send.
    const bool empty =
        chosenFile->binary ? connection.fwData.isEmpty() : linesToSend(connection.fwList).isEmpty();
    if (empty) {
        return emptyFileText(extensionsText(type));
    }
    return {};
}

// All three fields are cleared even when no file was chosen. Only the console line depends on one.
void forgetChosenFile(Connection& connection) {
    if (connection.chosenFirmware) {
        console::printLine("Firmware file forgotten: " + connection.chosenFirmware->name);
    }
    connection.chosenFirmware.reset();
    connection.fwData.clear();
    connection.fwList.clear();
}

namespace {

// The file's size as the device takes it: 64-byte blocks or lines.
QString sizeInUnits(const Connection& connection) {
    const std::optional<ChosenFile>& chosenFile = connection.chosenFirmware;
    if (!chosenFile) {
        return {};
    }
    if (chosenFile->binary) {
        // This is ceiling division. With 64-byte blocks, 130 bytes give (130 + 63) / 64 = 3
        // blocks.
        const qint64 blocks = (connection.fwData.size() + blockDataSize - 1) / blockDataSize;
        return I18Manager::getStringOr("txtFirmwareBlocks", "%1 blocks").arg(blocks);
    }
    return I18Manager::getStringOr("txtFirmwareLines", "%1 lines").arg(linesToSend(connection.fwList).size());
}

} // namespace

QString confirmationText(const Connection& connection, const QString& deviceName) {
    const std::optional<ChosenFile>& chosenFile = connection.chosenFirmware;
    if (!chosenFile) {
        return {};
    }
    const auto text = [](const char* key, const char* english) {
        return I18Manager::getStringOr(QString::fromLatin1(key), QString::fromLatin1(english));
    };
    // The name and serial-number labels come from existing keys without a fallback. Device facts
    // are trimmed of padding.
    QStringList lines{
        text("txtFirmwareConfirmQuestion", "Update the firmware of this device?"),
        QString(),
        text("txtFirmwareDevice", "Device:") + ' ' + connection.deviceTypeName,
        I18Manager::getString("frm_name1") + ' ' + deviceName.trimmed(),
        I18Manager::getString("frm_seriennr") + ' ' + connection.serialNumber.trimmed(),
        text("txtFirmwareVersion", "Firmware version:") + ' ' + connection.firmwareVersion.trimmed(),
        QString(),
        text("txtFirmwareFile", "File:") + ' ' + chosenFile->name,
        text("txtFirmwareFileSize", "%1 bytes").arg(QLocale().toString(chosenFile->size)) + ", " +
            sizeInUnits(connection),
        QString(),
    };
    // The warning and a blank line go before the keep-powered note, so that note always ends the
    // text.
    if (!formatWarning(connection).isEmpty()) {
        lines << formatWarning(connection) << QString();
    }
    lines << text("txtFirmwareKeepPowered",
                  "The device must stay powered and connected until the update has "
                  "finished. An interrupted update leaves it without working firmware "
                  "until it is updated again.");
    // The lines become one newline-separated text, ready for a single confirmation dialog.
    return lines.join('\n');
}

} // namespace firmware
