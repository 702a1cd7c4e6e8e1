#pragma once

#include <QString>
#include <vector>

// One transmitter slot between the image and the editor rows. Relays are the relay choice's
// number plus one (0 = none); the other numbers are those of the choice maps; a text that is
// not a key of its map gives -1.
struct Transmitter {
    QString wiId; // hexadecimal text; "0" for a free slot
    int rssi = 0; // signal strength of the last learn (pagers); not in the image
    int type = 0;
    int zone = 0;
    int lowBattery = 0; // 1 when the transmitter reported a low battery
    int relay1 = 0;
    int relay2 = 0;
    int relay3 = 0;
    int alarmType1 = 0;
    int alarmType2 = 0;
    int alarmType3 = 0;
    int notification1 = 0;
    int notification2 = 0;
    int notification3 = 0;
    int alarmTime1 = 0; // seconds
    int alarmTime2 = 0;
    int alarmTime3 = 0;
    int extraLines = 0; // alarm lines in use beyond the first: 0..2
    QString name;       // as stored, with its padding

    bool operator==(const Transmitter& other) const;
};

// The fields of alarm line 0, 1 or 2 of a record.
struct TransmitterLine {
    int& relay;
    int& alarmType;
    int& notification;
    int& alarmTime;
};
TransmitterLine transmitterLine(Transmitter& record, int line);

inline constexpr int alarmLineCount = 3;
// A stored relay 1..3 puts its alarm line in use; 0 (or any other number) leaves it unused,
// in its place between the lines around it.
inline constexpr bool relayInUse(int relay) {
    return relay >= 1 && relay <= 3;
}
// The notification number of an alarm line that has no alarm time (its time reads as 0).
inline constexpr int notificationWithoutTime = 1;
inline constexpr int transmitterListSize = 128;
// The bytes of UTF-8 a device stores of a transmitter's name (receivers and pagers alike).
inline constexpr int transmitterNameBytes = 20;
// A stored name without the spaces that pad it to its field.
QString withoutPadding(QString name);

using TransmitterList = std::vector<Transmitter>;

namespace transmitterRecords {
// The 128 records; slot i of the image and row i of the editor belong to record i.
TransmitterList& listTransmitters();
// Number of transmitters of the connected pager; the logbook tells transmitter events by it.
extern int pagerTransmitterCount;
} // namespace transmitterRecords

namespace transmittersTab {

// The records the editor, the dialog and the report read: a list of its own until the first
// decoding, then the very list listTransmitters().
TransmitterList& currentTransmitters();
// Makes currentTransmitters() denote listTransmitters() (every decoding calls it).
void useDecodedTransmitters();

// Number of transmitter slots of the connected pager; receivers keep what it holds (16 at start).
extern int transmitterCount;
void setNumberOfTransmitters(int count);

} // namespace transmittersTab
