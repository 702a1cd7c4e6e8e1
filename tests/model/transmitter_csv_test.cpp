/*
 * Checks writing the shown device's transmitter table to CSV and reading it back: one line per
 * transmitter slot after a header of column titles, with choices written as texts of the current
 * language and read back as those texts or as numbers. An import is all or nothing; any fault
 * throws CsvImportError naming line, column and title, and leaves both the records in
 * currentTransmitters and the rows as they were. A good import fills the records and the rows, and
 * encoding the connection's programData then gives the stored slot bytes. Receivers take 17
 * columns with three alarm lines, pagers four, repeaters none.
 */
#include "core/app_error.h"
#include "core/csv_text.h"
#include "device/screen_connection.h"
#include "image/pager_codec.h"
#include "image/receiver_codec.h"
#include "link/connection.h"
#include "model/row_editing.h"
#include "model/transmitter_csv.h"
#include "model/transmitter_table.h"
#include "pager_fixture.h"
#include "receiver_fixture.h"

#include <gtest/gtest.h>

using namespace transmittersTab;

// Readable failures.
void PrintTo(const Transmitter& r, std::ostream* out) {
    *out << "{" << r.name.toStdString() << " id " << r.wiId.toStdString() << " type " << r.type << " zone "
         << r.zone << " lines " << r.extraLines;
    // Each alarm line prints its relay, alarm type, notification and alarm time.
    for (int line = 0; line < alarmLineCount; ++line) {
        // transmitterLine takes a non-const Transmitter; the line is only read here.
        const TransmitterLine l = transmitterLine(const_cast<Transmitter&>(r), line);
        *out << " [" << l.relay << " " << l.alarmType << " " << l.notification << " " << l.alarmTime << "]";
    }
    *out << "}";
}

namespace {

// The device on the screens, as the window and vexo-cli name it.
ListedDevice shown() {
    // The same device value is passed to every export and import below.
    return screensDevice(screenConnection().currentDeviceType, screenConnection().serialNumber);
}

// Seventeen short titles: number, name, ID, type, zone and four columns for each of three alarm
// lines; imports accept them although the export writes longer titles.
const QByteArray receiverHeader = "No.,Name,Wireless ID,Type,Zone,R1,A1,N1,T1,R2,A2,N2,T2,R3,A3,N3,T3\r\n";

// A receiver with a transmitter in slot 3 that uses two alarm lines.
void decodeSampleReceiver() {
    fixture::loadEnglish();
    QByteArray image = fixture::receiverImage();
    fixture::Slot slot;
    slot.name = "Bed 4";
    slot.wiId = 0x123456;
    slot.zone = 1;
    slot.type = 14;
    slot.lines = {2, 1, 0, 30, 3, 0, 1, 45, 0, 0, 0, 0};
    // Slot 3 is transmitter number 4 in the file.
    fixture::putSlot(image, 3, slot);
    fixture::decodeReceiver(image);
    // The export reads the rows, so they are filled from the decoded records first.
    ensureRowsFilled();
}

QStringList csvLines(const QByteArray& csv) {
    // Every line ends in CRLF, so the split leaves an empty last piece, which is dropped.
    QStringList lines = QString::fromUtf8(csv).split("\r\n");
    lines.removeLast();
    return lines;
}

} // namespace

TEST(TransmitterCsv, ReceiverExportImportGivesTheSameRowsAndTheSameImage) {
    decodeSampleReceiver();
    const QByteArray exported = exportTransmitterCsv(shown());
    const QStringList lines = csvLines(exported);
    // The header and one line for each of the 16 receiver slots.
    ASSERT_EQ(lines.size(), 17);
    EXPECT_EQ(
        lines[0].toStdString(),
        "No.,Name,Wireless ID,Type,Zone,"
        "\"Relay / buzzer, alarm line 1\",\"Alarm type, alarm line 1\",\"Notification, alarm line 1\","
        "\"Alarm time (s), alarm line 1\",\"Relay / buzzer, alarm line 2\",\"Alarm type, alarm line 2\","
        "\"Notification, alarm line 2\",\"Alarm time (s), alarm line 2\",\"Relay / buzzer, alarm line 3\","
        "\"Alarm type, alarm line 3\",\"Notification, alarm line 3\",\"Alarm time (s), alarm line 3\"");
    EXPECT_EQ(lines[4].toStdString(),
              "4,Bed 4,123456,Bed/chair sensor,Man down,Relay 2,Restore message,Alarm time,30,"
              "Buzzer,Alarm message,Continuous,,,Alarm message,Alarm time,0")
        << "padding dropped; line 3 not in use has no relay; a continuous line no time";
    // Slot bytes before the round trip, compared after it.
    const QByteArray before = encodeReceiverSlots(screenConnection().programData);

    clearAllRows();
    // Import returns the number of transmitter lines taken, all 16 here.
    EXPECT_EQ(importTransmitterCsv(shown(), exported), 16);
    EXPECT_EQ(exportTransmitterCsv(shown()), exported);
    EXPECT_EQ(encodeReceiverSlots(screenConnection().programData), before);
    EXPECT_EQ(tabRow(3).learnState, BntLearnEnum::EREASE) << "a slot with an ID offers erasing";
}

TEST(TransmitterCsv, PagerExportImportGivesTheSameRowsAndTheSameImage) {
    fixture::loadEnglish();
    fixture::decodePager(fixture::pagerImage());
    const QByteArray exported = exportTransmitterCsv(shown());
    const QStringList lines = csvLines(exported);
    ASSERT_EQ(lines.size(), transmitterCount + 1);
    EXPECT_EQ(lines[0].toStdString(), "No.,Name,Wireless ID,Type");
    EXPECT_EQ(lines[1].toStdString(), "1,Room 3 call,1A2B3C,Pendant");
    EXPECT_EQ(lines.last().toStdString(), QString("%1,,0,Pendant").arg(transmitterCount).toStdString())
        << "a free slot";
    const QByteArray before = encodePagerTransmitters(screenConnection().programData);

    clearAllRows();
    EXPECT_EQ(importTransmitterCsv(shown(), exported), transmitterCount);
    EXPECT_EQ(exportTransmitterCsv(shown()), exported);
    EXPECT_EQ(encodePagerTransmitters(screenConnection().programData), before);
}

TEST(TransmitterCsv, TakesAFileAsASpreadsheetSavesIt) {
    decodeSampleReceiver();
    const TransmitterList before = currentTransmitters();
    // Byte-order mark, LF line ends, a quoted comma, a quoted line break, doubled quotes, choices
    // in another letter case and as numbers, lines 2 and 3 left empty.
    const QByteArray csv = "\xEF\xBB\xBF" + QByteArray(receiverHeader).replace("\r\n", "\n") +
                           "2,\"Bed, left\",ab12,pull cord,STANDARD,relay 2,1,alarm time,15,,,,,,,,\n"
                           "\n"
                           "6,\"Room 12\nbed \"\"B\"\"\", 00FF ,14,2,3,0,1,,1,1,0,20,,,,\n";
    // Two transmitter lines are taken; the blank line counts for nothing.
    EXPECT_EQ(importTransmitterCsv(shown(), csv), 2);

    const Transmitter& second = currentTransmitters()[1];
    EXPECT_EQ(second.name, "Bed, left");
    // IDs are upper-cased; type, zone and relay texts match in any letter case.
    EXPECT_EQ(second.wiId, "AB12");
    EXPECT_EQ(second.type, 3);
    EXPECT_EQ(second.zone, 0);
    EXPECT_EQ(second.relay1, 2);
    EXPECT_EQ(second.alarmType1, 1);
    EXPECT_EQ(second.alarmTime1, 15);
    EXPECT_EQ(second.extraLines, 0);
    const Transmitter& sixth = currentTransmitters()[5];
    EXPECT_EQ(sixth.name, "Room 12\nbed \"B\"");
    // Surrounding spaces and leading zeros of the ID are dropped.
    EXPECT_EQ(sixth.wiId, "FF");
    EXPECT_EQ(sixth.type, 14);
    EXPECT_EQ(sixth.zone, 2);
    EXPECT_EQ(sixth.relay1, 3);
    EXPECT_EQ(sixth.notification1, 1);
    // An empty time cell reads as 0.
    EXPECT_EQ(sixth.alarmTime1, 0);
    EXPECT_EQ(sixth.relay2, 1);
    EXPECT_EQ(sixth.alarmTime2, 20);
    EXPECT_EQ(sixth.extraLines, 1);

    // The rows show it, and a save stores it, the second line's own alarm time included.
    EXPECT_EQ(tabRow(5).nameController.text(), "Room 12\nbed \"B\"");
    EXPECT_EQ(tabRow(5).typeController.text(), fixture::text("frm_pager_menu_line34"));
    EXPECT_EQ(tabRow(5).alarmTimeController2.text(), "20");
    const QByteArray stored = encodeReceiverSlots(screenConnection().programData);
    const int s = 5 * fixture::slotSize;
    // Row 6 starts at index 5 times the slot size; the name fills 20 bytes padded with spaces.
    EXPECT_EQ(stored.mid(s, 20), QByteArray("Room 12\nbed \"B\"").leftJustified(20, ' '));
    EXPECT_EQ(fixture::byteAt(stored, s + 22), 0xFF);
    EXPECT_EQ(fixture::byteAt(stored, s + 30), 1) << "relay of line 2";
    EXPECT_EQ(fixture::byteAt(stored, s + 33), 20) << "alarm time of line 2";

    // Rows absent from the file keep their records, the sample slot at index 3 included.
    for (size_t i : {0U, 2U, 3U, 4U, 6U, 15U}) {
        EXPECT_EQ(currentTransmitters()[i], before[i]) << "row " << i + 1 << " was not named";
    }
}

TEST(TransmitterCsv, NamesASpreadsheetWouldRunAsFormulasAreWrittenAsTextAndReadBack) {
    fixture::loadEnglish();
    fixture::decodePager(fixture::pagerImage());
    ensureRowsFilled();
    const QString names[] = {"=HYPERLINK(\"x\")", "+49 desk", "-Lift",  "@home",
                             "'=quoted",          "''",       "'plain", "A=B"};
    // A name starting with =, +, - or @ gets a leading apostrophe, and so does one starting with
    // an apostrophe the reader would otherwise strip: '=quoted and '' gain one, 'plain does not.
    // The first cell is also quoted with its quotes doubled, and A=B is left alone since = is not
    // first.
    const QString cells[] = {
        "\"'=HYPERLINK(\"\"x\"\")\"", "'+49 desk", "'-Lift", "'@home", "''=quoted", "'''", "'plain", "A=B"};
    for (int i = 0; i < 8; ++i) {
        tabRow(i).nameController.setText(names[i]);
    }
    const QStringList lines = csvLines(exportTransmitterCsv(shown()));
    for (int i = 0; i < 8; ++i) {
        // Takes the fields from the name up to the third from last, so the name column comes out
        // whole.
        EXPECT_EQ(lines[i + 1].section(',', 1, -3).toStdString(), cells[i].toStdString());
    }
    clearAllRows();
    // Reading back drops the added apostrophe and gives every name exactly as it was set.
    importTransmitterCsv(shown(),
                         QString("No.,Name,Wireless ID,Type\r\n" + lines.mid(1, 8).join("\r\n")).toUtf8());
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(currentTransmitters()[static_cast<size_t>(i)].name.toStdString(), names[i].toStdString());
    }
}

TEST(TransmitterCsv, TakesAFileSeparatedBySemicolons) {
    fixture::loadEnglish();
    fixture::decodePager(fixture::pagerImage());
    // The separator is taken from the file, a semicolon inside quotes stays in the name, and
    // header titles in another language are accepted.
    EXPECT_EQ(importTransmitterCsv(shown(), "Nr.;Name;Funk-ID;Typ\r\n4;\"Flur; links\";abc;3\r\n"), 1);
    EXPECT_EQ(currentTransmitters()[3].name, "Flur; links");
    EXPECT_EQ(currentTransmitters()[3].wiId, "ABC");
    EXPECT_EQ(currentTransmitters()[3].type, 3);
}

TEST(TransmitterCsv, EveryFaultNamesItsPlaceAndChangesNothing) {
    const QByteArray good = "2,Good,1,Pendant,Standard,Relay 1,Alarm message,Alarm time,5,,,,,,,,\r\n";
    struct Case {
        const char* what;
        QByteArray rows; // after the header and the good row (line 2)
        QString place;
    };
    const Case cases[] = {
        {"ID not hexadecimal", "3,X,12G4,Pendant,Standard,Relay 1,0,0,0,,,,,,,,",
         "Line 3, column 3 (Wireless ID): "},
        {"ID beyond 24 bits", "3,X,1000000,Pendant,Standard,Relay 1,0,0,0,,,,,,,,",
         "Line 3, column 3 (Wireless ID): \"1000000\" is not a wireless ID from 0 to FFFFFF."},
        {"negative ID", "3,X,-1,Pendant,Standard,Relay 1,0,0,0,,,,,,,,",
         "Line 3, column 3 (Wireless ID): \"-1\" is not a wireless ID from 0 to FFFFFF."},
        {"unknown type", "3,X,1,Rocket,Standard,Relay 1,0,0,0,,,,,,,,",
         "Line 3, column 4 (Type): \"Rocket\""},
        {"type number not in the list", "3,X,1,9,Standard,Relay 1,0,0,0,,,,,,,,",
         "Line 3, column 4 (Type): "},
        {"unknown zone", "3,X,1,Pendant,Garden,Relay 1,0,0,0,,,,,,,,", "Line 3, column 5 (Zone): "},
        {"unknown relay", "3,X,1,Pendant,0,Relay 9,0,0,0,,,,,,,,",
         "Line 3, column 6 (Relay / buzzer, alarm line 1): "},
        {"relay number 0", "3,X,1,Pendant,0,0,0,0,0,,,,,,,,",
         "Line 3, column 6 (Relay / buzzer, alarm line 1): "},
        {"unknown alarm type", "3,X,1,Pendant,0,1,Siren,0,0,,,,,,,,",
         "Line 3, column 7 (Alarm type, alarm line 1): "},
        {"alarm time above 255", "3,X,1,Pendant,0,1,0,0,256,,,,,,,,",
         "Line 3, column 9 (Alarm time (s), alarm line 1): "},
        {"alarm time not a number", "3,X,1,Pendant,0,1,0,0,12s,,,,,,,,",
         "Line 3, column 9 (Alarm time (s), alarm line 1): "},
        {"used line empty choice", "3,X,1,Pendant,0,1,0,0,0,2,,0,0,,,,",
         "Line 3, column 11 (Alarm type, alarm line 2): "},
        {"line 2 repeats line 1", "3,X,1,Pendant,0,1,0,0,0,1,0,0,9,,,,",
         "Line 3, column 10 (Relay / buzzer, alarm line 2): "},
        {"row beyond the device", "17,X,1,Pendant,0,1,0,0,0,,,,,,,,",
         "Line 3, column 1 (No.): \"17\" is not a transmitter number from 1 to 16"},
        {"row number not a number", "three,X,1,Pendant,0,1,0,0,0,,,,,,,,", "Line 3, column 1 (No.): "},
        {"row named twice", "2,X,1,Pendant,0,1,0,0,0,,,,,,,,",
         "Line 3, column 1 (No.): transmitter 2 is already given in line 2"},
        {"name too long", "3,Twenty-one characters,1,Pendant,0,1,0,0,0,,,,,,,,",
         "Line 3, column 2 (Name): the name takes 21 bytes"},
        {"name too long in UTF-8",
         "3,K\xC3\xBC"
         "che K\xC3\xBC"
         "che K\xC3\xBC"
         "che K\xC3\xBC,1,Pendant,0,1,0,0,0,,,,,,,,",
         "Line 3, column 2 (Name): the name takes 24 bytes"},
        {"name holds NUL", QByteArray("3,A\0B,1,Pendant,0,1,0,0,0,,,,,,,,", 34),
         "Line 3, column 2 (Name) holds the character NUL"},
        {"too few columns", "3,X,1,Pendant", "Line 3: 17 columns expected, 4 found."},
        {"too many columns", "3,X,1,Pendant,0,1,0,0,0,,,,,,,,,", "Line 3: 17 columns expected, 18 found."},
        {"unclosed quote", "3,\"X,1,Pendant,0,1,0,0,0,,,,,,,,", "Line 3, column 2 (Name): the quoted field"},
        {"not UTF-8", "3,\xFF,1,Pendant,0,1,0,0,0,,,,,,,,", "Line 3, column 2 (Name): the text is not UTF-8"},
        {"ten megabytes of commas", "3" + QByteArray(10 * 1024 * 1024, ','),
         "Line 3, column 65536: the line is longer than 64 KiB"},
        {"a name of 70,000 bytes", "3,\"" + QByteArray(70000, 'x') + "\",1,Pendant,0,1,0,0,0,,,,,,,,",
         "Line 3, column 2 (Name): the line is longer than 64 KiB"},
    };
    decodeSampleReceiver();
    const TransmitterList records = currentTransmitters();
    const TransmitterList rows = recordsFromRows();
    // Messages are read as UTF-8 and matched by their start only; after each refusal the records
    // and the rows read back from the tab must match the copies taken before, so no part of a bad
    // file may land.
    const auto expectRefused = [&](const QByteArray& csv, const QString& place, const char* what) {
        try {
            importTransmitterCsv(shown(), csv);
            ADD_FAILURE() << "accepted: " << what;
        } catch (const CsvImportError& error) {
            EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith(place)) << what << ": " << error.what();
        }
        EXPECT_EQ(currentTransmitters(), records) << what;
        EXPECT_EQ(recordsFromRows(), rows) << what;
    };
    for (const Case& c : cases) {
        expectRefused(receiverHeader + good + c.rows + "\r\n", c.place, c.what);
    }
    expectRefused(good + good, "Line 1, column 1 (No.): the file must begin with a row of column titles",
                  "no header");
    expectRefused("", "Line 1: the file must begin", "empty file");
    expectRefused("No.,Name\r\n", "Line 1: 17 columns expected, 2 found.", "header of a pager file");
}

TEST(TransmitterCsv, ChoicesAreTheCurrentLanguagesTextsOrNumbers) {
    decodeSampleReceiver();
    I18Manager().readFileContent("DEUTSCH");
    // Rebuilds the choice lists in German, so from here the German texts are the ones accepted.
    initializeData();
    const QByteArray csv = receiverHeader + "1,Flur,A1,Zugtaster,24 Stunden,Summer,Ruhemeldung,Dauerhaft,,"
                                            "1,0,0,7,,,,\r\n";
    importTransmitterCsv(shown(), csv);
    const Transmitter& first = currentTransmitters()[0];
    EXPECT_EQ(first.type, 3);
    EXPECT_EQ(first.zone, 2);
    EXPECT_EQ(first.relay1, 3);
    EXPECT_EQ(first.alarmType1, 1);
    EXPECT_EQ(first.notification1, 1);
    EXPECT_EQ(first.relay2, 1);
    EXPECT_EQ(first.alarmTime2, 7);
    EXPECT_EQ(tabRow(0).relayController1.text(), "Summer");

    EXPECT_TRUE(csvLines(exportTransmitterCsv(shown()))[1].startsWith(
        "1,Flur,A1,Zugtaster,24 Stunden,Summer,Ruhemeldung,Dauerhaft,,Relais 1,Alarmmeldung,Alarmzeit,7,"));
    try {
        // An English type text is refused while German is loaded, with the message in German.
        importTransmitterCsv(shown(), receiverHeader + "1,Flur,A1,Pull cord,0,1,0,0,0,,,,,,,,\r\n");
        ADD_FAILURE() << "an English type in German";
    } catch (const CsvImportError& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith("Zeile 2, Spalte 4 (Typ): ")) << error.what();
    }
}

TEST(TransmitterCsv, RepeatersHaveNoTransmitterList) {
    fixture::loadEnglish();
    // A repeater has no transmitter CSV: hasTransmitterCsv is false and both export and import
    // throw AppError.
    screenConnection().currentDeviceType = DeviceType::REPEATER_NEXT_GEN;
    EXPECT_FALSE(hasTransmitterCsv(screenConnection().currentDeviceType));
    EXPECT_THROW(exportTransmitterCsv(shown()), AppError);
    EXPECT_THROW(importTransmitterCsv(shown(), "No.,Name\r\n"), AppError);
}
