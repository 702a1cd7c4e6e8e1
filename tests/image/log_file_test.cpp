#include "core/settings_file.h"
#include "image/log_file.h"
#include "image/logbook.h"
#include "model/logbook_cells.h"
#include "pager_fixture.h"
#include "receiver_fixture.h"
#include "test_support.h"

#include <QDir>
#include <QSet>
#include <gtest/gtest.h>

using fixture::logEntry;

namespace {

QStringList fileLines(const QString& name) {
    const QString text = QString::fromUtf8(readFileBytes(logFilePath(name)));
    return text.split('\n', Qt::SkipEmptyParts);
}

QList<QByteArray> entries(int first, int count) {
    QList<QByteArray> list;
    for (int k = first; k < first + count; ++k) {
        list << logEntry(k % 24, k % 60, 0, 26, 1, 1 + k / 24, k % 6, 0x80);
    }
    return list;
}

QByteArray imageWithLog(const QList<QByteArray>& log) {
    QByteArray image = fixture::pagerImage();
    fixture::putLogbook(image, log);
    return image;
}

} // namespace

TEST(LogFile, NamesAreBuiltFromTheTrimmedSerialAndStayInTheProgramFolder) {
    const std::pair<const char*, const char*> cases[] = {
        {"PG16A500123", "PG16A500123.log"}, {"  PG16 A5 ", "PG16_A5.log"}, {"../../etc/x", "______etc_x.log"},
        {"a/b\\c:d", "a_b_c_d.log"},       {"", "pager.log"},           {"   ", "pager.log"},
        {"P\xC3\xA4G-1_2", "P_G-1_2.log"},
    };
    for (const auto& [serial, name] : cases) {
        EXPECT_EQ(logFileName(QString::fromUtf8(serial)), name) << serial;
    }
}

TEST(LogFile, ReadingTheSamePagerAgainAppendsOnlyTheNewTail) {
    fixture::loadEnglish();
    TemporaryDocuments documents;
    const QString name = logFileName("PG16A500123");
    struct Step {
        const char* label;
        QList<QByteArray> log;
        int fileLines;
    };
    const Step steps[] = {
        {"first read", entries(0, 5), 5},
        {"same image", entries(0, 5), 5},
        {"same image a third time", entries(0, 5), 5},
        {"three new entries", entries(0, 8), 8},
        {"wrapped: oldest two gone, two new", entries(2, 8), 10},
        {"nothing shared", entries(100, 3), 13},
        {"empty logbook", {}, 13},
    };
    for (const Step& step : steps) {
        fixture::decodePager(imageWithLog(step.log));
        const QStringList lines = fileLines(name);
        EXPECT_EQ(lines.size(), step.fileLines) << step.label;
        EXPECT_EQ(QSet<QString>(lines.begin(), lines.end()).size(), lines.size()) << step.label << ": a line appears twice";
        ASSERT_TRUE(logbook::logbookCells.has_value());
        EXPECT_EQ(logbook::logbookCells->size(), 5 * step.fileLines) << step.label << ": cells follow the file";
    }
    const QStringList expectedTail = logbookLines(imageWithLog(entries(2, 8)), 16).mid(6);
    EXPECT_EQ(fileLines(name).mid(8, 2), expectedTail);
}

TEST(LogFile, AnEmptyLogbookCreatesTheFileEmpty) {
    fixture::loadEnglish();
    TemporaryDocuments documents;
    fixture::decodePager(imageWithLog({}), "PG16X");
    EXPECT_TRUE(QFile::exists(logFilePath("PG16X.log")));
    EXPECT_TRUE(readFileBytes(logFilePath("PG16X.log")).isEmpty());
    EXPECT_EQ(logbook::logbookCells, QStringList(5, QString()));
}

TEST(LogFile, LinesOfAnyShapeFillFiveCellsWithoutLosingText) {
    struct Case {
        const char* label;
        QString text;
        QStringList cells;
    };
    const Case cases[] = {
        {"five fields", "01-03-24;09:05:07;Bed 5; Pendant; Alarm\n",
         {"1", "01-03-24 09:05:07", "Bed 5", "Pendant Alarm ", ""}},
        {"power event", "01-03-24;09:05:07;; Switched off; ; Restore\n",
         {"1", "01-03-24 09:05:07", "", "Switched off  Restore", ""}},
        {"power event with low battery", "d;t;; Switched off; ; Alarm; Low battery\n",
         {"1", "d t", "", "Switched off  Alarm Low battery", ""}},
        {"name with a semicolon", "d;t;Bed;5; Pendant; Alarm\n", {"1", "d t", "Bed", "5 Pendant Alarm", ""}},
        {"few fields", "d;t\n", {"1", "d t", "", "  ", ""}},
        {"empty lines skipped", "\n\nd;t;a; b; c\n\n\nd2;t2;a2; b2; c2\n",
         {"1", "d t", "a", "b c ", "", "2", "d2 t2", "a2", "b2 c2 ", ""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cellsOfLogText(c.text), c.cells) << c.label;
    }
}

TEST(LogFile, AMissingFileGivesOneEmptyRowAndBadBytesLeaveTheCells) {
    TemporaryDocuments documents;
    EXPECT_EQ(displayLog("missing.log"), "OK");
    EXPECT_EQ(logbook::logbookCells, QStringList(5, QString()));

    QDir().mkpath(settingsFile::programFolderPath());
    writeFileBytes(logFilePath("good.log"), "d;t;a; b; c\n");
    EXPECT_EQ(displayLog("good.log"), "OK");
    const auto loaded = logbook::logbookCells;
    writeFileBytes(logFilePath("bad.log"), "d;t;a\xFF; b; c\n");
    ConsoleCapture console;
    EXPECT_EQ(displayLog("bad.log"), "NOK");
    EXPECT_TRUE(console.contains("Couldn't read file"));
    EXPECT_EQ(logbook::logbookCells, loaded);
}
