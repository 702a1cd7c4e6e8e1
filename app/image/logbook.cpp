#include "image/logbook.h"

#include "i18n/i18n_manager.h"
#include "image/image_fields.h"
#include "image/pager_layout.h"
#include "model/choice_maps.h"

#include <algorithm>

using namespace logbookLayout;

namespace {

// Bytes of an entry.
enum EntryByte { hourByte, minuteByte, secondByte, yearByte, monthByte, dayByte, transmitterByte, flagsByte };

constexpr int alarmBit = 7;
constexpr int lowBatteryBit = 6;
constexpr int codeMask = 0x3F;
constexpr int nameCharacters = 16;

enum EventCode { battery20 = 9, battery10 = 10, powerDown = 11, supervision = 12, powerUp = 13, lastTransmitterEvent = 14 };

QString text(const char* key) {
    return I18Manager::getString(key);
}

QString twoDigits(int value) {
    return QString::number(value).rightJustified(2, '0');
}

QString transmitterName(const QByteArray& image, int number, int transmitterCount) {
    if (number >= transmitterCount) {
        return text("txt3");
    }
    const QString name = readFields(image, pagerLayout::nameStart(number), pagerLayout::nameFields())[0].text;
    return name.left(nameCharacters).trimmed();
}

QString description(const QByteArray& image, int code, int number, int transmitterCount) {
    switch (code) {
    case battery20:
        return text("strLowBat") + "; 20%";
    case battery10:
        return text("strLowBat") + "; 10%";
    case powerDown:
        return "; " + text("frm_power_down") + "; ";
    case supervision:
        return text("frm_pager_menu_line32") + "; " + text("frm_pager_menu_line33");
    case powerUp:
        return "; " + text("frm_power_up") + "; ";
    default:
        break;
    }
    if (code > lastTransmitterEvent) {
        return "; ?" + QString::number(code); // a code this program does not know
    }
    const QString type = getListSelectedValue(transmittersTab::typeValItems, code);
    return transmitterName(image, number, transmitterCount) + "; " + type;
}

} // namespace

QString logLine(const QByteArray& image, int entry, int transmitterCount) {
    const int start = entriesStart + entry * entrySize;
    const auto byteAt = [&](int b) { return static_cast<int>(static_cast<unsigned char>(image[start + b])); };
    const QString date = QStringList{twoDigits(byteAt(dayByte)), twoDigits(byteAt(monthByte)), twoDigits(byteAt(yearByte))}.join('-');
    const QString time = QStringList{twoDigits(byteAt(hourByte)), twoDigits(byteAt(minuteByte)), twoDigits(byteAt(secondByte))}.join(':');
    const int flags = byteAt(flagsByte);
    QString line = date + ";" + time + ";" + description(image, flags & codeMask, byteAt(transmitterByte), transmitterCount);
    line += "; " + text(bitOf(static_cast<quint32>(flags), alarmBit) != 0 ? "strAlarm" : "strRestore");
    if (bitOf(static_cast<quint32>(flags), lowBatteryBit) != 0) {
        line += "; " + text("strLowBat");
    }
    return line;
}

QStringList logbookLines(const QByteArray& image, int transmitterCount) {
    if (image.size() < entriesStart) {
        return {};
    }
    const int count = static_cast<int>(readNumber(image, countOffset, 2, FieldEncoding::bigEndian));
    const int inside = std::min(count, (static_cast<int>(image.size()) - entriesStart) / entrySize);
    const int first = std::max(0, inside - mostLines);
    QStringList lines;
    lines.reserve(inside - first);
    for (int k = first; k < inside; ++k) {
        lines << logLine(image, k, transmitterCount);
    }
    return lines;
}
