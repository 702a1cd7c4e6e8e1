#pragma once

#include "store/answer_times.h"
#include "store/history_event.h"

#include <QByteArray>
#include <QPageLayout>
#include <QString>
#include <functional>
#include <vector>

class QPainter;

// The history's shown events as files, in the current language: a CSV table and a PDF report.
// Qt Gui only (no widget), so the command line writes the same files. UI thread.

// The columns of a shown event: its time "YYYY-MM-DD HH:MM:SS", the 1-based transmitter number
// (empty for the pager's own events), the name, the event's text (logbookHistory::eventText).
QStringList historyRow(const HistoryEvent& event);
// The column headers of historyRow.
QStringList historyHeaders();

// The events as CSV (core/csv_text.h), a header line first; a cell a spreadsheet would run as a
// formula is written behind an apostrophe (csvTextCell).
QByteArray historyCsv(const std::vector<const HistoryEvent*>& events);

// What a report shows: the pager, the site when one is known, the filter's period, the answer
// times of the events and the events.
struct HistoryReport {
    QString serial;
    QString pagerName; // the pager's own name; empty: not known
    QString site;      // empty: not known
    QString period; // e.g. "2026-01-01 – 2026-01-31"; empty: every stored event
    AnswerTimes times;
    std::vector<const HistoryEvent*> events;
};

// A4 portrait PDF: a header (pager, site, period, event count), the answer-time table, the
// alarms per hour of day and each transmitter's median and longest answer time as bar charts,
// then the events; every page's foot names the program and "Page n of m".
QByteArray historyReportPdf(const HistoryReport& report);

// The report's page: A4 portrait, margins of half an inch.
QPageLayout historyReportPageLayout();

// Paints every page in points, with (0, 0) at the top left of the printable area, measuring on
// the painter's device (whose fonts are sized so that they measure in points); nextPage is
// called between two pages. Gives the number of pages.
int paintHistoryReport(const HistoryReport& report, QPainter& painter, const std::function<void()>& nextPage);

// "1:05:00"-style text of a number of seconds (hours only when there are some); "–" for none.
QString durationText(std::optional<double> seconds);
