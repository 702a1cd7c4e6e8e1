#pragma once

#include "store/answer_times.h"
#include "store/history_event.h"

#include <QByteArray>
#include <QPageLayout>
#include <QString>
#include <functional>
#include <vector>

class QPainter;

// The history's shown events as a PDF report, in the current language (the CSV file and the
// rows are model/history_rows.h). Qt Gui only (no widget), so the command line writes the same
// file. UI thread.

// What a report shows: the pager, the site when one is known, the filter's period, the answer
// times of the events and the events.
struct HistoryReport {
    QString serial;
    QString pagerName; // the pager's own name; empty: not known
    QString site;      // empty: not known
    QString period;    // e.g. "2026-01-01 – 2026-01-31"; empty: every stored event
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
