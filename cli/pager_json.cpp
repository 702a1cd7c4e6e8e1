/*
 * Turns the pager's settings and transmitter records, held in shared program state, into one JSON
 * object and applies a JSON edit back onto that same state. The ChoiceSetting objects and the
 * volume and time tables work in both directions: pagerToJson lists them in a fixed order, and
 * applySettings looks each edited key up in them. applyPagerEdit accepts the read-only members
 * (transmitterCount, menu, logbook) only when they equal what decoding would show. encodePagerEdit
 * runs dataToScreen before encoding from the given base.
 */
#include "cli/pager_json.h"

#include "cli/choice_json.h"
#include "cli/cli_command.h"
#include "cli/json_text.h"
#include "cli/transmitter_edit.h"
#include "device/screen_connection.h"
#include "image/logbook.h"
#include "image/pager_codec.h"
#include "image/pager_layout.h"
#include "link/connection.h"
#include "model/choice_maps.h"
#include "model/pager_settings.h"
#include "model/transmitter.h"
#include "model/transmitter_table.h"

#include <QJsonArray>
#include <QRegularExpression>

using namespace settingsTabPager;

namespace {

// Each ChoiceSetting pairs a JSON key with a pointer to a shared setting and with the names its
// values are written as. pagerToJson lists all seven and applyChoices tries all seven, so a new
// one must be added in both places.
const ChoiceSetting<DayNight, 2> dayNightSetting{"dayNight", &_dayNight, {"on", "off"}};
const ChoiceSetting<VibrationDay, 2> vibrationDaySetting{"vibrationDay", &_vibrationDay, {"on", "off"}};
const ChoiceSetting<VibrationNight, 2> vibrationNightSetting{
    "vibrationNight", &_vibrationNight, {"on", "off"}};
const ChoiceSetting<ChangeVolumeBuzzer, 2> changeVolumeSetting{
    "changeVolumeBuzzer", &_changeVolumeBuzzer, {"yes", "no"}};
const ChoiceSetting<ChangeVibrationIntensity, 2> changeVibrationSetting{
    "changeVibrationIntensity", &_changeVibrationIntensity, {"yes", "no"}};
const ChoiceSetting<LearnAndDeleteTransmitters, 2> learnDeleteSetting{
    "learnAndDeleteTransmitters", &_learnAndDeleteTransmitters, {"yes", "no"}};
const ChoiceSetting<PagerShutDown, 2> shutDownSetting{"pagerShutDown", &_pagerShutDown, {"yes", "no"}};

// A volume is held as a double but exchanged as a whole number: applySettings stores a checked
// integer, and pagerToJson truncates with static_cast<int>, so a stored 3.7 would be shown as 3.
struct VolumeSetting {
    const char* key;
    double* value;
};
const std::array<VolumeSetting, 2> volumeSettings{
    {{"buzzerVolumeDay", &buzzerVolumeDay}, {"buzzerVolumeNight", &buzzerVolumeNight}}};

struct TimeSetting {
    const char* key;
    QTime& (*value)();
};
const std::array<TimeSetting, 2> timeSettings{
    {{"dayStart", initialTimeDay}, {"nightStart", initialTimeNight}}};

// Gives the two-digit 24-hour form, so 7:05 in the evening becomes "19:05". timePattern accepts
// exactly this form, so a shown time can be sent back unchanged.
QString timeText(const QTime& time) {
    return time.toString(QStringLiteral("HH:mm"));
}

QString jsonList(const QStringList& texts) {
    QStringList quoted;
    for (const QString& text : texts) {
        quoted << jsonString(text);
    }
    return "[" + quoted.join(',') + "]";
}

// The || chain stops at the first setting that takes the key; false means no choice setting knows
// it, and applySettings then tries the other kinds.
bool applyChoices(const QString& key, const QJsonValue& value) {
    return applyChoice(dayNightSetting, key, value) || applyChoice(vibrationDaySetting, key, value) ||
           applyChoice(vibrationNightSetting, key, value) || applyChoice(changeVolumeSetting, key, value) ||
           applyChoice(changeVibrationSetting, key, value) || applyChoice(learnDeleteSetting, key, value) ||
           applyChoice(shutDownSetting, key, value);
}

// Each key is tried as a choice, then the PIN, then a volume, then a time; anything else is an
// error. Keys are written as the loop reaches them, so when a later key throws, the settings
// already written stay changed.
void applySettings(const QJsonObject& edit) {
    // Takes exactly two digits each, hours 00 to 23 and minutes 00 to 59, so "7:05" and "24:00"
    // are refused. Being static, it is compiled once for all calls.
    static const QRegularExpression timePattern(QStringLiteral("^([01][0-9]|2[0-3]):([0-5][0-9])$"));
    for (auto it = edit.begin(); it != edit.end(); ++it) {
        const QString key = it.key();
        if (applyChoices(key, it.value())) {
            continue;
        }
        if (key == "pin") {
            setPINCode(jsonText(it.value(), "settings", key)); // the encoder refuses what it cannot store
            continue;
        }
        const auto volume = std::find_if(volumeSettings.begin(), volumeSettings.end(),
                                         [&key](const VolumeSetting& s) { return key == s.key; });
        if (volume != volumeSettings.end()) {
            const int value = jsonInteger(it.value(), "settings", key);
            if (value < 0 || value > highestVolume) {
                throw CommandFailure(QString("settings: %1 %2 is outside the range 0 to %3")
                                         .arg(key)
                                         .arg(value)
                                         .arg(highestVolume)
                                         .toStdString());
            }
            *volume->value = value;
            continue;
        }
        const auto time = std::find_if(timeSettings.begin(), timeSettings.end(),
                                       [&key](const TimeSetting& s) { return key == s.key; });
        if (time == timeSettings.end()) {
            throw CommandFailure("settings: unknown key " + key.toStdString());
        }
        const QString text = jsonText(it.value(), "settings", key);
        const QRegularExpressionMatch match = timePattern.match(text);
        if (!match.hasMatch()) {
            throw CommandFailure(
                QString("settings: %1 \"%2\" is not a time HH:MM").arg(key, text).toStdString());
        }
        time->value() = QTime(match.captured(1).toInt(), match.captured(2).toInt());
    }
}

// editedTransmitter is given the edit and the pager's current transmitter count. record is bound
// as a Transmitter&, so the writes below change the record it refers to.
void applyTransmitter(const QJsonObject& edit) {
    const EditedTransmitter edited = editedTransmitter(edit, transmitterRecords::pagerTransmitterCount);
    const QString& owner = edited.owner;
    Transmitter& record = edited.record;
    for (auto it = edit.begin(); it != edit.end(); ++it) {
        const QString key = it.key();
        if (key == "index" || applyTextMember(edited, key, it.value())) {
            continue;
        }
        if (key == "type") {
            const int type = jsonInteger(it.value(), owner, key);
            // Only a changed type is checked against the type list, so a decoded value that the
            // list lacks can still be sent back as shown.
            if (type != record.type) {
                requireChoice(transmittersTab::typeValItems, 0, owner, key, type);
            }
            record.type = type;
        } else {
            throw CommandFailure((owner + ": unknown key " + key).toStdString());
        }
    }
}

// Keys the decode command shows but an edit cannot change: accepted when they hold what is shown.
void requireUnchanged(const QString& key, const QJsonValue& value, const QJsonValue& shown) {
    // Uses QJsonValue equality: the count is compared as a JSON number, and menu and logbook as
    // arrays element by element, so any altered line is refused.
    if (value != shown) {
        throw CommandFailure((key + " cannot be edited").toStdString());
    }
}

// Shared by pagerToJson and applyPagerEdit, so the logbook an edit must echo is built the same way
// as the one decoding printed.
QStringList shownLogbook() {
    return logbookLines(screenConnection().programData, transmitterRecords::pagerTransmitterCount);
}

} // namespace

void showAllPagerEntriesWithoutSerial() {
    if (!screenConnection().serialNumber.trimmed().isEmpty()) {
        return;
    }
    // Both counts are set to entryCount. pagerToJson lists pagerTransmitterCount entries, so this
    // call must come before it for every entry to be shown.
    transmittersTab::setNumberOfTransmitters(pagerLayout::entryCount);
    transmitterRecords::pagerTransmitterCount = pagerLayout::entryCount;
    displayPagerWiProgramming(screenConnection().programData, pagerLayout::entryCount);
}

// OrderedJsonObject keeps insertion order, so settings appear in table order. Settings and
// transmitters are built as JSON text first and inserted with addJson; names lose their padding.
QString pagerToJson() {
    OrderedJsonObject settings;
    settings.add(dayNightSetting.key, choiceName(dayNightSetting))
        .add(vibrationDaySetting.key, choiceName(vibrationDaySetting))
        .add(vibrationNightSetting.key, choiceName(vibrationNightSetting))
        .add(changeVolumeSetting.key, choiceName(changeVolumeSetting))
        .add(changeVibrationSetting.key, choiceName(changeVibrationSetting))
        .add(learnDeleteSetting.key, choiceName(learnDeleteSetting))
        .add(shutDownSetting.key, choiceName(shutDownSetting));
    for (const VolumeSetting& volume : volumeSettings) {
        settings.add(volume.key, static_cast<int>(*volume.value));
    }
    for (const TimeSetting& time : timeSettings) {
        settings.add(time.key, timeText(time.value()));
    }
    settings.add("pin", getPINCode());
    QStringList transmitters;
    for (int i = 0; i < transmitterRecords::pagerTransmitterCount; ++i) {
        const Transmitter& record = transmittersTab::currentTransmitters()[static_cast<size_t>(i)];
        transmitters << OrderedJsonObject()
                            .add("index", i)
                            .add("name", withoutPadding(record.name))
                            .add("wiId", record.wiId)
                            .add("type", record.type)
                            .text();
    }
    return OrderedJsonObject()
        .add("kind", deviceTypeKey(screenConnection().currentDeviceType))
        .add("transmitterCount", transmitterRecords::pagerTransmitterCount)
        .add("deviceName", withoutPadding(getDeviceName()))
        .addJson("settings", settings.text())
        .addJson("transmitters", "[" + transmitters.join(',') + "]")
        .addJson("menu", jsonList(pagerMenuTexts(screenConnection().programData)))
        .addJson("logbook", jsonList(shownLogbook()))
        .text();
}

void applyPagerEdit(const QJsonObject& edit) {
    for (auto it = edit.begin(); it != edit.end(); ++it) {
        const QString key = it.key();
        // Members shared by all device kinds go to applyCommonEditMember, which is given the
        // device-name controller and this file's applySettings; the other keys fall through to the
        // pager-only ones.
        if (applyCommonEditMember(key, it.value(), devNameController(), applySettings)) {
            continue;
        }
        if (key == "transmitterCount") {
            requireUnchanged(key, it.value(), transmitterRecords::pagerTransmitterCount);
        } else if (key == "menu") {
            requireUnchanged(key, it.value(),
                             QJsonArray::fromStringList(pagerMenuTexts(screenConnection().programData)));
        } else if (key == "logbook") {
            requireUnchanged(key, it.value(), QJsonArray::fromStringList(shownLogbook()));
        } else if (key == "transmitters") {
            // A transmitters value that is not an array converts to an empty one and changes
            // nothing. Elements are applied as objects in array order.
            for (const QJsonValue& transmitter : it.value().toArray()) {
                applyTransmitter(transmitter.toObject());
            }
        } else {
            throw CommandFailure("unknown key " + key.toStdString());
        }
    }
}

QByteArray encodePagerEdit(const QByteArray& base) {
    // dataToScreen runs before encodePagerImage builds the result from base.
    dataToScreen();
    return encodePagerImage(base);
}
