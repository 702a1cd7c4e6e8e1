// The firmware file reader fed arbitrary files. The first input byte picks the file's
// extension (one of each format's, or one of neither); the rest is the file.
// Properties: a binary file is kept byte for byte and its blocks carry it whole, each with the
// right number, complement and CRC-16/XMODEM (computed here bit by bit); a text file is kept as
// its lines, and the lines sent each end in a carriage return, hold no line feed, are no longer
// than a boot loader takes and, when all are records, are intact ones. A file that is refused
// leaves no file chosen.
#include "fuzz_support.h"

#include "link/connection.h"
#include "link/firmware_file.h"
#include "link/firmware_format.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

quint16 referenceCrc(const QByteArray& bytes) {
    quint16 crc = 0;
    for (const char b : bytes) {
        crc ^= static_cast<quint16>(static_cast<quint8>(b) << 8);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x8000) != 0 ? static_cast<quint16>((crc << 1) ^ 0x1021)
                                      : static_cast<quint16>(crc << 1);
        }
    }
    return crc;
}

void checkBlocks(const QByteArray& data) {
    QByteArray carried;
    for (qsizetype offset = 0, number = 1; offset < data.size();
         offset += firmware::blockDataSize, ++number) {
        const QByteArray block = firmware::buildBlock(static_cast<int>(number), data, offset);
        FUZZ_CHECK(block.size() == firmware::blockLength);
        FUZZ_CHECK(block.at(0) == firmware::SOH);
        FUZZ_CHECK(static_cast<quint8>(block.at(1)) == (number & 0xFF));
        FUZZ_CHECK(static_cast<quint8>(block.at(1)) + static_cast<quint8>(block.at(2)) == 255);
        const QByteArray payload = block.mid(3, firmware::blockDataSize);
        const quint16 crc = referenceCrc(payload);
        FUZZ_CHECK(static_cast<quint8>(block.at(67)) == crc >> 8);
        FUZZ_CHECK(static_cast<quint8>(block.at(68)) == (crc & 0xFF));
        carried += payload;
    }
    FUZZ_CHECK(carried.left(data.size()) == data);
    FUZZ_CHECK(carried.mid(data.size()) == QByteArray(carried.size() - data.size(), firmware::erasedByte));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzSupport::setUpOnce();
    if (size == 0) {
        return 0;
    }
    static const QStringList extensions = firmware::formatFor(DeviceType::RECEIVER_NEXT_GEN).extensions +
                                          firmware::formatFor(DeviceType::NONE).extensions +
                                          QStringList{"bin"};
    static QTemporaryDir folder;
    const QString path = folder.filePath("firmware." + extensions.at(data[0] % extensions.size()));
    const QByteArray bytes = fuzzSupport::bytesOf(data + 1, size - 1);
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(file.write(bytes) == bytes.size());
    }
    // Each input on a connection of its own: nothing is carried from one to the next.
    ConnectionListener unheard;
    Connection connection(unheard);
    try {
        firmware::loadFirmwareFile(connection, path);
    } catch (const firmware::FirmwareFileError&) {
        FUZZ_CHECK(!connection.chosenFirmware.has_value());
        return 0;
    }
    FUZZ_CHECK(connection.chosenFirmware.has_value());
    FUZZ_CHECK(connection.chosenFirmware->size == bytes.size());
    if (connection.chosenFirmware->binary) {
        FUZZ_CHECK(connection.fwData == bytes);
        if (!bytes.isEmpty()) {
            checkBlocks(bytes);
        }
    } else {
        FUZZ_CHECK(connection.fwList.join('\n') == bytes);
        const QList<QByteArray> sent = firmware::linesToSend(connection.fwList);
        for (const QByteArray& line : sent) {
            FUZZ_CHECK(line.endsWith('\r'));
            FUZZ_CHECK(!line.contains('\n'));
            FUZZ_CHECK(line.size() <= firmware::maximumLineLength + 1);
        }
        const firmware::TextCheck check = firmware::checkTextLines(sent);
        FUZZ_CHECK(check.longLine < 0 && check.damagedRecord < 0);
        FUZZ_CHECK(firmware::formatWarning(connection).isEmpty() ==
                   (check.format != firmware::RecordFormat::none));
    }
    return 0;
}
