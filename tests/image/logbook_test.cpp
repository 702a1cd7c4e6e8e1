/*
 * Tests how a pager image's logbook becomes text lines and which entries count as new. The images
 * built here hold the entry count as two big-endian bytes at offsets 4222 and 4223. Eight-byte
 * entries start at 4224 and fill at most 1000 positions, ending at 12224, and 20-byte transmitter
 * names start at 512. logLine and logbookLines give the text, rawLogbook the count and entries,
 * and entryIdentity the key of one entry. newEntries compares a recorded logbook with the current
 * one to pick the positions to log.
 */
#include "image/log_file.h"
#include "image/logbook.h"
#include "model/logbook_cells.h"
#include "pager_fixture.h"
#include "receiver_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <numeric>

using fixture::logEntry;
using fixture::text;

namespace {

// One entry at position 0, dated 09:05:07 on 01-03-24, for the given transmitter and flags; count
// is the transmitter count that bounds the names.
QString lineFor(int flags, int transmitter = 1, int count = 16) {
    QByteArray image = fixture::pagerImage();
    fixture::putLogbook(image, {logEntry(9, 5, 7, 24, 3, 1, transmitter, flags)});
    return logLine(image, 0, count);
}

} // namespace

// The flags split three ways, as the cases show. Bit 0x80 ends the line with the alarm word, and
// its absence with the restore word. Bit 0x40 adds the low-battery word, and the low six bits
// choose the event text: 0xC8 is alarm, low battery and code 8. Codes without a text print as
// ?code, so 0xFF gives ?63. Codes 9 and 10 put the low-battery word and a percentage where the
// name goes, and power events leave the name empty.
TEST(Logbook, EachEventCodeGivesItsLineWithAndWithoutTheLowBatteryBit) {
    fixture::loadEnglish();
    const QString head = "01-03-24;09:05:07;";
    const QString alarm = "; " + text("strAlarm");
    const QString restore = "; " + text("strRestore");
    const QString low = "; " + text("strLowBat");
    struct Case {
        int flags;
        QString line;
    };
    const Case cases[] = {
        {0x80, head + "Room 5 call; " + text("frm_pager_menu_line20") + alarm},
        {0x05, head + "Room 5 call; " + text("frm_pager_menu_line25") + restore},
        {0xC8, head + "Room 5 call; " + text("frm_pager_menu_line28") + alarm + low},
        {0x0E, head + "Room 5 call; " + text("frm_pager_menu_line34") + restore},
        {0x49, head + text("strLowBat") + "; 20%" + restore + low},
        {0x8A, head + text("strLowBat") + "; 10%" + alarm},
        {0x0B, head + "; " + text("frm_power_down") + "; " + restore},
        {0xCB, head + "; " + text("frm_power_down") + "; " + alarm + low},
        {0x8C, head + text("frm_pager_menu_line32") + "; " + text("frm_pager_menu_line33") + alarm},
        {0x0D, head + "; " + text("frm_power_up") + "; " + restore},
        {0x0F, head + "; ?15" + restore},
        {0xFF, head + "; ?63" + alarm + low},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lineFor(c.flags), c.line) << c.flags;
    }
}

TEST(Logbook, NamesComeFromTheImageUpToTheCount) {
    fixture::loadEnglish();
    QByteArray image = fixture::pagerImage();
    // Offset 512 + 40 is transmitter 2's field; the 19-character name comes out cut to its first
    // 16 characters.
    fixture::putText(image, 512 + 20 * 2, 20, "Eighteen chars abcd");
    fixture::putLogbook(image, {logEntry(9, 5, 7, 24, 3, 1, 2, 0x85), logEntry(0, 0, 0, 0, 0, 0, 16, 0x80)});
    EXPECT_EQ(logLine(image, 0, 3), "01-03-24;09:05:07;Eighteen chars a; " + text("frm_pager_menu_line25") +
                                        "; " + text("strAlarm"));
    // Transmitter 16 is not below the count of 16, so its line takes a fallback text instead of an
    // image field, and an all-zero entry prints a date of zeros.
    EXPECT_TRUE(logLine(image, 1, 16).startsWith("00-00-00;00:00:00;" + text("txt3") + "; "));
}

TEST(Logbook, LinesComeEntryZeroFirstAndOnlyFromEntriesZeroToNineHundredNinetyNine) {
    fixture::loadEnglish();
    QByteArray image = fixture::pagerImage();
    fixture::putLogbook(image, {logEntry(1, 0, 0, 26, 1, 1, 0, 0x80), logEntry(2, 0, 0, 26, 1, 1, 0, 0x80),
                                logEntry(3, 0, 0, 26, 1, 1, 0, 0x80)});
    const QStringList three = logbookLines(image, 16);
    ASSERT_EQ(three.size(), 3);
    EXPECT_TRUE(three.first().startsWith("01-01-26;01:"));
    EXPECT_TRUE(three.last().startsWith("01-01-26;03:"));

    // A thousand entries fill the region; the bytes after it (12224..12286) are never read.
    QByteArray full = fixture::pagerImage();
    for (int k = 0; k < 1000; ++k) {
        // Entry k lies at 4224 + 8k, so the thousandth entry ends at 12224.
        full.replace(4224 + 8 * k, 8, logEntry(k / 60 % 24, k % 60, 0, 26, 1, 1 + k / 1440, 0, 0x80));
    }
    // Zeroing every byte from 12224 makes any line read past the region show a zero date, which
    // the filter below catches.
    full.replace(12224, full.size() - 12224, QByteArray(full.size() - 12224, '\0'));
    struct Case {
        int count;
        int lines;
    };
    // A count above 1000, even 0xFFFF, yields 1000 lines starting from entry 0, while rawLogbook
    // keeps the count as stored.
    const Case cases[] = {{0, 0},       {1, 1},       {999, 999},    {1000, 1000},
                          {1001, 1000}, {1007, 1000}, {0xFFFF, 1000}};
    for (const Case& c : cases) {
        QByteArray big = full;
        big[4222] = static_cast<char>(c.count >> 8);
        big[4223] = static_cast<char>(c.count & 0xFF);
        const QStringList lines = logbookLines(big, 16);
        ASSERT_EQ(lines.size(), c.lines) << c.count;
        if (c.lines > 0) {
            EXPECT_EQ(lines.first(), logLine(big, 0, 16)) << c.count << ": entry 0 first";
            EXPECT_EQ(lines.last(), logLine(big, c.lines - 1, 16)) << c.count;
        }
        EXPECT_TRUE(lines.filter("00-00-00;").isEmpty()) << c.count << ": no line from past the region's end";
        EXPECT_EQ(rawLogbook(big).entries.size(), static_cast<size_t>(c.lines)) << c.count;
        EXPECT_EQ(rawLogbook(big).count, c.count);
    }
    // The first 4230 bytes hold only six bytes of entry 0, so no line comes out.
    EXPECT_TRUE(logbookLines(image.left(4230), 16).isEmpty()) << "no whole entry in a cut image";
}

namespace {

LogbookEntry entry(int position, int minute) {
    return {position, logEntry(9, minute, 0, 26, 4, 1, 0, 0x80)};
}

// A logbook with that count holding entries of these minutes at positions 0, 1, ...
RawLogbook logbookOf(int count, std::initializer_list<int> minutes) {
    RawLogbook logbook;
    logbook.count = count;
    int position = 0;
    for (int minute : minutes) {
        logbook.entries.push_back(entry(position++, minute));
    }
    return logbook;
}

// An entry told by its number k alone (two bytes of it), at a position.
LogbookEntry numbered(int position, int k) {
    // The hour and minute arguments carry k's high and low byte, so each k below 65536 gives
    // different bytes: k = 1001 passes 3 and 233.
    return {position, logEntry(k >> 8, k & 0xFF, 0, 26, 4, 1, 0, 0x80)};
}

// A logbook of `count` holding the entries numbered `ks`, at positions 0, 1, ...
RawLogbook numberedLogbook(int count, const std::vector<int>& ks) {
    RawLogbook logbook;
    logbook.count = count;
    for (int k : ks) {
        logbook.entries.push_back(numbered(static_cast<int>(logbook.entries.size()), k));
    }
    return logbook;
}

// The numbers first, first + 1, ... (count of them).
std::vector<int> run(int first, int count) {
    std::vector<int> ks(static_cast<size_t>(count));
    std::iota(ks.begin(), ks.end(), first);
    return ks;
}

std::vector<int> joined(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The positions first..last.
QList<int> span(int first, int last) {
    QList<int> list;
    for (int p = first; p <= last; ++p) {
        list << p;
    }
    return list;
}

QList<int> positions(const std::vector<LogbookEntry>& entries) {
    QList<int> list;
    for (const LogbookEntry& e : entries) {
        list << e.position;
    }
    return list;
}

// One comparison case: the logbook as last recorded, the one read now, and the positions
// newEntries must return, in order.
struct NewEntriesCase {
    const char* label;
    RawLogbook recorded;
    RawLogbook current;
    QList<int> fresh; // positions
};

// Takes the array by reference so its length n is deduced; each failure names its case.
template <size_t n> void expectNewEntries(const NewEntriesCase (&cases)[n]) {
    for (const NewEntriesCase& c : cases) {
        EXPECT_EQ(positions(newEntries(c.recorded, c.current)), c.fresh) << c.label;
    }
}

} // namespace

TEST(Logbook, AnEntrysIdentityIsItsPositionAndItsEightBytes) {
    // The identity is the position as two big-endian bytes (0x0102 gives 01 02) followed by the
    // eight raw bytes, so equal bytes at two positions are two entries.
    EXPECT_EQ(entryIdentity(entry(0x0102, 5)), QByteArray::fromHex("0102") + entry(0, 5).raw);
    EXPECT_EQ(entryIdentity(entry(3, 5)), entryIdentity(entry(3, 5)));
    EXPECT_NE(entryIdentity(entry(3, 5)), entryIdentity(entry(4, 5))) << "same bytes at another position";
    EXPECT_NE(entryIdentity(entry(3, 5)), entryIdentity(entry(3, 6))) << "other bytes at the same position";
    EXPECT_TRUE(entry(3, 5) == entry(3, 5));
    EXPECT_FALSE(entry(3, 5) == entry(4, 5));
}

TEST(Logbook, NewEntriesAreThoseTheRecordedLogbookDoesNotHoldAtTheirPosition) {
    // A position is new when the recorded logbook held other bytes there, or when the count fell.
    // After the logbook empties, entries equal to old ones are therefore new again. A count that
    // grows past the 1000-entry region with unchanged bytes gives nothing new, while changed bytes
    // at positions 0 and 1 give those two.
    const NewEntriesCase cases[] = {
        {"nothing recorded yet", logbookOf(0, {}), logbookOf(3, {1, 2, 3}), {0, 1, 2}},
        {"read again", logbookOf(3, {1, 2, 3}), logbookOf(3, {1, 2, 3}), {}},
        {"grew by two", logbookOf(3, {1, 2, 3}), logbookOf(5, {1, 2, 3, 4, 5}), {3, 4}},
        {"emptied", logbookOf(3, {1, 2, 3}), logbookOf(0, {}), {}},
        {"emptied, then one event equal to an old one", logbookOf(3, {1, 2, 3}), logbookOf(1, {1}), {0}},
        {"emptied, then two equal to the old first two",
         logbookOf(3, {1, 2, 3}),
         logbookOf(2, {1, 2}),
         {0, 1}},
        {"first entries written over, count past the region",
         logbookOf(1000, {1, 2, 3}),
         logbookOf(1002, {7, 8, 3}),
         {0, 1}},
        {"count grew past the region, entries unchanged",
         logbookOf(1000, {1, 2, 3}),
         logbookOf(1003, {1, 2, 3}),
         {}},
        {"restarted and grew beyond the old count", logbookOf(2, {1, 2}), logbookOf(3, {4, 5, 6}), {0, 1, 2}},
    };
    expectNewEntries(cases);
}

// A full logbook (a thousand entries) that moves on: whether the pager drops its oldest entry and
// moves the rest down, or writes over its oldest position, only the entries that are really new
// count. The shifts by one also catch a search that is off by one either way.
TEST(Logbook, AFullLogbookThatMovesOnGivesOnlyItsReallyNewEntries) {
    const std::vector<int> thousand = run(0, 1000);
    // All-equal and alternating entries match the kept part at many shifts, yet only the last
    // position may come out as new.
    const std::vector<int> sevens(1000, 7);
    std::vector<int> alternating; // 7 8 7 8 ...: the kept run matches in many places
    for (int k = 0; k < 1000; ++k) {
        alternating.push_back(7 + k % 2);
    }
    // A logbook moved down by s holds at positions 0 to 999 - s what was at s to 999, so only 1000
    // - s to 999 are new. A shift of 3 gives 997 to 999, and a shift of 999 gives 1 to 999, since
    // position 0 then holds old entry 999. Writing over the oldest positions changes only 0 and 1,
    // whether or not the count rises. A count that falls from 5 to 4 makes all four entries new.
    const NewEntriesCase cases[] = {
        {"moved down by one", numberedLogbook(1000, thousand), numberedLogbook(1000, run(1, 1000)), {999}},
        {"moved down by three",
         numberedLogbook(1000, thousand),
         numberedLogbook(1000, run(3, 1000)),
         {997, 998, 999}},
        {"moved down by 999", numberedLogbook(1000, thousand), numberedLogbook(1000, run(999, 1000)),
         span(1, 999)},
        {"moved down past everything kept", numberedLogbook(1000, thousand),
         numberedLogbook(1000, run(1000, 1000)), span(0, 999)},
        {"grew to full", numberedLogbook(998, run(0, 998)), numberedLogbook(1000, thousand), {998, 999}},
        {"grew to full, then moved down by one",
         numberedLogbook(999, run(0, 999)),
         numberedLogbook(1000, run(1, 1000)),
         {998, 999}},
        {"wrote over its oldest two",
         numberedLogbook(1000, thousand),
         numberedLogbook(1002, joined({1000, 1001}, run(2, 998))),
         {0, 1}},
        {"wrote over the next one",
         numberedLogbook(1002, joined({1000, 1001}, run(2, 998))),
         numberedLogbook(1003, joined({1000, 1001, 1002}, run(3, 997))),
         {2}},
        {"wrote over its oldest two, count kept",
         numberedLogbook(1000, thousand),
         numberedLogbook(1000, joined({1000, 1001}, run(2, 998))),
         {0, 1}},
        {"equal entries moved down by one",
         numberedLogbook(1000, sevens),
         numberedLogbook(1000, joined(std::vector<int>(999, 7), {8})),
         {999}},
        {"alternating entries moved down by one",
         numberedLogbook(1000, alternating),
         numberedLogbook(1000, joined(std::vector<int>(alternating.begin() + 1, alternating.end()), {9})),
         {999}},
        {"a kept run that begins with a repeat, moved down by one",
         numberedLogbook(1000, joined({5, 5, 5, 6}, run(10, 996))),
         numberedLogbook(1000, joined(joined({5, 5, 6}, run(10, 996)), {2000})),
         {999}},
        {"equal entries read again", numberedLogbook(1000, sevens), numberedLogbook(1000, sevens), {}},
        {"emptied, then the same entries again",
         numberedLogbook(5, {7, 7, 8, 7, 7}),
         numberedLogbook(4, {7, 7, 8, 7}),
         {0, 1, 2, 3}},
    };
    expectNewEntries(cases);
}
