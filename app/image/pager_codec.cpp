/*
 * Moves values between pager image bytes and the program's state in both directions. Decoding
 * through decodePagerImage first checks that every field the image needs is present, so a short
 * image throws before any state changes. It then takes the transmitter count from the serial
 * number and fills the records, the settings values and the PIN. Encoding builds ScreenValues
 * regions (a start offset, a field table, the values, a row tag) from the rows and the settings
 * screen, adds the menu texts, and hands them to imageEdit::writeScreenValues.
 * transmitterRecords::pagerTransmitterCount, set by decoding, decides how many rows encoding and
 * the save trace cover.
 */
#include "image/pager_codec.h"

#include "core/console.h"
#include "core/main_state.h"
#include "i18n/i18n_manager.h"
#include "image/image_edit.h"
#include "image/pager_layout.h"
#include "model/choice_maps.h"
#include "model/input_messages.h"
#include "model/number_text.h"
#include "model/pager_settings.h"
#include "model/tab_row.h"
#include "model/transmitter.h"
#include "model/transmitter_table.h"

#include <algorithm>
#include <array>
#include <cmath>

using namespace pagerLayout;

namespace {

// The counts a serial number may give; front() is the fallback of 16 used by pagerCountFromSerial.
constexpr std::array<int, 4> pagerCounts{16, 32, 64, 128};

int numberAt(const FieldValues& values, size_t field) {
    return static_cast<int>(values[field].number);
}

// Flags store 0 for on/yes and 1 otherwise; any non-zero byte reads as off/no.
template <class Choice> Choice choiceOf(const FieldValues& values, size_t field, Choice zero, Choice other) {
    return values[field].number == 0 ? zero : other;
}

// The inverse of choiceOf: true (on/yes) stores 0 and false stores 1, so a ticked vibration box
// writes 0.
quint32 flagOf(bool set) {
    return set ? 0 : 1;
}

// A stored byte above highestVolume reads as highestVolume, so a damaged value such as 200 shows
// as the loudest setting instead of leaving the screen's range.
double clampedVolume(quint32 stored) {
    return std::min<quint32>(stored, settingsTabPager::highestVolume);
}

// Checks all 128 entries and names whatever the pager's count, plus the settings and menu fields,
// so decodePagerImage can throw before it has changed anything.
void requireImage(const QByteArray& image) {
    for (int i = 0; i < entryCount; ++i) {
        requireFields(image, entryStart(i), entryFields());
        requireFields(image, nameStart(i), nameFields());
    }
    requireFields(image, 0, settingsFields());
    requireFields(image, 0, menuFields());
}

// The wireless ID is set only when rowWirelessId yields one; otherwise that field keeps
// FieldValue's default.
FieldValues entryFromRow(const TabRowRec& row) {
    FieldValues entry(entryFieldCount);
    if (const auto wiId = rowWirelessId(row)) {
        entry[entryWiId].number = *wiId;
    }
    // A text that is no type stores 0xFF.
    entry[entryType].number =
        static_cast<quint32>(numberOfChoice(transmittersTab::typeValItems, row.typeController.text()));
    return entry;
}

// A whole number 0..highestVolume; otherwise a refusal naming the field.
FieldValue storedVolume(double volume, size_t field) {
    FieldValue stored;
    const QString name = shownFieldName(settingsFields()[field]);
    if (!(volume == std::floor(volume))) {
        stored.refusal = inputMessages::notWholeNumber(name, QString::number(volume));
        stored.text = QString::number(volume); // tells it from every whole number
        return stored;
    }
    constexpr NumberRange volumes{0, settingsTabPager::highestVolume};
    const qint64 whole = static_cast<qint64>(std::clamp(volume, -1e15, 1e15));
    stored.number = static_cast<quint32>(whole);
    if (!volumes.contains(whole)) {
        stored.refusal = inputMessages::outOfRange(name, whole, volumes);
        stored.text = QString::number(whole);
    }
    return stored;
}

// A PIN is exactly four digits: the pager's keypad cannot enter a shorter one; anything else
// is refused. Each digit field carries the PIN as typed (without trailing spaces, which the
// field does not show), so an unchanged PIN keeps its stored bytes, whatever they hold.
void storePin(FieldValues& settings, const QString& pin) {
    // Trimming serves only the digit fields' context. The check below uses the untrimmed PIN, so
    // "12  " has size four but is refused, with the context "12".
    QString typed = pin;
    while (typed.endsWith(' ')) {
        typed.chop(1);
    }
    const bool fourDigits = pin.size() == settingsTabPager::pinLength &&
                            std::all_of(pin.begin(), pin.end(), [](QChar c) { return c >= '0' && c <= '9'; });
    const QString refusal = fourDigits ? QString()
                                       : inputMessages::notExactlyDigits(I18Manager::getString("frm_pincode"),
                                                                         pin, settingsTabPager::pinLength);
    // "1234" stores 1, 2, 3, 4. A refused PIN stores 0 in all four fields, and each field carries
    // the same refusal and context.
    for (int p = 0; p < settingsTabPager::pinLength; ++p) {
        FieldValue& digit = settings[pinDigit1 + static_cast<size_t>(p)];
        digit.number = fourDigits ? static_cast<quint32>(pin.at(p).unicode() - '0') : 0;
        digit.context = typed;
        digit.refusal = refusal;
    }
}

// Fills every SettingsField from the settings screen: the device name as text, volumes through
// storedVolume, flags through flagOf, times as hour and minute numbers, and the PIN through
// storePin.
FieldValues settingsFromScreen() {
    using namespace settingsTabPager;
    FieldValues settings(settingsFieldCount);
    settings[deviceName].text = getDeviceName();
    settings[volumeDay] = storedVolume(buzzerVolumeDay, volumeDay);
    settings[volumeNight] = storedVolume(buzzerVolumeNight, volumeNight);
    settings[vibrationDay].number = flagOf(getVibrationDay());
    settings[vibrationNight].number = flagOf(getVibrationnNight());
    settings[dayNight].number = flagOf(getDayNight());
    settings[dayHour].number = static_cast<quint32>(initialTimeDay().hour());
    settings[dayMinute].number = static_cast<quint32>(initialTimeDay().minute());
    settings[nightHour].number = static_cast<quint32>(initialTimeNight().hour());
    settings[nightMinute].number = static_cast<quint32>(initialTimeNight().minute());
    storePin(settings, getPINCode());
    settings[changeVolumeBuzzer].number = flagOf(getChangeVolumeBuzzer());
    settings[changeVibrationIntensity].number = flagOf(getChangeVibrationIntensity());
    settings[learnAndDeleteTransmitters].number = flagOf(getLearnAndDeleteTransmitters());
    settings[pagerShutDown].number = flagOf(getPagerShutDown());
    return settings;
}

// Entries and names 0..n-1 from rows 0..n-1 (n = the pager's count).
ScreenValues transmitterValues() {
    // Follows the count left by the last decode, clamped to 0..128. Each row adds an entry region
    // and a name region, both tagged i + 1.
    const int count = std::clamp(transmitterRecords::pagerTransmitterCount, 0, entryCount);
    ScreenValues regions;
    for (int i = 0; i < count; ++i) {
        const TabRowRec& row = transmittersTab::tabRow(i);
        FieldValues name(1);
        name[0].text = row.nameController.text();
        regions.push_back({entryStart(i), &entryFields(), entryFromRow(row), i + 1});
        regions.push_back({nameStart(i), &nameFields(), std::move(name), i + 1});
    }
    return regions;
}

// The menu texts in the program's language, written on every save.
ScreenValues menuValues() {
    ScreenValues regions;
    for (int line = 0; line < menuLineCount; ++line) {
        FieldValues text(1);
        text[0].text = I18Manager::getString(menuLineKey(line));
        regions.push_back({menuStart + line * menuLineSize, &menuLineFields(), std::move(text), 0, true});
    }
    return regions;
}

// Space-separated lowercase hex pairs, for example "0a ff 03".
QString hexDump(const QByteArray& image) {
    return QString::fromLatin1(image.toHex(' '));
}

} // namespace

// Reads characters 2 and 3. "AB32…" gives 32 and "AB28…" gives 128. "AB12…" gives nothing, and so
// does a serial shorter than four characters, because mid() then yields fewer than two characters
// and read stays 0.
std::optional<int> pagerCountOf(const QString& serialNumber) {
    const QString digits = serialNumber.mid(2, 2);
    const bool twoDigits = digits.size() == 2 && std::all_of(digits.begin(), digits.end(),
                                                             [](QChar c) { return c >= '0' && c <= '9'; });
    const int read = twoDigits ? digits.toInt() : 0;
    const int count = read == 28 ? 128 : read;
    if (std::find(pagerCounts.begin(), pagerCounts.end(), count) == pagerCounts.end()) {
        return std::nullopt;
    }
    return count;
}

// The same lookup, but a serial with no count falls back to 16 and logs a line instead of failing.
int pagerCountFromSerial(const QString& serialNumber) {
    const std::optional<int> count = pagerCountOf(serialNumber);
    if (!count) {
        console::printLine(
            QString("The serial number \"%1\" gives no transmitter count; 16 are shown").arg(serialNumber));
        return pagerCounts.front();
    }
    return *count;
}

// Each entry and name is checked before it is read, so a short image throws CodecError instead of
// reading past its end. The ID becomes lowercase hex without leading zeros: 0x00AB12 gives "ab12".
TransmitterList pagerTransmitters(const QByteArray& image, int count) {
    TransmitterList records;
    for (int i = 0; i < std::clamp(count, 0, entryCount); ++i) {
        requireFields(image, entryStart(i), entryFields());
        requireFields(image, nameStart(i), nameFields());
        const FieldValues entry = readFields(image, entryStart(i), entryFields());
        Transmitter record;
        record.wiId = QString::number(entry[entryWiId].number, 16);
        record.type = numberAt(entry, entryType);
        record.name = readFields(image, nameStart(i), nameFields())[0].text;
        records.push_back(record);
    }
    return records;
}

// Only records 0..count-1 are overwritten. The switch to the records and the stale mark on the
// rows come after every record is in place.
void displayPagerWiProgramming(const QByteArray& image, int count) {
    TransmitterList& records = transmitterRecords::listTransmitters();
    const TransmitterList decoded = pagerTransmitters(image, count);
    for (size_t i = 0; i < decoded.size(); ++i) {
        const Transmitter& record = decoded[i];
        console::printLine("ulWIid val:" + record.wiId);
        console::printLine("uchInputName:" + record.name);
        records[i] = record;
    }
    transmittersTab::useDecodedTransmitters();
    markRowsStale();
}

// Starts as four spaces and stops at the first byte above 9. The bytes 1, 2, 0xFF, 3 give "12  ":
// a digit after that byte is not shown.
QString convertToNbrString(const QByteArray& image) {
    const FieldValues settings = readFields(image, 0, settingsFields());
    QString pin(settingsTabPager::pinLength, ' ');
    for (int p = 0; p < settingsTabPager::pinLength; ++p) {
        const quint32 digit = settings[pinDigit1 + static_cast<size_t>(p)].number;
        if (digit > 9) {
            break;
        }
        pin[p] = QChar('0' + static_cast<int>(digit));
    }
    return pin;
}

// requireImage runs first, so an image missing a field leaves every value untouched. Hours and
// minutes go to setTimeDay and setTimeNight as stored.
void decodePagerImage(const QByteArray& image, const DeviceFacts& device) {
    using namespace settingsTabPager;
    requireImage(image);
    const FieldValues settings = readFields(image, 0, settingsFields());
    console::printLine("Version: " + device.serialNumber);
    // The count goes both to the tab and to pagerTransmitterCount, which the next encode and save
    // trace read to know how many rows to write.
    const int count = pagerCountFromSerial(device.serialNumber);
    transmittersTab::setNumberOfTransmitters(count);
    console::printLine("Pager Version: " + device.serialNumber.mid(2, 2));
    transmitterRecords::pagerTransmitterCount = count;
    displayPagerWiProgramming(image, count);

    const QString name = settings[deviceName].text;
    setDeviceName(name);
    buzzerVolumeDay = clampedVolume(settings[volumeDay].number);
    buzzerVolumeNight = clampedVolume(settings[volumeNight].number);
    _vibrationDay = choiceOf(settings, vibrationDay, VibrationDay::on, VibrationDay::off);
    _vibrationNight = choiceOf(settings, vibrationNight, VibrationNight::on, VibrationNight::off);
    _dayNight = choiceOf(settings, dayNight, DayNight::on, DayNight::off);
    _changeVolumeBuzzer =
        choiceOf(settings, changeVolumeBuzzer, ChangeVolumeBuzzer::yes, ChangeVolumeBuzzer::no);
    _changeVibrationIntensity = choiceOf(settings, changeVibrationIntensity, ChangeVibrationIntensity::yes,
                                         ChangeVibrationIntensity::no);
    _learnAndDeleteTransmitters = choiceOf(settings, learnAndDeleteTransmitters,
                                           LearnAndDeleteTransmitters::yes, LearnAndDeleteTransmitters::no);
    _pagerShutDown = choiceOf(settings, pagerShutDown, PagerShutDown::yes, PagerShutDown::no);
    setTimeDay(numberAt(settings, dayHour), numberAt(settings, dayMinute));
    setTimeNight(numberAt(settings, nightHour), numberAt(settings, nightMinute));
    const QString pin = convertToNbrString(image);
    console::printLine("Pin code:" + pin);
    setPINCode(pin);
    mainModule::deviceNameController.setText(name);
    console::printLine("Device name: " + name);
}

// The settings region sits at offset 0 because settingsFields holds absolute offsets.
ScreenValues pagerScreenValues() {
    ScreenValues regions = transmitterValues();
    regions.push_back({0, &settingsFields(), settingsFromScreen()});
    return regions;
}

// Writes only the transmitter regions; settings and menu bytes stay as they are.
QByteArray encodePagerTransmitters(QByteArray image) {
    imageEdit::writeScreenValues(image, transmitterValues());
    return image;
}

// The menu regions go after the screen values; the whole image is checked before anything is
// written.
QByteArray encodePagerImage(QByteArray image) {
    requireImage(image);
    ScreenValues regions = pagerScreenValues();
    for (ScreenRegion& menu : menuValues()) {
        regions.push_back(std::move(menu));
    }
    imageEdit::writeScreenValues(image, regions);
    return image;
}

// Prints each ID and type as decimal numbers, so the ID 0xAB12 prints as 43794.
void tracePagerSave(const QByteArray& image) {
    const int count = std::clamp(transmitterRecords::pagerTransmitterCount, 0, entryCount);
    for (int i = 0; i < count; ++i) {
        const FieldValues entry = readFields(image, entryStart(i), entryFields());
        console::printLine(
            QString("Row %1: %2 %3").arg(i + 1).arg(entry[entryWiId].number).arg(entry[entryType].number));
    }
    console::printLine(hexDump(image));
}

// offset is the line's start, as menuLineFields' single field has offset 0. The text is zero
// padded to menuLineSize.
void readPagerMenuItem(QByteArray& image, const QString& key, int offset) {
    FieldValues text(1);
    text[0].text = I18Manager::getString(key);
    writeFields(image, offset, menuLineFields(), text);
}

// menuFields carries absolute offsets, so reading starts at 0 and gives the 38 lines in order.
QStringList pagerMenuTexts(const QByteArray& image) {
    QStringList texts;
    for (const FieldValue& value : readFields(image, 0, menuFields())) {
        texts << value.text;
    }
    return texts;
}
