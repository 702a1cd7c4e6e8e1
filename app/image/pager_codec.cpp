#include "image/pager_codec.h"

#include "core/console.h"
#include "core/main_state.h"
#include "i18n/i18n_manager.h"
#include "image/pager_layout.h"
#include "model/choice_maps.h"
#include "model/input_error.h"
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

constexpr std::array<int, 4> pagerCounts{16, 32, 64, 128};

int numberAt(const FieldValues& values, size_t field) {
    return static_cast<int>(values[field].number);
}

// Flags store 0 for on/yes and 1 otherwise; any non-zero byte reads as off/no.
template <class Choice> Choice choiceOf(const FieldValues& values, size_t field, Choice zero, Choice other) {
    return values[field].number == 0 ? zero : other;
}

quint32 flagOf(bool set) {
    return set ? 0 : 1;
}

double clampedVolume(quint32 stored) {
    return std::min<quint32>(stored, settingsTabPager::highestVolume);
}

void requireImage(const QByteArray& image) {
    for (int i = 0; i < entryCount; ++i) {
        requireFields(image, entryStart(i), entryFields());
        requireFields(image, nameStart(i), nameFields());
    }
    requireFields(image, 0, settingsFields());
    requireFields(image, 0, menuFields());
}

FieldValues entryFromRow(const TabRowRec& row) {
    FieldValues entry(entryFieldCount);
    if (const auto wiId = rowWirelessId(row)) {
        entry[entryWiId].number = *wiId;
    }
    // A text that is no type stores 0xFF.
    entry[entryType].number = static_cast<quint32>(numberOfChoice(transmittersTab::typeValItems, row.typeController.text()));
    return entry;
}

// A whole number 0..highestVolume; InputError naming the field otherwise.
quint32 storedVolume(double volume, size_t field) {
    const QString name = shownFieldName(settingsFields()[field]);
    if (!(volume == std::floor(volume))) {
        throw InputError(inputMessages::notWholeNumber(name, QString::number(volume)));
    }
    constexpr NumberRange volumes{0, settingsTabPager::highestVolume};
    return static_cast<quint32>(requireInRange(name, static_cast<qint64>(std::clamp(volume, -1e15, 1e15)), volumes));
}

QString withoutTrailingSpaces(QString text) {
    while (text.endsWith(' ')) {
        text.chop(1);
    }
    return text;
}

// A PIN is exactly four digits: a keypad cannot enter a shorter one. The PIN as decoded from
// the base image (which may hold bytes that are no digits, shown as spaces) keeps its bytes.
void storePin(FieldValues& settings, const QString& pin, const QByteArray& base) {
    if (withoutTrailingSpaces(pin) == withoutTrailingSpaces(convertToNbrString(base))) {
        const FieldValues stored = readFields(base, 0, settingsFields());
        for (size_t p = pinDigit1; p <= pinDigit4; ++p) {
            settings[p].number = stored[p].number;
        }
        return;
    }
    const bool fourDigits = pin.size() == settingsTabPager::pinLength &&
                            std::all_of(pin.begin(), pin.end(), [](QChar c) { return c >= '0' && c <= '9'; });
    if (!fourDigits) {
        throw InputError(
            inputMessages::notExactlyDigits(I18Manager::getString("frm_pincode"), pin, settingsTabPager::pinLength));
    }
    for (int p = 0; p < settingsTabPager::pinLength; ++p) {
        settings[pinDigit1 + static_cast<size_t>(p)].number = static_cast<quint32>(pin.at(p).unicode() - '0');
    }
}

QString hexDump(const QByteArray& image) {
    return QString::fromLatin1(image.toHex(' '));
}

} // namespace

int pagerCountFromSerial(const QString& serialNumber) {
    const QString digits = serialNumber.mid(2, 2);
    const bool twoDigits =
        digits.size() == 2 && std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= '0' && c <= '9'; });
    const int read = twoDigits ? digits.toInt() : 0;
    const int count = read == 28 ? 128 : read;
    if (std::find(pagerCounts.begin(), pagerCounts.end(), count) == pagerCounts.end()) {
        console::printLine(QString("The serial number \"%1\" gives no transmitter count; 16 are shown").arg(serialNumber));
        return pagerCounts.front();
    }
    return count;
}

void displayPagerWiProgramming(const QByteArray& image, int count) {
    TransmitterList& records = communication::listTransmitters();
    for (int i = 0; i < count; ++i) {
        const FieldValues entry = readFields(image, entryStart(i), entryFields());
        Transmitter record;
        record.wiId = QString::number(entry[entryWiId].number, 16);
        record.type = numberAt(entry, entryType);
        record.name = readFields(image, nameStart(i), nameFields())[0].text;
        console::printLine("ulWIid val:" + record.wiId);
        console::printLine("uchInputName:" + record.name);
        records[static_cast<size_t>(i)] = record;
    }
    transmittersTab::useDecodedTransmitters();
    markRowsStale();
}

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

void decodePagerImage(const QByteArray& image, const DeviceFacts& device) {
    using namespace settingsTabPager;
    requireImage(image);
    const FieldValues settings = readFields(image, 0, settingsFields());
    console::printLine("Version: " + device.serialNumber);
    const int count = pagerCountFromSerial(device.serialNumber);
    transmittersTab::setNumberOfTransmitters(count);
    console::printLine("Pager Version: " + device.serialNumber.mid(2, 2));
    communication::pagerTransmitterCount = count;
    displayPagerWiProgramming(image, count);

    const QString name = settings[deviceName].text;
    setDeviceName(name);
    buzzerVolumeDay = clampedVolume(settings[volumeDay].number);
    buzzerVolumeNight = clampedVolume(settings[volumeNight].number);
    _vibrationDay = choiceOf(settings, vibrationDay, VibrationDay::on, VibrationDay::off);
    _vibrationNight = choiceOf(settings, vibrationNight, VibrationNight::on, VibrationNight::off);
    _dayNight = choiceOf(settings, dayNight, DayNight::on, DayNight::off);
    _changeVolumeBuzzer = choiceOf(settings, changeVolumeBuzzer, ChangeVolumeBuzzer::yes, ChangeVolumeBuzzer::no);
    _changeVibrationIntensity =
        choiceOf(settings, changeVibrationIntensity, ChangeVibrationIntensity::yes, ChangeVibrationIntensity::no);
    _learnAndDeleteTransmitters = choiceOf(settings, learnAndDeleteTransmitters, LearnAndDeleteTransmitters::yes,
                                           LearnAndDeleteTransmitters::no);
    _pagerShutDown = choiceOf(settings, pagerShutDown, PagerShutDown::yes, PagerShutDown::no);
    setTimeDay(numberAt(settings, dayHour), numberAt(settings, dayMinute));
    setTimeNight(numberAt(settings, nightHour), numberAt(settings, nightMinute));
    const QString pin = convertToNbrString(image);
    console::printLine("Pin code:" + pin);
    setPINCode(pin);
    mainModule::deviceNameController.setText(name);
    console::printLine("Device name: " + name);
}

QByteArray encodePagerTransmitters(QByteArray image) {
    const int count = std::clamp(communication::pagerTransmitterCount, 0, entryCount);
    std::vector<FieldValues> entries;
    for (int i = 0; i < count; ++i) {
        entries.push_back(entryFromRow(transmittersTab::tabRow(i)));
    }
    for (int i = 0; i < count; ++i) {
        const FieldValues& entry = entries[static_cast<size_t>(i)];
        FieldValues name(1);
        name[0].text = transmittersTab::tabRow(i).nameController.text();
        writeFields(image, entryStart(i), entryFields(), entry, i + 1);
        writeFields(image, nameStart(i), nameFields(), name, i + 1);
    }
    return image;
}

QByteArray encodePagerImage(QByteArray image) {
    using namespace settingsTabPager;
    requireImage(image);
    FieldValues settings(settingsFieldCount);
    settings[deviceName].text = getDeviceName();
    settings[volumeDay].number = storedVolume(buzzerVolumeDay, volumeDay);
    settings[volumeNight].number = storedVolume(buzzerVolumeNight, volumeNight);
    settings[vibrationDay].number = flagOf(getVibrationDay());
    settings[vibrationNight].number = flagOf(getVibrationnNight());
    settings[dayNight].number = flagOf(getDayNight());
    settings[dayHour].number = static_cast<quint32>(initialTimeDay().hour());
    settings[dayMinute].number = static_cast<quint32>(initialTimeDay().minute());
    settings[nightHour].number = static_cast<quint32>(initialTimeNight().hour());
    settings[nightMinute].number = static_cast<quint32>(initialTimeNight().minute());
    storePin(settings, getPINCode(), image);
    settings[changeVolumeBuzzer].number = flagOf(getChangeVolumeBuzzer());
    settings[changeVibrationIntensity].number = flagOf(getChangeVibrationIntensity());
    settings[learnAndDeleteTransmitters].number = flagOf(getLearnAndDeleteTransmitters());
    settings[pagerShutDown].number = flagOf(getPagerShutDown());

    image = encodePagerTransmitters(std::move(image));
    writeFields(image, 0, settingsFields(), settings);
    for (int line = 0; line < menuLineCount; ++line) {
        readPagerMenuItem(image, menuLineKey(line), menuFields()[static_cast<size_t>(line)].offset);
    }
    return image;
}

void tracePagerSave(const QByteArray& image) {
    const int count = std::clamp(communication::pagerTransmitterCount, 0, entryCount);
    for (int i = 0; i < count; ++i) {
        const FieldValues entry = readFields(image, entryStart(i), entryFields());
        console::printLine(QString("Row %1: %2 %3").arg(i + 1).arg(entry[entryWiId].number).arg(entry[entryType].number));
    }
    console::printLine(hexDump(image));
}

void readPagerMenuItem(QByteArray& image, const QString& key, int offset) {
    FieldValues text(1);
    text[0].text = I18Manager::getString(key);
    writeFields(image, offset, menuLineFields(), text);
}

QStringList pagerMenuTexts(const QByteArray& image) {
    QStringList texts;
    for (const FieldValue& value : readFields(image, 0, menuFields())) {
        texts << value.text;
    }
    return texts;
}
