/*
 * Saves the logbook last recorded for a pager, together with entries the history has not stored
 * yet, in a small binary file beside the log file, and reads it back. encode writes a magic, a
 * format byte, the count, the entries' bytes and, only when entries are waiting, the held count
 * and the waiting entries with their positions. decode accepts exactly these two layouts and
 * returns nullopt for anything else. load and save name the file after the log file's name and
 * place it in the program folder.
 */
#include "image/logbook_record.h"

#include "core/file_io.h"
#include "image/log_file.h"

#include <QFile>
#include <algorithm>

namespace logbookRecord {

namespace {

// Every record begins with these four bytes.
const QByteArray magic = QByteArrayLiteral("VXLB");
// Format byte values: 1 means entries only; 2 means a held count follows, plus a list of unstored
// entries.
constexpr char logbookOnly = 1;
constexpr char withUnstored = 2;
// The header is the magic, then the format byte, then the count in two big-endian bytes: 7 bytes.
constexpr int headerSize = 4 + 1 + 2;
constexpr int positionSize = 2;
// The size of the largest record encode can write. Files above it are rejected before they are
// read.
constexpr qint64 largestFile = headerSize + 2 + qint64{logbook::mostLines} * logbook::entrySize + 2 +
                               qint64{unstoredLimit} * (positionSize + logbook::entrySize);

// Writes the low 16 bits big-endian. For example, 300 gives 0x01 0x2C.
void appendNumber(QByteArray& bytes, int value) {
    bytes.append(static_cast<char>((value >> 8) & 0xFF));
    bytes.append(static_cast<char>(value & 0xFF));
}

int numberAt(const QByteArray& bytes, qsizetype at) {
    return (static_cast<quint8>(bytes.at(at)) << 8) | static_cast<quint8>(bytes.at(at + 1));
}

// The entries 0..held-1 from `at`; false when they do not fit the record's count.
bool readEntries(const QByteArray& bytes, qsizetype at, int held, RawLogbook& logbook) {
    // Fails when more entries are held than min(count, 1000) allows, e.g. count 5 with 6 held, or
    // when the bytes run short. Positions are numbered 0 onwards because entries are stored in
    // order.
    if (held > std::min(logbook.count, logbook::mostLines) ||
        at + qsizetype{held} * logbook::entrySize > bytes.size()) {
        return false;
    }
    for (int k = 0; k < held; ++k) {
        logbook.entries.push_back({k, bytes.mid(at + k * logbook::entrySize, logbook::entrySize)});
    }
    return true;
}

} // namespace

bool operator==(const Record& a, const Record& b) {
    return static_cast<const RawLogbook&>(a) == static_cast<const RawLogbook&>(b) && a.unstored == b.unstored;
}

QByteArray encode(const Record& record) {
    QByteArray bytes = magic;
    // Only the last unstoredLimit waiting entries, the ones appended most recently, are written.
    // Older ones are dropped.
    const auto waiting = std::min(record.unstored.size(), static_cast<size_t>(unstoredLimit));
    bytes.append(waiting == 0 ? logbookOnly : withUnstored);
    appendNumber(bytes, record.count);
    // The held count appears only in format 2. Format 1 derives it from the file's length.
    if (waiting > 0) {
        appendNumber(bytes, static_cast<int>(record.entries.size()));
    }
    for (const LogbookEntry& entry : record.entries) {
        bytes.append(entry.raw);
    }
    if (waiting > 0) {
        appendNumber(bytes, static_cast<int>(waiting));
        for (auto it = record.unstored.end() - static_cast<std::ptrdiff_t>(waiting);
             it != record.unstored.end(); ++it) {
            appendNumber(bytes, it->position);
            bytes.append(it->raw);
        }
    }
    return bytes;
}

std::optional<Record> decode(const QByteArray& bytes) {
    if (bytes.size() < headerSize || !bytes.startsWith(magic) || bytes.size() > largestFile) {
        return std::nullopt;
    }
    Record record;
    record.count = numberAt(bytes, 5);
    if (bytes.at(4) == logbookOnly) {
        // Format 1 must end in whole entries. For example, 7 + 16 bytes hold 2 entries.
        if ((bytes.size() - headerSize) % logbook::entrySize != 0) {
            return std::nullopt;
        }
        const int held = static_cast<int>((bytes.size() - headerSize) / logbook::entrySize);
        return readEntries(bytes, headerSize, held, record) ? std::optional<Record>(record) : std::nullopt;
    }
    if (bytes.at(4) != withUnstored || bytes.size() < headerSize + 2) {
        return std::nullopt;
    }
    const int held = numberAt(bytes, headerSize);
    const qsizetype waitingAt = headerSize + 2 + qsizetype{held} * logbook::entrySize;
    if (!readEntries(bytes, headerSize + 2, held, record) || waitingAt + 2 > bytes.size()) {
        return std::nullopt;
    }
    const int waiting = numberAt(bytes, waitingAt);
    constexpr int waitingSize = positionSize + logbook::entrySize;
    // Zero waiting entries is rejected because encode writes format 1 in that case. The size must
    // match exactly, so any trailing bytes also reject the record.
    if (waiting == 0 || waiting > unstoredLimit ||
        bytes.size() != waitingAt + 2 + qsizetype{waiting} * waitingSize) {
        return std::nullopt;
    }
    for (int k = 0; k < waiting; ++k) {
        const qsizetype at = waitingAt + 2 + qsizetype{k} * waitingSize;
        record.unstored.push_back({numberAt(bytes, at), bytes.mid(at + positionSize, logbook::entrySize)});
    }
    return record;
}

QString fileName(const QString& serialNumber) {
    QString name = logFileName(serialNumber);
    // For example, "ABC.log" becomes "ABC.logbook".
    name.chop(QStringLiteral(".log").size());
    return name + ".logbook";
}

std::optional<Record> load(const QString& serialNumber) {
    const QString path = logFilePath(fileName(serialNumber));
    // A missing folder, a missing file, an unreadable file and a malformed file all give nullopt,
    // which callers treat as no record.
    if (path.isEmpty() || !QFile::exists(path)) {
        return std::nullopt;
    }
    // A larger file than a record can be is none, and is not read.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > largestFile) {
        return std::nullopt;
    }
    // Reading one byte more than the limit catches a file that grew after its size was checked.
    const QByteArray bytes = file.read(largestFile + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > largestFile) {
        return std::nullopt;
    }
    return decode(bytes);
}

void save(const QString& serialNumber, const Record& record) {
    const QString path = logFilePath(fileName(serialNumber));
    if (path.isEmpty()) {
        // Without a program folder, saving throws FileError naming the file.
        throw FileError(fileName(serialNumber) + ": no program folder");
    }
    writeFileAtomically(path, encode(record));
}

} // namespace logbookRecord
