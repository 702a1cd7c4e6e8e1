/*
 * Turns the pager image's logbook region into entries and text lines, and decides which entries
 * are new since an earlier read. rawLogbook cuts the count and the eight-byte entries out of the
 * image. newEntries packs each entry's bytes into a 64-bit key and compares two logbooks in two
 * ways: as shifted down, and as unchanged in place. logbookLines and logLine format entries
 * through a LineTexts object, which looks up language texts, transmitter names and type names once
 * per instance and caches them for every line built with it.
 */
#include "image/logbook.h"

#include "core/terminal_text.h"
#include "i18n/i18n_manager.h"
#include "image/image_fields.h"
#include "image/pager_layout.h"
#include "model/choice_maps.h"

#include <algorithm>
#include <array>
#include <optional>

using namespace logbook;

namespace {

// Bytes of an entry.
enum EntryByte { hourByte, minuteByte, secondByte, yearByte, monthByte, dayByte, transmitterByte, flagsByte };

// In the flags byte, bit 7 chooses alarm or restore, bit 6 adds the low-battery text, and the low
// six bits hold the event code.
constexpr int alarmBit = 7;
constexpr int lowBatteryBit = 6;
constexpr int codeMask = 0x3F;
// A stored name is cut to this many characters before it is trimmed.
constexpr int nameCharacters = 16;

// Codes 9 to 13 are pager events with their own text. Any other code up to 14 names a transmitter
// and its type. A code above 14 is shown as unknown.
enum EventCode {
    battery20 = 9,
    battery10 = 10,
    powerDown = 11,
    supervision = 12,
    powerUp = 13,
    lastTransmitterEvent = 14
};

using i18n::text;

// At least two digits; a line has six of these, so the common ones are made once.
QString twoDigits(int value) {
    // Built on the first call and reused afterwards. For example, 7 gives "07".
    static const std::array<QString, 100> small = [] {
        std::array<QString, 100> texts;
        for (int n = 0; n < 100; ++n) {
            texts[static_cast<size_t>(n)] = QString::number(n).rightJustified(2, '0');
        }
        return texts;
    }();
    // Byte values reach 255, so 100 to 255 are printed in full, e.g. "255".
    return value < 100 ? small[static_cast<size_t>(value)] : QString::number(value);
}

// The language texts and transmitter names the lines of one image use, looked up once.
class LineTexts {
public:
    // Keeps a reference to the image, so the image must outlive the object. The power texts carry
    // their own "; " separators because they stand in place of "name; type".
    LineTexts(const QByteArray& image, int transmitterCount)
        : _image(image), _transmitterCount(transmitterCount), alarm(text("strAlarm")),
          restore(text("strRestore")), lowBattery(text("strLowBat")),
          powerDownText("; " + text("frm_power_down") + "; "),
          powerUpText("; " + text("frm_power_up") + "; "),
          supervisionText(text("frm_pager_menu_line32") + "; " + text("frm_pager_menu_line33")) {}

    // For example, code 9 gives the low-battery text followed by "; 20%", and code 20 gives ";
    // ?20".
    QString description(int code, int number) {
        switch (code) {
        case battery20:
            return lowBattery + "; 20%";
        case battery10:
            return lowBattery + "; 10%";
        case powerDown:
            return powerDownText;
        case supervision:
            return supervisionText;
        case powerUp:
            return powerUpText;
        default:
            break;
        }
        if (code > lastTransmitterEvent) {
            return "; ?" + QString::number(code); // a code this program does not know
        }
        return name(number) + "; " + type(code);
    }

    const QByteArray& _image;
    const int _transmitterCount;
    const QString alarm;
    const QString restore;
    const QString lowBattery;

private:
    const QString& name(int number) {
        // Transmitter numbers beyond the configured count all share the "txt3" text, which is
        // looked up only the first time it is needed.
        if (number >= _transmitterCount) {
            if (!_unknown) {
                _unknown = text("txt3");
            }
            return *_unknown;
        }
        // The array has 256 slots, so any byte value is a valid index, and each name is read from
        // the image only once.
        std::optional<QString>& known = _names[static_cast<size_t>(number)];
        if (!known) {
            const QString stored =
                readFields(_image, pagerLayout::nameStart(number), pagerLayout::nameFields())[0].text;
            // Device bytes: a control character would break the line, so it is shown as "\xNN".
            known = terminalText(stored.left(nameCharacters).trimmed());
        }
        return *known;
    }

    const QString& type(int code) {
        // Only codes up to 14 arrive here, because description returns earlier for higher codes,
        // so the 15 slots cover every index.
        std::optional<QString>& known = _types[static_cast<size_t>(code)];
        if (!known) {
            known = getListSelectedValue(transmittersTab::typeValItems, code);
        }
        return *known;
    }

    const QString powerDownText;
    const QString powerUpText;
    const QString supervisionText;
    std::array<std::optional<QString>, 256> _names;
    std::array<std::optional<QString>, lastTransmitterEvent + 1> _types;
    std::optional<QString> _unknown;
};

QString lineOf(const QByteArray& image, int entry, LineTexts& texts) {
    // The entry's eight bytes are expected to lie inside the image. For example, entry 2 starts at
    // 4224 + 16 = 4240.
    const int start = entriesStart + entry * entrySize;
    const auto byteAt = [&](int b) { return static_cast<int>(static_cast<unsigned char>(image[start + b])); };
    const int flags = byteAt(flagsByte);
    QString line;
    line.reserve(80);
    // The date is written day first. For example, day 5, month 3 and year 24 give "05-03-24".
    line +=
        twoDigits(byteAt(dayByte)) + '-' + twoDigits(byteAt(monthByte)) + '-' + twoDigits(byteAt(yearByte));
    line += ';' + twoDigits(byteAt(hourByte)) + ':' + twoDigits(byteAt(minuteByte)) + ':' +
            twoDigits(byteAt(secondByte)) + ';';
    line += texts.description(flags & codeMask, byteAt(transmitterByte));
    line += "; " + (bitOf(static_cast<quint32>(flags), alarmBit) != 0 ? texts.alarm : texts.restore);
    if (bitOf(static_cast<quint32>(flags), lowBatteryBit) != 0) {
        line += "; " + texts.lowBattery;
    }
    return line;
}

} // namespace

QString logLine(const QByteArray& image, int entry, int transmitterCount) {
    // Each call builds a new LineTexts, so nothing is cached between calls. To format many lines,
    // logbookLines shares one LineTexts.
    LineTexts texts(image, transmitterCount);
    return lineOf(image, entry, texts);
}

bool operator==(const LogbookEntry& a, const LogbookEntry& b) {
    return a.position == b.position && a.raw == b.raw;
}

bool operator!=(const LogbookEntry& a, const LogbookEntry& b) {
    return !(a == b);
}

QByteArray entryIdentity(const LogbookEntry& entry) {
    QByteArray key;
    key.reserve(2 + entrySize);
    // The position is written big-endian in two bytes. For example, 300 gives 0x01 0x2C. Positions
    // below 1000 always fit.
    key.append(static_cast<char>((entry.position >> 8) & 0xFF));
    key.append(static_cast<char>(entry.position & 0xFF));
    key.append(entry.raw);
    return key;
}

bool operator==(const RawLogbook& a, const RawLogbook& b) {
    return a.count == b.count && a.entries == b.entries;
}

RawLogbook rawLogbook(const QByteArray& image) {
    RawLogbook logbook;
    // With an image too short to hold the count, the result has count 0 and no entries.
    if (image.size() < entriesStart) {
        return logbook;
    }
    logbook.count = static_cast<int>(readNumber(image, countOffset, 2, FieldEncoding::bigEndian));
    // Only whole entries inside the image count. For example, 20 bytes after entriesStart hold 2
    // entries.
    const int inside = (static_cast<int>(image.size()) - entriesStart) / entrySize;
    const int held = std::min({logbook.count, mostLines, inside});
    logbook.entries.reserve(static_cast<size_t>(held));
    for (int k = 0; k < held; ++k) {
        logbook.entries.push_back({k, image.mid(entriesStart + k * entrySize, entrySize)});
    }
    return logbook;
}

namespace {

// An entry's eight bytes as one number, for comparing runs of entries quickly.
quint64 keyOf(const LogbookEntry& entry) {
    // The position is left out, so these keys compare bytes only.
    quint64 key = 0;
    for (const char byte : entry.raw) {
        key = (key << 8) | static_cast<quint8>(byte);
    }
    return key;
}

std::vector<quint64> keysOf(const RawLogbook& logbook) {
    std::vector<quint64> keys;
    keys.reserve(logbook.entries.size());
    for (const LogbookEntry& entry : logbook.entries) {
        keys.push_back(keyOf(entry));
    }
    return keys;
}

// The length of the longest run at the end of `before` that `after` begins with: how many kept
// entries reappear at the start of a logbook whose oldest entries dropped out and whose others
// moved down. Knuth-Morris-Pratt over `after`, so linear in both lengths.
size_t shiftedOverlap(const std::vector<quint64>& before, const std::vector<quint64>& after) {
    if (before.empty() || after.empty()) {
        return 0;
    }
    // Example: after = [A,B,A] gives border = [0,0,1].
    std::vector<size_t> border(after.size(), 0); // border[i]: longest proper border of after[0..i]
    for (size_t i = 1, k = 0; i < after.size(); ++i) {
        while (k > 0 && after[i] != after[k]) {
            k = border[k - 1];
        }
        if (after[i] == after[k]) {
            ++k;
        }
        border[i] = k;
    }
    size_t matched = 0;
    // Scans `before` as the text and `after` as the pattern. When all of `after` has matched,
    // matching falls back along the border so it can continue. At the end, `matched` is the
    // longest suffix of `before` that is a prefix of `after`. For example, before [X,A,B] and
    // after [A,B,C] give 2.
    for (const quint64 key : before) {
        if (matched == after.size()) {
            matched = border[matched - 1];
        }
        while (matched > 0 && key != after[matched]) {
            matched = border[matched - 1];
        }
        if (key == after[matched]) {
            ++matched;
        }
    }
    return matched;
}

// How many entries are unchanged at their own position: what a logbook that writes over its
// oldest positions keeps.
size_t samePlace(const std::vector<quint64>& before, const std::vector<quint64>& after) {
    size_t same = 0;
    for (size_t k = 0; k < std::min(before.size(), after.size()); ++k) {
        same += before[k] == after[k] ? 1 : 0;
    }
    return same;
}

} // namespace

std::vector<LogbookEntry> newEntries(const RawLogbook& recorded, const RawLogbook& current) {
    // A count that went down means the logbook was emptied, so every current entry is returned.
    if (current.count < recorded.count) {
        return current.entries;
    }
    const std::vector<quint64> before = keysOf(recorded);
    const std::vector<quint64> after = keysOf(current);
    // The reading that explains more of the kept entries wins; on a tie (a logbook that only
    // grew) both give the same entries.
    const size_t shifted = shiftedOverlap(before, after);
    // Example: recorded [A,B,C] and current [B,C,D] give a shift of 2 and 0 in place, so only D is
    // new. Recorded [A,B,C] and current [A,B,C,D] tie at 3, and the in-place branch also gives
    // only D.
    if (shifted > samePlace(before, after)) {
        return {current.entries.begin() + static_cast<std::ptrdiff_t>(shifted), current.entries.end()};
    }
    std::vector<LogbookEntry> fresh;
    for (size_t k = 0; k < after.size(); ++k) {
        // An index that the recorded logbook lacks, or that holds different bytes there, makes the
        // entry new.
        if (k >= before.size() || before[k] != after[k]) {
            fresh.push_back(current.entries[k]);
        }
    }
    return fresh;
}

QStringList logbookLines(const QByteArray& image, const std::vector<LogbookEntry>& entries,
                         int transmitterCount) {
    // One LineTexts serves every line, so names and texts are looked up once. Each entry's
    // position is used as its index into the image.
    LineTexts texts(image, transmitterCount);
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(entries.size()));
    for (const LogbookEntry& entry : entries) {
        lines << lineOf(image, entry.position, texts);
    }
    return lines;
}

QStringList logbookLines(const QByteArray& image, int transmitterCount) {
    return logbookLines(image, rawLogbook(image).entries, transmitterCount);
}
