#include "receiver_fixture.h"
#include "report/history_pdf.h"
#include "test_support.h"

#include <QDateTime>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using fixture::text;

namespace {

// count alarms of transmitters 1 to 3, each answered after `answer` seconds (the last one
// after `longest`), eight hours apart.
std::vector<HistoryEvent> answeredAlarms(int count, qint64 answer, qint64 longest) {
    std::vector<HistoryEvent> events;
    const QDateTime start(QDate(2026, 11, 2), QTime(21, 0));
    for (int i = 0; i < count; ++i) {
        const QDateTime alarmTime = start.addSecs(i * 8 * 3600);
        for (const bool alarm : {true, false}) {
            HistoryEvent event;
            event.serial = "PG16A500123";
            event.occurred = (alarm ? alarmTime : alarmTime.addSecs(i + 1 == count ? longest : answer))
                                 .toString(Qt::ISODate);
            event.transmitter = i % 3;
            event.name = QString("Room %1").arg(i % 3 + 1);
            event.code = 0;
            event.alarm = alarm;
            events.push_back(event);
        }
    }
    return events;
}

struct Made {
    int pages;
    QString text;
    QStringList outside; // words printed beyond the left or right margin, so cut at the page's edge
};

// The words of the PDF whose box crosses the side margins of 36 points (pdftotext -bbox gives
// each word's box, whether or not it was drawn clipped).
QStringList wordsOutsideTheMargins(const QString& path) {
    QProcess extract;
    extract.start("pdftotext", {"-bbox", path, "-"});
    if (!extract.waitForFinished(20000) || extract.exitCode() != 0) {
        return {"pdftotext could not read the report"};
    }
    QStringList outside;
    static const QRegularExpression word(
        R"re(<word xMin="([\d.]+)" yMin="[\d.]+" xMax="([\d.]+)"[^>]*>([^<]*)</word>)re");
    auto words = word.globalMatch(QString::fromUtf8(extract.readAllStandardOutput()));
    while (words.hasNext()) {
        const QRegularExpressionMatch match = words.next();
        if (match.captured(1).toDouble() < 35.5 || match.captured(2).toDouble() > 595 - 35.5) {
            outside << match.captured(3);
        }
    }
    return outside;
}

Made made(const std::vector<HistoryEvent>& events) {
    HistoryReport report;
    report.serial = "PG16A500123";
    for (const HistoryEvent& event : events) {
        report.events.push_back(&event);
    }
    report.times = answerTimes(report.events);
    const QByteArray pdf = historyReportPdf(report);
    QTemporaryDir folder;
    writeFileBytes(folder.filePath("history.pdf"), pdf);
    const auto count = QRegularExpression(R"(/Count (\d+))").match(QString::fromLatin1(pdf));
    return {count.hasMatch() ? count.captured(1).toInt() : -1, pdfText(folder.filePath("history.pdf")),
            wordsOutsideTheMargins(folder.filePath("history.pdf"))};
}

} // namespace

// German headers are long ("Mittlere Reaktionszeit (Median)"): each wraps between its words
// within its column, none is cut short with "…".
TEST(HistoryReportPdf, ColumnHeadersWrapInsteadOfBeingCut) {
    I18Manager().readFileContent("DEUTSCH");
    initializeData();
    const Made report = made(answeredAlarms(6, 300, 600));
    ASSERT_FALSE(report.text.isEmpty()) << "pdftotext could not read the report";
    EXPECT_FALSE(report.text.contains(QChar(0x2026))) << report.text.toStdString();
    for (const char* key : {"frm_number", "frm_name2", "txtAlarms", "txtAnswered", "txtUnanswered",
                            "txtMedianAnswer", "txtLongestAnswer", "strLowBat", "frm_date", "frm_event"}) {
        for (const QString& word : text(key).split(' ')) {
            EXPECT_TRUE(report.text.contains(word)) << key << ": " << word.toStdString();
        }
    }
}

// The events run over several pages; each page of the table starts with its header row. The
// longest answer time (24:40:00) tops the chart's scale, whole: nothing crosses the margins.
TEST(HistoryReportPdf, EveryPageOfTheEventsStartsWithTheHeaderRow) {
    fixture::loadEnglish();
    const Made report = made(answeredAlarms(90, 120, 24 * 3600 + 40 * 60));
    ASSERT_GE(report.pages, 3);
    EXPECT_EQ(report.text.count(text("frm_date")), report.pages) << report.text.toStdString();
    EXPECT_EQ(report.text.count(text("txtPageOfPages").arg(1).arg(report.pages)), 1);
    EXPECT_GE(report.text.count("24:40:00"), 2) << "the table and the chart";
    EXPECT_EQ(report.outside, QStringList())
        << "the scale's label stays within its column, not cut at the edge";
}

// A name with a character no font has (U+10FFFD) prints it as a visible replacement, in the
// events and in the answer-time table, as the other reports do.
TEST(HistoryReportPdf, ACharacterNoFontHasPrintsAsAVisibleReplacement) {
    fixture::loadEnglish();
    std::vector<HistoryEvent> events = answeredAlarms(3, 120, 300);
    const QString unprintable = QString("Room ") + QChar(0xDBFF) + QChar(0xDFFD);
    for (HistoryEvent& event : events) {
        event.name = unprintable;
    }
    const Made report = made(events);
    ASSERT_FALSE(report.text.isEmpty()) << "pdftotext could not read the report";
    const QString replaced = QString("Room ") + QChar(0xFFFD);
    EXPECT_GE(report.text.count(replaced) + report.text.count("Room ?"), 7) << report.text.toStdString();
    EXPECT_FALSE(report.text.contains(unprintable)) << report.text.toStdString();
}
