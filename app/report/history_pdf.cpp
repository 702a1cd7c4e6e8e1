/*
 * Lays out a pager's logbook report on flowing PDF pages: a title with the pager's facts, an
 * answer-times table, two bar charts and an event table. layOut drives a Pages object that wraps a
 * pdfPages::PageFlow. Pages asks for room before each item, so a page break comes first and the
 * header row of a running table is repeated on the new page. paintHistoryReport paints through
 * pdfPages::paintFlowing onto any painter, and historyReportPdf hands it to pdfPages::pdfDocument.
 * Both use the A4 portrait layout from historyReportPageLayout, whose printable size also sizes
 * the flow.
 */
#include "report/history_pdf.h"

#include "i18n/i18n_manager.h"
#include "model/history_rows.h"
#include "report/pdf_cells.h"
#include "report/pdf_pages.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>

namespace {

using i18n::text;

// Passed to a4Layout as the page margin, in points.
constexpr double historyMargin = 36.0;
constexpr double textPoints = 8;
constexpr double titlePoints = 14;
constexpr double lineHeight = 13.0; // of a line of text, and the least height of a table row
constexpr double chartHeight = 130.0;

// The foot of the report's pages: a line 12 points high in 18 at the bottom, under a grey rule.
pdfPages::Footer historyFooter(QPaintDevice* device) {
    return {pdfCells::fontOfSize(textPoints, device), 12.0, 18.0, QPen(Qt::gray, 0.3)};
}

// The paint rectangle in points: about 523 points wide on A4 with the 36-point margins.
QSizeF historyPrintable() {
    return historyReportPageLayout().paintRect(QPageLayout::Point).size();
}

// The report's lines, tables and charts on the page flow. Texts are printed as
// pdfCells::printableText gives them.
class Pages {
public:
    explicit Pages(pdfPages::PageFlow& flow)
        : _flow(flow), _fonts(pdfCells::fontsOfSize(textPoints, flow.device())),
          _title(pdfCells::fontOfSize(titlePoints, flow.device())) {
        _title.setBold(true);
    }

    // Room for h points below, or a new page (which starts with the header row of a table that
    // runs onto it).
    void need(double h) {
        // A row that follows a page break gets the kept header row above it. drawRow does not call
        // need, so redrawing the header cannot break the page again.
        if (_flow.need(h) && _header) {
            drawRow(_header->first, _header->second, true);
        }
    }
    void skip(double h) { _flow.advance(h); }

    // A line of text; it ends a table.
    void line(const QString& shown, const QFont* which = nullptr, double h = lineHeight) {
        // Dropping the kept header first stops a page break here from repeating the last table's
        // header above a plain line.
        _header.reset();
        need(h);
        // Without a painter only the flow advances, so later items are placed the same way.
        if (QPainter* painter = _flow.painter()) {
            painter->setFont(which != nullptr ? *which : _fonts.text);
            painter->drawText(QRectF(0, _flow.y(), width(), h), Qt::AlignLeft | Qt::AlignVCenter,
                              printable(shown, painter->font()));
        }
        _flow.advance(h);
    }

    // One table row: cells in columns of these widths (fractions of the page), wrapped between
    // words within their columns; a rule under it. A header row starts a table: it stays with
    // the first row and is repeated on each page the table runs onto.
    void row(const QStringList& cells, const std::vector<double>& widths, bool header = false) {
        if (header) {
            // The previous table's header is dropped first so the break in need() does not draw
            // it. The header needs room for itself plus one line, so it is never left alone at the
            // foot of a page.
            _header.reset();
            need(heightOf(cells, widths, true) + lineHeight);
            drawRow(cells, widths, true);
            // The header is kept only after it is drawn, so a break taken for this header does not
            // draw it twice.
            _header.emplace(cells, widths);
            return;
        }
        need(heightOf(cells, widths, false));
        drawRow(cells, widths, false);
    }

    // The widths with each header's longest word fitting its column, the room taken from the
    // flexible column, so that headers wrap between words and never within one.
    std::vector<double> fitted(const QStringList& headers, std::vector<double> widths,
                               size_t flexible) const {
        const QFontMetricsF metrics(_fonts.bold, _flow.device());
        double gained = 0;
        for (size_t i = 0; i < widths.size(); ++i) {
            // For example, a 40-point word on a 523-point page needs (40 + 4 + 1) / 523 ≈ 0.086. A
            // column given 0.06 is widened by about 0.026, and the flexible column gives that up.
            const double needed =
                (longestWord(metrics, headers.value(static_cast<int>(i))) + 2 * cellPadding + 1) / width();
            if (i != flexible && needed > widths[i]) {
                gained += needed - widths[i];
                widths[i] = needed;
            }
        }
        // The flexible column keeps at least half of its given width, however much the other
        // columns gained.
        widths[flexible] = std::max(widths[flexible] - gained, widths[flexible] / 2);
        return widths;
    }

    // A bar chart: one group of bars per label, each series in its colour, the scale from 0 to
    // the highest value; the legend names the series. It ends a table.
    void bars(const QString& title, const QStringList& labels, const std::vector<std::vector<double>>& series,
              const QStringList& seriesNames, const QString& unit) {
        _header.reset();
        need(chartHeight + 2 * lineHeight);
        line(title, &_fonts.bold);
        if (QPainter* painter = _flow.painter()) {
            paintBars(*painter, QRectF(0, _flow.y(), width(), chartHeight), labels, series, seriesNames,
                      unit);
        }
        _flow.advance(chartHeight + lineHeight / 2);
    }

private:
    static constexpr double cellPadding = 2;

    double width() const { return _flow.width(); }

    QString printable(const QString& text, const QFont& font) const {
        return pdfCells::printableText(text, font, _flow.device());
    }

    static double longestWord(const QFontMetricsF& metrics, const QString& text) {
        double longest = 0;
        // Words are cut at single spaces, with empty pieces skipped; empty text gives 0.
        for (const QString& word : text.split(' ', Qt::SkipEmptyParts)) {
            longest = std::max(longest, metrics.horizontalAdvance(word));
        }
        return longest;
    }

    // Between words; within a word only where one is wider than the column.
    static int wrapFlags(const QFontMetricsF& metrics, const QString& text, double width) {
        // For example, a 60-point word in a 50-point column wraps anywhere, while shorter words
        // wrap only between words.
        return Qt::AlignLeft | Qt::AlignTop |
               (longestWord(metrics, text) > width ? Qt::TextWrapAnywhere : Qt::TextWordWrap);
    }

    double heightOf(const QStringList& cells, const std::vector<double>& widths, bool header) const {
        const QFont& font = header ? _fonts.bold : _fonts.text;
        const QFontMetricsF metrics(font, _flow.device());
        // A row is at least lineHeight high. Each cell's wrapped height, plus padding above and
        // below, can raise it.
        double h = lineHeight;
        // Cells without a width, and widths without a cell, are ignored here and in drawRow alike.
        for (size_t i = 0; i < widths.size() && i < static_cast<size_t>(cells.size()); ++i) {
            const QString cell = printable(cells.at(static_cast<int>(i)), font);
            const double w = widths[i] * width() - 2 * cellPadding;
            h = std::max(
                h, metrics.boundingRect(QRectF(0, 0, w, 1e6), wrapFlags(metrics, cell, w), cell).height() +
                       2 * cellPadding);
        }
        return h;
    }

    void drawRow(const QStringList& cells, const std::vector<double>& widths, bool header) {
        // Measured the same way as in row(), so the room asked for matches the height advanced.
        const double h = heightOf(cells, widths, header);
        const double y = _flow.y();
        if (QPainter* painter = _flow.painter()) {
            painter->setFont(header ? _fonts.bold : _fonts.text);
            const QFontMetricsF metrics(painter->font(), _flow.device());
            double x = 0;
            for (size_t i = 0; i < widths.size() && i < static_cast<size_t>(cells.size()); ++i) {
                const QString cell = printable(cells.at(static_cast<int>(i)), painter->font());
                const double w = widths[i] * width() - 2 * cellPadding;
                painter->drawText(QRectF(x + cellPadding, y + cellPadding, w, h - 2 * cellPadding),
                                  wrapFlags(metrics, cell, w), cell);
                x += widths[i] * width();
            }
            // The header's rule is darker and thicker than the light rule under a body row.
            painter->setPen(QPen(QColor(header ? "#555555" : "#d8dde3"), header ? 0.6 : 0.3));
            painter->drawLine(QPointF(0, y + h), QPointF(width(), y + h));
            painter->setPen(Qt::black);
        }
        _flow.advance(h);
    }

    void paintBars(QPainter& painter, const QRectF& area, const QStringList& labels,
                   const std::vector<std::vector<double>>& series, const QStringList& seriesNames,
                   const QString& unit) {
        // The series colours alternate by series index: even series take the first colour and odd
        // series the second.
        static const QColor colours[] = {QColor("#2f6f9f"), QColor("#d9822b")};
        double highest = 0;
        for (const auto& values : series) {
            for (double value : values) {
                highest = std::max(highest, value);
            }
        }
        // The scale's top is at least 1, so an all-zero chart draws zero-height bars instead of
        // dividing by zero.
        const double top = std::max(1.0, highest);
        const QFontMetricsF metrics(_fonts.text, _flow.device());
        // The scale's labels in a column as wide as the longest ("24:40:00"), so none is cut.
        const QString topLabel = unit == "s" ? durationText(top) : QString::number(top);
        const double labelWidth = std::max(30.0, std::ceil(metrics.horizontalAdvance(topLabel)) + 1);
        // Room is left on the left for the scale's labels and at the bottom for one line of bar
        // labels.
        const QRectF plot = area.adjusted(labelWidth + 4, 4, -4, -lineHeight - 4);
        painter.setFont(_fonts.text);
        painter.setPen(QPen(Qt::gray, 0.4));
        painter.drawLine(plot.bottomLeft(), plot.bottomRight());
        painter.drawLine(plot.bottomLeft(), plot.topLeft());
        painter.setPen(Qt::black);
        painter.drawText(QRectF(area.left(), plot.top() - 4, labelWidth, lineHeight),
                         Qt::AlignRight | Qt::AlignTop, topLabel);
        painter.drawText(QRectF(area.left(), plot.bottom() - lineHeight, labelWidth, lineHeight),
                         Qt::AlignRight | Qt::AlignBottom, "0");
        const int groups = static_cast<int>(labels.size());
        // With no labels only the axes and the two scale labels are drawn.
        if (groups == 0) {
            return;
        }
        const double groupWidth = plot.width() / groups;
        // The bars of a group share 80% of its width, with 10% left free on each side. For
        // example, a 480-point plot with 24 groups gives 20-point groups; one series then draws
        // 16-point bars starting 2 points in, and two series draw 8-point bars.
        const double barWidth = groupWidth * 0.8 / static_cast<double>(std::max<size_t>(1, series.size()));
        for (int g = 0; g < groups; ++g) {
            for (size_t s = 0; s < series.size(); ++s) {
                const double value =
                    g < static_cast<int>(series[s].size()) ? series[s][static_cast<size_t>(g)] : 0;
                const double h = plot.height() * value / top;
                const QRectF bar(plot.left() + g * groupWidth + groupWidth * 0.1 +
                                     static_cast<double>(s) * barWidth,
                                 plot.bottom() - h, barWidth, h);
                painter.fillRect(bar, colours[s % 2]);
            }
            // Labels wider than their group are cut short with an ellipsis.
            const QString label = metrics.elidedText(labels.at(g), Qt::ElideRight, groupWidth);
            painter.drawText(QRectF(plot.left() + g * groupWidth, plot.bottom() + 2, groupWidth, lineHeight),
                             Qt::AlignHCenter | Qt::AlignTop, label);
        }
        // The legend runs leftwards from the plot's right edge, on the title line just above the
        // chart. Each entry takes its name's width plus 14 points: an 8-point swatch, a 2-point
        // gap and the spacing to the next entry.
        double x = plot.right();
        for (int s = static_cast<int>(seriesNames.size()) - 1; s >= 0; --s) {
            const double w = metrics.horizontalAdvance(seriesNames.at(s)) + 14;
            x -= w;
            painter.fillRect(QRectF(x, area.top() - lineHeight + 3, 8, 8), colours[s % 2]);
            painter.drawText(QRectF(x + 10, area.top() - lineHeight, w, lineHeight),
                             Qt::AlignLeft | Qt::AlignVCenter, seriesNames.at(s));
        }
    }

    pdfPages::PageFlow& _flow;
    pdfCells::Fonts _fonts;
    QFont _title;
    // Set by a header row and cleared by line(), bars() or the next header row.
    std::optional<std::pair<QStringList, std::vector<double>>> _header; // of the table under way

public:
    const QFont& title() const { return _title; }
};

QStringList answerHeaders() {
    return {text("frm_number", "No."),
            text("frm_name2", "Name"),
            text("txtAlarms", "Alarms"),
            text("txtAnswered", "Answered"),
            text("txtUnanswered", "Unanswered"),
            text("txtMedianAnswer", "Median answer"),
            text("txtLongestAnswer", "Longest answer"),
            text("strLowBat", "Low battery")};
}

void layOut(Pages& pages, const HistoryReport& report) {
    // The title line is 24 points high, in the bold 14-point font.
    pages.line(text("txtHistoryReport", "Logbook report"), &pages.title(), 24);
    pages.line(text("txtPager", "Pager") + ": " + report.serial +
               (report.pagerName.isEmpty() ? QString() : "  (" + report.pagerName + ")"));
    if (!report.site.isEmpty()) {
        pages.line(text("txtSite", "Site") + ": " + report.site);
    }
    // A given period text is used as it stands. Otherwise the from and to times are joined, with
    // each 'T' replaced by a space.
    const QString period = !report.period.isEmpty() ? report.period
                                                    : QString(report.times.from).replace('T', ' ') + " – " +
                                                          QString(report.times.to).replace('T', ' ');
    pages.line(text("txtPeriod", "Period") + ": " + period);
    pages.line(text("txtEventsShown", "Events: %1").arg(report.events.size()));
    pages.skip(8);

    pages.line(text("txtAnswerTimes", "Answer times"), nullptr, 16);
    // The column fractions sum to 1. Column 1, the name, gives up the room other headers need.
    const std::vector<double> answerWidths =
        pages.fitted(answerHeaders(), {0.06, 0.26, 0.09, 0.1, 0.11, 0.13, 0.13, 0.12}, 1);
    pages.row(answerHeaders(), answerWidths, true);
    for (const TransmitterAnswers& row : report.times.transmitters) {
        pages.row(
            {QString::number(row.number), row.name, QString::number(row.alarms),
             QString::number(row.answered), QString::number(row.unanswered), durationText(row.medianSeconds),
             durationText(row.longestSeconds ? std::optional<double>(static_cast<double>(*row.longestSeconds))
                                             : std::nullopt),
             QString::number(row.lowBattery)},
            answerWidths);
    }
    pages.skip(10);

    QStringList hours;
    std::vector<double> perHour;
    for (int hour = 0; hour < 24; ++hour) {
        hours << QString::number(hour);
        // One bar per hour of the day, 0 to 23.
        perHour.push_back(report.times.alarmsByHour[static_cast<size_t>(hour)]);
    }
    pages.bars(text("txtAlarmsByHour", "Alarms per hour of day"), hours, {perHour},
               {text("txtAlarms", "Alarms")}, "");
    QStringList numbers;
    std::vector<double> medians;
    std::vector<double> longest;
    for (const TransmitterAnswers& row : report.times.transmitters) {
        numbers << QString::number(row.number);
        // A missing median or longest answer is charted as a zero bar, while the table above shows
        // it through durationText.
        medians.push_back(row.medianSeconds.value_or(0));
        longest.push_back(static_cast<double>(row.longestSeconds.value_or(0)));
    }
    pages.bars(text("txtAnswerTimesChart", "Answer time per transmitter"), numbers, {medians, longest},
               {text("txtMedianAnswer", "Median answer"), text("txtLongestAnswer", "Longest answer")}, "s");

    pages.line(text("txtEventList", "Events"), nullptr, 16);
    // Column 3 of the event table gives up the room the other headers need; these fractions also
    // sum to 1.
    const std::vector<double> eventWidths = pages.fitted(historyHeaders(), {0.2, 0.07, 0.25, 0.48}, 3);
    pages.row(historyHeaders(), eventWidths, true);
    for (const HistoryEvent* event : report.events) {
        pages.row(historyRow(*event), eventWidths);
    }
}

} // namespace

int paintHistoryReport(const HistoryReport& report, QPainter& painter,
                       const std::function<void()>& nextPage) {
    // Each flow gets its own Pages, with fonts sized for that flow's device.
    return pdfPages::paintFlowing(painter, historyPrintable(), historyFooter(painter.device()), nextPage,
                                  [&report](pdfPages::PageFlow& flow) {
                                      Pages pages(flow);
                                      layOut(pages, report);
                                  });
}

QByteArray historyReportPdf(const HistoryReport& report) {
    return pdfPages::pdfDocument(historyReportPageLayout(),
                                 text("txtHistoryReport", "Logbook report") + " " + report.serial,
                                 [&report](QPainter& painter, const std::function<void()>& newPage) {
                                     // The count that paintHistoryReport returns is not used here.
                                     paintHistoryReport(report, painter, newPage);
                                 });
}

QPageLayout historyReportPageLayout() {
    return pdfPages::a4Layout(QPageLayout::Portrait, historyMargin);
}
