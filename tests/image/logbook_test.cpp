#include "image/log_file.h"
#include "image/logbook.h"
#include "model/logbook_cells.h"
#include "pager_fixture.h"
#include "receiver_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

using fixture::logEntry;
using fixture::text;

namespace {

QString lineFor(int flags, int transmitter = 1, int count = 16) {
    QByteArray image = fixture::pagerImage();
    fixture::putLogbook(image, {logEntry(9, 5, 7, 24, 3, 1, transmitter, flags)});
    return logLine(image, 0, count);
}

} // namespace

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
    fixture::putText(image, 512 + 20 * 2, 20, "Eighteen chars abcd");
    fixture::putLogbook(image, {logEntry(9, 5, 7, 24, 3, 1, 2, 0x85), logEntry(0, 0, 0, 0, 0, 0, 16, 0x80)});
    EXPECT_EQ(logLine(image, 0, 3), "01-03-24;09:05:07;Eighteen chars a; " + text("frm_pager_menu_line25") + "; " +
                                        text("strAlarm"));
    EXPECT_TRUE(logLine(image, 1, 16).startsWith("00-00-00;00:00:00;" + text("txt3") + "; "));
}

TEST(Logbook, LinesComeEntryZeroFirstAndOnlyFromWholeEntriesOfTheNewestThousand) {
    fixture::loadEnglish();
    QByteArray image = fixture::pagerImage();
    fixture::putLogbook(image, {logEntry(1, 0, 0, 26, 1, 1, 0, 0x80), logEntry(2, 0, 0, 26, 1, 1, 0, 0x80),
                                logEntry(3, 0, 0, 26, 1, 1, 0, 0x80)});
    const QStringList three = logbookLines(image, 16);
    ASSERT_EQ(three.size(), 3);
    EXPECT_TRUE(three.first().startsWith("01-01-26;01:"));
    EXPECT_TRUE(three.last().startsWith("01-01-26;03:"));

    struct Case {
        int count;
        int lines;
        int firstEntry;
    };
    const Case cases[] = {{0, 0, 0}, {1000, 1000, 0}, {1005, 1000, 5}, {0xFFFF, 1000, 7}};
    for (const Case& c : cases) {
        QByteArray big = fixture::pagerImage();
        for (int k = 0; k < (big.size() - 4224) / 8; ++k) {
            big.replace(4224 + 8 * k, 8, logEntry(k / 60 % 24, k % 60, 0, 26, 1, 1, 0, 0x80));
        }
        big[4222] = static_cast<char>(c.count >> 8);
        big[4223] = static_cast<char>(c.count & 0xFF);
        const QStringList lines = logbookLines(big, 16);
        ASSERT_EQ(lines.size(), c.lines) << c.count;
        if (c.lines > 0) {
            EXPECT_EQ(lines.first(), logLine(big, c.firstEntry, 16)) << c.count;
        }
    }
    EXPECT_TRUE(logbookLines(image.left(4230), 16).isEmpty()) << "no whole entry in a cut image";
}
