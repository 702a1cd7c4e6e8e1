#include "image/logbook_record.h"

#include "core/file_io.h"
#include "image/log_file.h"

#include <QFile>

namespace logbookRecord {

namespace {

const QByteArray magic = QByteArrayLiteral("VXLB");
constexpr char formatVersion = 1;
constexpr int headerSize = 4 + 1 + 2;

} // namespace

QByteArray encode(const RawLogbook& logbook) {
    QByteArray bytes = magic;
    bytes.append(formatVersion);
    bytes.append(static_cast<char>((logbook.count >> 8) & 0xFF));
    bytes.append(static_cast<char>(logbook.count & 0xFF));
    for (const LogbookEntry& entry : logbook.entries) {
        bytes.append(entry.raw);
    }
    return bytes;
}

std::optional<RawLogbook> decode(const QByteArray& bytes) {
    if (bytes.size() < headerSize || !bytes.startsWith(magic) || bytes.at(4) != formatVersion ||
        (bytes.size() - headerSize) % logbookLayout::entrySize != 0) {
        return std::nullopt;
    }
    RawLogbook logbook;
    logbook.count = (static_cast<quint8>(bytes.at(5)) << 8) | static_cast<quint8>(bytes.at(6));
    const int held = static_cast<int>((bytes.size() - headerSize) / logbookLayout::entrySize);
    if (held > std::min(logbook.count, logbookLayout::mostLines)) {
        return std::nullopt;
    }
    for (int k = 0; k < held; ++k) {
        logbook.entries.push_back({k, bytes.mid(headerSize + k * logbookLayout::entrySize, logbookLayout::entrySize)});
    }
    return logbook;
}

QString fileName(const QString& serialNumber) {
    QString name = logFileName(serialNumber);
    name.chop(QStringLiteral(".log").size());
    return name + ".logbook";
}

std::optional<RawLogbook> load(const QString& serialNumber) {
    const QString path = logFilePath(fileName(serialNumber));
    if (path.isEmpty() || !QFile::exists(path)) {
        return std::nullopt;
    }
    // A record holds at most a thousand entries: a larger file is none, and is not read.
    QFile file(path);
    const qint64 largest = headerSize + qint64{logbookLayout::mostLines} * logbookLayout::entrySize;
    if (!file.open(QIODevice::ReadOnly) || file.size() > largest) {
        return std::nullopt;
    }
    const QByteArray bytes = file.read(largest + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > largest) {
        return std::nullopt;
    }
    return decode(bytes);
}

void save(const QString& serialNumber, const RawLogbook& logbook) {
    const QString path = logFilePath(fileName(serialNumber));
    if (path.isEmpty()) {
        throw FileError(fileName(serialNumber) + ": no program folder");
    }
    writeFileAtomically(path, encode(logbook));
}

} // namespace logbookRecord
