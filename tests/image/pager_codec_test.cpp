/*
 * Tests the pager image codec. A pager serial fixes how many transmitter entries count. Decoding
 * fills the transmitter records and the clamped pager settings, and encoding writes the rows and
 * settings back. Each test loads a language, decodes an image through the fixtures, edits rows or
 * settings and encodes, then compares bytes at fixed offsets with the image it started from.
 * Encoding is expected to keep bytes it does not own and to refuse values that cannot be stored
 * with an InputError. A refused value leaves the connection's data and state as they were.
 */
#include "core/main_state.h"
#include "i18n/i18n_manager.h"
#include "image/image_fields.h"
#include "image/pager_codec.h"
#include "model/choice_maps.h"
#include "model/input_messages.h"
#include "model/pager_settings.h"
#include "model/tab_row.h"
#include "model/transmitter.h"
#include "model/transmitter_table.h"
#include "pager_fixture.h"
#include "receiver_fixture.h"
#include "test_support.h"

#include "device/screen_connection.h"
#include "link/connection.h"
#include <QRandomGenerator>
#include <ctime>
#include <gtest/gtest.h>

using namespace settingsTabPager;
using transmittersTab::currentTransmitters;
using transmittersTab::tabRow;

namespace {

// Decodes, fills the rows from the records and encodes without sending.
QByteArray roundTrip(const QByteArray& image, const QString& serial = "PG16A500123") {
    // Follows the window's order: decode into the records, copy the records into the rows with
    // dataToScreen, then encode from what the rows and settings hold.
    fixture::decodePager(image, serial);
    dataToScreen();
    // The result is compared byte for byte with the image passed in, so a round trip passes only
    // if every byte comes back.
    return encodePagerImage(image);
}

// The menu texts of the current language, as the encoder writes them.
void putLanguageMenu(QByteArray& image) {
    // Thirty-eight lines of 20 bytes from offset 3200 end at 3200 + 20 * 38 = 3960, which is where
    // the encoding test expects the kept logbook to start.
    for (int line = 0; line < 38; ++line) {
        // Puts the current language's text for each frm_pager_menu_line key into its 20-byte
        // field, so a prepared image already holds what the encoder writes there.
        readPagerMenuItem(image, QString("frm_pager_menu_line%1").arg(line), 3200 + 20 * line);
    }
}

} // namespace

// Characters two and three of the serial give the count, with "28" read as 128. Any other pair, a
// short serial or an empty one falls back to 16 and prints one console line.
TEST(PagerCodec, TransmitterCountComesFromSerialCharactersTwoAndThree) {
    struct Case {
        const char* serial;
        int count;
        bool complaint;
    };
    const Case cases[] = {
        {"PG16A500123", 16, false}, {"PG32A500123", 32, false},
        {"PN64B600124", 64, false}, {"PN28B600124", 128, false},
        {"PG17A500123", 16, true},  {"PGA5A500123", 16, true},
        {"PG1", 16, true},          {"", 16, true},
        {"PG+6A500123", 16, true},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case, so the console lines counted belong to this serial alone.
        ConsoleCapture console;
        EXPECT_EQ(pagerCountFromSerial(c.serial), c.count) << c.serial;
        EXPECT_EQ(console.lines().size(), c.complaint ? 1 : 0) << c.serial;
    }
}

TEST(PagerCodec, DecodingFillsRecordsUpToTheCountAndTheSettingsClamped) {
    fixture::loadEnglish();
    TemporaryDocuments documents;
    QByteArray image = fixture::pagerImage();
    // Entry 2 gets ID 0x123456 and type 14, and the record is expected to show the ID as six hex
    // digits.
    fixture::putPagerEntry(image, 2, 0x123456, 14);
    // Index 16 is the seventeenth entry, one past the sixteen a PG16 serial allows, so its record
    // must stay empty.
    fixture::putPagerEntry(image, 16, 0xABCDEF, 3); // beyond a 16-transmitter pager
    // Offsets 3168 and 3184 are the day and night volumes: 9 is expected to clamp to 5, while 3
    // passes.
    image[3168] = 9;                                // day volume above 5
    image[3184] = 3;
    // 30:70 at 3180/3181 is expected to clamp to 23:59, while the night time at 3182/3183 reads as
    // 0:00.
    image[3180] = 30; // hour above 23
    image[3181] = 70; // minute above 59
    image[3182] = 0;
    image[3183] = 0;
    image[3169] = 7; // any non-zero flag is off / no
    // A zero flag reads as on/yes, so shutdown at 3174 comes out true below.
    image[3174] = 0;
    // Leading spaces show the difference between the trimmed settings name and the raw
    // 16-character field shown on the home tab.
    fixture::putText(image, 3152, 16, "  Ward pager");
    fixture::decodePager(image);

    EXPECT_EQ(transmittersTab::transmitterCount, 16);
    EXPECT_EQ(transmitterRecords::pagerTransmitterCount, 16);
    EXPECT_EQ(currentTransmitters()[2].wiId, "123456");
    EXPECT_EQ(currentTransmitters()[2].type, 14);
    // Names are 20-byte fields read with their space padding; entry 0 keeps the fixture image's
    // name.
    EXPECT_EQ(currentTransmitters()[0].name, "Room 3 call         ");
    EXPECT_EQ(currentTransmitters()[16].wiId, "") << "records beyond the count keep what they hold";
    EXPECT_EQ(buzzerVolumeDay, 5.0);
    EXPECT_EQ(buzzerVolumeNight, 3.0);
    EXPECT_EQ(initialTimeDay(), QTime(23, 59));
    EXPECT_EQ(initialTimeNight(), QTime(0, 0));
    EXPECT_FALSE(getVibrationDay());
    EXPECT_TRUE(getPagerShutDown());
    EXPECT_EQ(getDeviceName(), "Ward pager");
    EXPECT_EQ(mainModule::deviceNameController.text(), "  Ward pager    ")
        << "the home tab shows it untrimmed";

    // Encoded without edits, the stored 9 and 30 are written back rather than the clamped 5 and
    // 23. A clamped value only reaches the image once the user changes it.
    const QByteArray encoded = encodePagerImage(screenConnection().programData);
    EXPECT_EQ(fixture::byteAt(encoded, 3168), 9) << "a clamped volume the user left alone is kept as stored";
    EXPECT_EQ(fixture::byteAt(encoded, 3180), 30);
    // 4 and 22:59 differ from the clamped 5 and 23:59, so both count as changes and are written.
    buzzerVolumeDay = 4;
    initialTimeDay() = QTime(22, 59);
    const QByteArray edited = encodePagerImage(screenConnection().programData);
    EXPECT_EQ(fixture::byteAt(edited, 3168), 4) << "a changed value is written";
    EXPECT_EQ(fixture::byteAt(edited, 3180), 22);
    // Entries are four bytes each, so bytes 64 to 67 are entry 16, past the count.
    EXPECT_EQ(encoded.mid(64, 4), image.mid(64, 4)) << "entries beyond the count keep their bytes";
}

// A PIN is four digits; a stored PIN that holds other bytes shows up to the first of them and
// goes back untouched unless the user types a new one.
TEST(PagerCodec, APinIsExactlyFourDigitsAndAStoredOneIsKeptUntilChanged) {
    fixture::loadEnglish();
    TemporaryDocuments documents;
    struct Case {
        QByteArray stored;
        QString shown;
    };
    // Each stored byte is one digit. The first byte above 9 ends the shown PIN, which is padded
    // with spaces to four: 01020a04 shows "12  ", and a leading f0 or ff shows only spaces.
    const Case cases[] = {
        {QByteArray::fromHex("01020304"), "1234"}, {QByteArray::fromHex("09000000"), "9000"},
        {QByteArray::fromHex("01020a04"), "12  "}, {QByteArray::fromHex("f0f0f0f0"), "    "},
        {QByteArray::fromHex("ff010203"), "    "},
    };
    for (const Case& c : cases) {
        QByteArray image = fixture::pagerImage();
        // The PIN takes the four bytes from offset 3175.
        image.replace(3175, 4, c.stored);
        fixture::decodePager(image);
        EXPECT_EQ(getPINCode(), c.shown) << c.stored.toHex().toStdString();
        EXPECT_EQ(encodePagerImage(image).mid(3175, 4).toHex(), c.stored.toHex()) << "untouched";
        // Setting the trimmed text that the field shows is expected to count as no change, so a
        // stored PIN that is not four digits survives a save.
        setPINCode(c.shown.trimmed()); // as the field shows it, without the padding
        EXPECT_EQ(encodePagerImage(image).mid(3175, 4).toHex(), c.stored.toHex()) << "shown without padding";
        setPINCode("0000");
        setPINCode(c.shown); // typed again: a change back to the decoded PIN keeps the stored bytes too
        EXPECT_EQ(encodePagerImage(image).mid(3175, 4).toHex(), c.stored.toHex());
        setPINCode("0427");
        // A new PIN is written one digit per byte, so "0427" becomes 00 04 02 07.
        EXPECT_EQ(encodePagerImage(image).mid(3175, 4).toHex(), "00040207");
    }
    QByteArray image = fixture::pagerImage();
    image.replace(3175, 4, QByteArray::fromHex("01020304"));
    fixture::decodePager(image);
    // Empty, too short, too long, letters, inner or trailing spaces and a sign are all expected to
    // make encoding throw.
    for (const char* refused : {"", "1", "12", "123", "12345", "12a4", "1 34", "-1", "123 "}) {
        setPINCode(refused);
        EXPECT_THROW(encodePagerImage(image), InputError) << '"' << refused << '"';
    }
}

TEST(PagerCodec, EncodingWritesRowsUpToTheCountNamesAndMenuPadded) {
    fixture::loadEnglish();
    TemporaryDocuments documents;
    QByteArray image = fixture::pagerImage();
    // Entry 20 lies past this serial's sixteen entries, so its ID bytes at 20 * 4 = 80 and its
    // name at 512 + 20 * 20 = 912 must survive the edits to row 20 below.
    fixture::putPagerEntry(image, 20, 0x010203, 4);
    fixture::decodePager(image);
    dataToScreen();
    // Six hex digits are expected as bytes 12 34 56 at the start of entry 0.
    tabRow(0).wiIdController.setText("123456");
    tabRow(0).nameController.setText("12345678901234567890");
    // An empty ID is expected to write three zero bytes.
    tabRow(1).wiIdController.setText("");
    tabRow(1).nameController.setText("Bed 5");
    tabRow(20).wiIdController.setText("FFFFFF"); // a row beyond the pager's count
    tabRow(20).nameController.setText("Another device");
    const QByteArray encoded = encodePagerImage(image);

    EXPECT_EQ(encoded.mid(0, 3).toHex(), "123456");
    EXPECT_EQ(encoded.mid(4, 3).toHex(), "000000");
    EXPECT_EQ(encoded.mid(512, 20), QByteArray("12345678901234567890"));
    // Transmitter names are padded with spaces, while menu lines are padded with zero bytes.
    EXPECT_EQ(encoded.mid(532, 20), QByteArray("Bed 5").leftJustified(20, ' '));
    EXPECT_EQ(encoded.mid(80, 4), image.mid(80, 4));
    EXPECT_EQ(encoded.mid(512 + 20 * 20, 20), image.mid(512 + 20 * 20, 20));
    // "Settings" is menu line 8 in English: eight characters and twelve zero bytes.
    EXPECT_EQ(encoded.mid(3200 + 20 * 8, 20), QByteArray("Settings") + QByteArray(12, '\0'));
    // Bytes 3072 to 3151 lie between the last name, which ends at 512 + 20 * 128 = 3072, and the
    // device name at 3152.
    EXPECT_EQ(encoded.mid(3072, 80), image.mid(3072, 80)) << "unnamed bytes are kept";
    EXPECT_EQ(encoded.mid(3960), image.mid(3960)) << "the logbook is kept";
}

// Each bad edit must make readPagerProgrammingFromScreen return false, keep programData equal to
// the decoded image, raise exactly one alert and leave the connection disconnected.
TEST(PagerCodec, ValuesThatCannotBeStoredAreRefusedAndNothingIsSent) {
    fixture::loadEnglish();
    TemporaryDocuments documents;
    fixture::AlertLog::install();
    const QByteArray image = fixture::pagerImage();
    struct Case {
        const char* label;
        std::function<void()> edit;
    };
    const Case cases[] = {
        {"ID not hexadecimal", [] { tabRow(3).wiIdController.setText("12G4"); }},
        {"ID above 24 bits", [] { tabRow(3).wiIdController.setText("1000000"); }},
        {"day volume", [] { buzzerVolumeDay = 6; }},
        {"night volume", [] { buzzerVolumeNight = -1; }},
        {"PIN", [] { setPINCode("99999"); }},
    };
    for (const Case& c : cases) {
        // Cleared per case, so the single expected alert belongs to this edit.
        fixture::AlertLog::alerts().clear();
        // Decodes and shows the same image again, so each case starts from the same records and
        // rows.
        fixture::decodePager(image);
        dataToScreen();
        c.edit();
        EXPECT_FALSE(readPagerProgrammingFromScreen()) << c.label;
        EXPECT_EQ(screenConnection().programData, image) << c.label;
        EXPECT_EQ(fixture::AlertLog::alerts().size(), 1) << c.label;
        EXPECT_EQ(screenConnection().currentSerialState, SerialStates::COMSTATE_DISCONNECTED) << c.label;
    }
}

TEST(PagerCodec, DefaultAndRandomImagesComeBackByteForByte) {
    fixture::loadEnglish();
    TemporaryDocuments documents;
    QByteArray image = fixture::pagerImage();
    // The menu must already hold the encoder's texts, because encoding writes those lines.
    putLanguageMenu(image);
    EXPECT_EQ(roundTrip(image).toHex(), image.toHex());
    // Type bytes are drawn only from these eleven codes rather than from all 256 values.
    const quint8 types[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 14, 15};
    for (quint32 seed : {1U, 2U, 3U}) {
        QRandomGenerator random(seed);
        QByteArray randomImage(fixture::pagerSize, '\0');
        for (char& b : randomImage) {
            b = static_cast<char>(random.bounded(256));
        }
        // The 128 four-byte entries fill bytes 0 to 511. Each name field gets readable text
        // instead of random bytes.
        for (int i = 0; i < 128; ++i) {
            randomImage[4 * i + 3] = static_cast<char>(types[random.bounded(11)]);
            randomImage.replace(512 + 20 * i, 20,
                                encodeFixedText(QString("Pendant %1").arg(random.bounded(1000)), 20));
        }
        randomImage.replace(3152, 16, encodeFixedText("Night shift", 16));
        // Each pair is an offset and an exclusive bound for bounded(). Volumes fall in 0 to 5, PIN
        // digits in 0 to 9, hours in 0 to 23 and minutes in 0 to 59, so decoding clamps nothing.
        const int bounds[][2] = {{3168, 6},  {3169, 2},  {3171, 2},  {3172, 2},  {3173, 2}, {3174, 2},
                                 {3175, 10}, {3176, 10}, {3177, 10}, {3178, 10}, {3179, 2}, {3180, 24},
                                 {3181, 60}, {3182, 24}, {3183, 60}, {3184, 6},  {3185, 2}};
        for (const auto& bound : bounds) {
            randomImage[bound[0]] = static_cast<char>(random.bounded(bound[1]));
        }
        putLanguageMenu(randomImage);
        // With the 16-count serial, the entries past the count must come back as stored. With the
        // 128-count serial, every entry goes through the rows.
        for (const char* serial : {"PG16A500123", "PN28B600124"}) {
            EXPECT_EQ(roundTrip(randomImage, serial).toHex(), randomImage.toHex()) << seed << serial;
        }
    }
}

TEST(PagerCodec, AFullImageDecodesQuickly) {
    fixture::loadEnglish();
    TemporaryDocuments documents;
    QByteArray image = fixture::pagerImage();
    QList<QByteArray> log;
    for (int k = 0; k < 1000; ++k) {
        // The fields cycle so that the thousand entries differ: k / 100 runs 0 to 9 and k % 28
        // runs 0 to 27.
        log << fixture::logEntry(k % 24, k % 60, 0, 26, 1 + k / 100, 1 + k % 28, k % 20, 0x80 | (k % 15));
    }
    fixture::putLogbook(image, log);
    fixture::decodePager(image, "PN28B600124"); // first read: the log file gets its thousand lines
    // Processor time, which other work on a shared machine does not inflate as much as wall time.
    const std::clock_t start = std::clock();
    // Averaging over twenty decodings evens out the coarse steps of clock().
    constexpr int rounds = 20;
    for (int round = 0; round < rounds; ++round) {
        fixture::decodePager(image, "PN28B600124");
    }
    // Ticks divided by CLOCKS_PER_SEC give seconds. Multiplying by 1000 and dividing by 20 gives
    // milliseconds per decoding.
    const double perDecodeMs = 1000.0 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC / rounds;
    std::printf(
        "pager image with 128 transmitters and 1000 logbook entries: %.2f ms processor time a decoding, "
        "log file included\n",
        perDecodeMs);
    EXPECT_LT(perDecodeMs, 50.0) << "far above the few milliseconds a decoding takes";
}

TEST(PagerCodec, ARefusedValueIsNamedInTheUsersLanguage) {
    // Reads the German texts rather than calling the English fixture, so the expected messages
    // come from that language file.
    I18Manager().readFileContent("DEUTSCH");
    initializeData();
    struct Case {
        const char* label;
        void (*spoil)();
        QString message;
    };
    // An out-of-range or malformed value ends with "Es wurde nichts gespeichert.", but the
    // fractional volume case does not. A name holding NUL is reported with its one-based
    // transmitter number, so row 2 is "Sender 3".
    const Case cases[] = {
        {"day volume", [] { buzzerVolumeDay = 7; },
         "Summerlautstärke am Tag: 7 liegt außerhalb des Bereichs 0 bis 5. Es wurde nichts gespeichert."},
        {"night volume", [] { buzzerVolumeNight = -1; },
         "Summerlautstärke in der Nacht: -1 liegt außerhalb des Bereichs 0 bis 5. Es wurde nichts "
         "gespeichert."},
        {"fractional volume", [] { buzzerVolumeNight = 2.5; },
         "Summerlautstärke in der Nacht: „2.5“ ist keine ganze Zahl."},
        {"PIN", [] { setPINCode("12a4"); },
         "PIN-Code: „12a4“ besteht nicht aus genau 4 Ziffern (0 bis 9). Es wurde nichts gespeichert."},
        {"short PIN", [] { setPINCode("12"); },
         "PIN-Code: „12“ besteht nicht aus genau 4 Ziffern (0 bis 9). Es wurde nichts gespeichert."},
        {"name with NUL", [] { tabRow(2).nameController.setText(QString("Bed") + QChar(0) + "3"); },
         "Sender 3, Name enthält das Zeichen NUL (Code 0), an dem das Gerät den Text beendet. Es wurde "
         "nichts "
         "gespeichert."},
    };
    const QByteArray image = fixture::pagerImage();
    for (const Case& c : cases) {
        // The same image is decoded and shown again for every case, so only this case's spoiled
        // value is present.
        fixture::decodePager(image);
        dataToScreen();
        c.spoil();
        try {
            encodePagerImage(image);
            // Reached only if encoding accepted the spoiled value.
            ADD_FAILURE() << c.label << ": stored";
        } catch (const InputError& error) {
            EXPECT_EQ(QString::fromUtf8(error.what()), c.message) << c.label;
        }
    }
}
