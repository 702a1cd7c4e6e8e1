#pragma once

#include "core/text_controller.h"
#include "i18n/i18n_manager.h"

#include <QObject>
#include <QStringList>
#include <memory>
#include <vector>

// State of a row's learn button.
enum class BntLearnEnum { LEARN, WAIT, EREASE, FINISH };

// The entries a choice box offers: keys of one choice map, in map order. Emptied and refilled
// in place, so a box that shows it follows through changed().
class ChoiceList : public QObject {
    Q_OBJECT
public:
    const QStringList& entries() const { return _entries; }
    // All keys of the map, or those whose position is in positions (kept in map order).
    void fill(const TextToNumberMap& map);
    void fillPositions(const TextToNumberMap& map, std::initializer_list<int> positions);
    // Replaces each entry by the key at the same position of after (the same choice in another
    // language); entries that are no key of before stay.
    void translate(const TextToNumberMap& before, const TextToNumberMap& after);

signals:
    void changed();

private:
    QStringList _entries;
};

// Placeholder choices of a row that was never filled from a record (the program's own words).
inline constexpr const char* placeholderType = "Opti scan";
inline constexpr const char* placeholderZone = "Standart";
inline constexpr const char* placeholderRelay = "Relay1";
inline constexpr const char* placeholderAlarmType = "Alarm Notification";
inline constexpr const char* placeholderNotification = "Alarm time";
inline constexpr const char* placeholderNotificationShown = "Alarm time (0 sec.)";

// Everything the editor shows of one transmitter. The selected values (typeValue ...) are what
// the dialog's boxes select and what the records take; the text holders of the same choices
// mirror them for the tab's summary and are what the image encoders read.
struct TabRowRecord {
    explicit TabRowRecord(int position);

    int index;
    ChoiceList typeItems;
    ChoiceList relayItems;
    ChoiceList alarmTypeItems;
    ChoiceList notificationItems;
    ChoiceList zoneItems;
    TextController nameController;
    TextController wiIdController; // upper-case hexadecimal; "0" or "" is a free slot
    bool wiIdEnabled = false;
    TextController rssiController;
    bool rssiEnabled = false;
    TextController typeController{placeholderType};
    TextController zoneController{placeholderZone};
    TextController relayController1{placeholderRelay};
    TextController relayController2{placeholderRelay};
    TextController relayController3{placeholderRelay};
    TextController alarmTypeController1{placeholderAlarmType};
    TextController alarmTypeController2{placeholderAlarmType};
    TextController alarmTypeController3{placeholderAlarmType};
    TextController notificationController1{placeholderNotificationShown};
    TextController notificationController2{placeholderNotificationShown};
    TextController notificationController3{placeholderNotificationShown};
    TextController alarmTimeController1;
    TextController alarmTimeController2;
    TextController alarmTimeController3;
    TextController learnButtonController;
    QString typeValue = placeholderType;
    QString zoneValue = placeholderZone;
    QString relayValue1 = placeholderRelay;
    QString alarmTypeValue1 = placeholderAlarmType;
    QString notificationValue1 = placeholderNotification;
    QString relayValue2 = placeholderRelay;
    QString alarmTypeValue2 = placeholderAlarmType;
    QString notificationValue2 = placeholderNotification;
    QString relayValue3 = placeholderRelay;
    QString alarmTypeValue3 = placeholderAlarmType;
    QString notificationValue3 = placeholderNotification;
    bool lowBattery = false;
    int extraLines = 0;
    BntLearnEnum learnState = BntLearnEnum::LEARN;
    bool learnFromDialog = false;
};

class TabRowRec : public TabRowRecord {
public:
    // Fills the five choice lists from the maps and prints "Dropdown values reload!!!".
    explicit TabRowRec(int position);
    // Refills the five choice lists with every key of their maps.
    void reloadChoiceLists();
};

// Alarm line 0, 1 or 2 of a row: its selected values and text holders.
struct RowLine {
    QString& relayValue;
    TextController& relayController;
    QString& alarmTypeValue;
    TextController& alarmTypeController;
    QString& notificationValue;
    TextController& notificationController;
    TextController& alarmTimeController;
};
RowLine rowLine(TabRowRec& row, int line);

namespace transmittersTab {

inline constexpr int rowCount = 128;
// The 128 rows, row i with index i; created on first use and never replaced.
std::vector<std::unique_ptr<TabRowRec>>& tabRecords();
// Whether the rows exist yet (tabRecords() creates them).
bool tabRecordsCreated();
TabRowRec& tabRow(int index);

} // namespace transmittersTab
