#include "report/history_pdf.h"

#include "build_settings.h"
#include "i18n/i18n_manager.h"
#include "model/history_rows.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>

namespace {

QString text(const char* key, const char* fallback) {
    return I18Manager::getStringOr(key, fallback);
}

constexpr double pointsPerInch = 72.0;
constexpr double margin = 36.0;
constexpr double pageWidth = 595.0 - 2 * margin;
constexpr double pageHeight = 842.0 - 2 * margin;
constexpr double footHeight = 18.0;
constexpr double rowHeight = 13.0;
constexpr double chartHeight = 130.0;

// Lays the report out page by page, measuring on the device; with no painter it only counts
// the pages. Lengths are points: the device's fonts are sized so.
class Pages {
public:
    Pages(QPaintDevice* device, QPainter* painter, std::function<void()> nextPage, int pageCount)
        : _device(device), _painter(painter), _nextPage(std::move(nextPage)), _count(pageCount),
          _text(font(8, false)), _bold(font(8, true)), _title(font(14, true)) {
        startPage();
    }

    int pages() const { return _page + 1; }
    double y() const { return _y; }

    // Room for h points below, or a new page (which starts with the header row of a table that
    // runs onto it).
    void need(double h) {
        if (_y + h <= pageHeight - footHeight || _y == 0) {
            return;
        }
        ++_page;
        if (_painter != nullptr) {
            _nextPage();
        }
        startPage();
        if (_header) {
            drawRow(_header->first, _header->second, true);
        }
    }
    void skip(double h) { _y += h; }

    // A line of text; it ends a table.
    void line(const QString& shown, const QFont* which = nullptr, double h = rowHeight) {
        _header.reset();
        need(h);
        if (_painter != nullptr) {
            _painter->setFont(which != nullptr ? *which : _text);
            _painter->drawText(QRectF(0, _y, pageWidth, h), Qt::AlignLeft | Qt::AlignVCenter, shown);
        }
        _y += h;
    }

    // One table row: cells in columns of these widths (fractions of the page), wrapped between
    // words within their columns; a rule under it. A header row starts a table: it stays with
    // the first row and is repeated on each page the table runs onto.
    void row(const QStringList& cells, const std::vector<double>& widths, bool header = false) {
        if (header) {
            _header.reset();
            need(heightOf(cells, widths, true) + rowHeight);
            drawRow(cells, widths, true);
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
        const QFontMetricsF metrics(_bold, _device);
        double gained = 0;
        for (size_t i = 0; i < widths.size(); ++i) {
            const double needed =
                (longestWord(metrics, headers.value(static_cast<int>(i))) + 2 * cellPadding + 1) / pageWidth;
            if (i != flexible && needed > widths[i]) {
                gained += needed - widths[i];
                widths[i] = needed;
            }
        }
        widths[flexible] = std::max(widths[flexible] - gained, widths[flexible] / 2);
        return widths;
    }

    // A bar chart: one group of bars per label, each series in its colour, the scale from 0 to
    // the highest value; the legend names the series. It ends a table.
    void bars(const QString& title, const QStringList& labels, const std::vector<std::vector<double>>& series,
              const QStringList& seriesNames, const QString& unit) {
        _header.reset();
        need(chartHeight + 2 * rowHeight);
        line(title, &_bold);
        if (_painter != nullptr) {
            paintBars(QRectF(0, _y, pageWidth, chartHeight), labels, series, seriesNames, unit);
        }
        _y += chartHeight + rowHeight / 2;
    }

private:
    static constexpr double cellPadding = 2;

    QFont font(double points, bool bold) const {
        QFont made;
        made.setPointSizeF(points * pointsPerInch / _device->logicalDpiY());
        made.setStyleStrategy(QFont::PreferNoShaping);
        made.setBold(bold);
        return made;
    }

    static double longestWord(const QFontMetricsF& metrics, const QString& text) {
        double longest = 0;
        for (const QString& word : text.split(' ', Qt::SkipEmptyParts)) {
            longest = std::max(longest, metrics.horizontalAdvance(word));
        }
        return longest;
    }

    // Between words; within a word only where one is wider than the column.
    static int wrapFlags(const QFontMetricsF& metrics, const QString& text, double width) {
        return Qt::AlignLeft | Qt::AlignTop |
               (longestWord(metrics, text) > width ? Qt::TextWrapAnywhere : Qt::TextWordWrap);
    }

    double heightOf(const QStringList& cells, const std::vector<double>& widths, bool header) const {
        const QFontMetricsF metrics(header ? _bold : _text, _device);
        double h = rowHeight;
        for (size_t i = 0; i < widths.size() && i < static_cast<size_t>(cells.size()); ++i) {
            const QString& cell = cells.at(static_cast<int>(i));
            const double w = widths[i] * pageWidth - 2 * cellPadding;
            h = std::max(
                h, metrics.boundingRect(QRectF(0, 0, w, 1e6), wrapFlags(metrics, cell, w), cell).height() +
                       2 * cellPadding);
        }
        return h;
    }

    void drawRow(const QStringList& cells, const std::vector<double>& widths, bool header) {
        const double h = heightOf(cells, widths, header);
        if (_painter != nullptr) {
            _painter->setFont(header ? _bold : _text);
            const QFontMetricsF metrics(_painter->font(), _device);
            double x = 0;
            for (size_t i = 0; i < widths.size() && i < static_cast<size_t>(cells.size()); ++i) {
                const QString& cell = cells.at(static_cast<int>(i));
                const double w = widths[i] * pageWidth - 2 * cellPadding;
                _painter->drawText(QRectF(x + cellPadding, _y + cellPadding, w, h - 2 * cellPadding),
                                   wrapFlags(metrics, cell, w), cell);
                x += widths[i] * pageWidth;
            }
            _painter->setPen(QPen(QColor(header ? "#555555" : "#d8dde3"), header ? 0.6 : 0.3));
            _painter->drawLine(QPointF(0, _y + h), QPointF(pageWidth, _y + h));
            _painter->setPen(Qt::black);
        }
        _y += h;
    }

    void startPage() {
        _y = 0;
        if (_painter == nullptr) {
            return;
        }
        _painter->setFont(_text);
        const QRectF foot(0, pageHeight - footHeight + 6, pageWidth, footHeight - 6);
        _painter->setPen(QPen(Qt::gray, 0.3));
        _painter->drawLine(QPointF(0, foot.top() - 2), QPointF(pageWidth, foot.top() - 2));
        _painter->setPen(Qt::black);
        const QString program = I18Manager::getString("AppName") + " " + buildSettings::programVersion;
        _painter->drawText(foot, Qt::AlignLeft | Qt::AlignVCenter, program.trimmed());
        _painter->drawText(foot, Qt::AlignRight | Qt::AlignVCenter,
                           text("txtPageOfPages", "Page %1 of %2").arg(_page + 1).arg(_count));
    }

    void paintBars(const QRectF& area, const QStringList& labels, const std::vector<std::vector<double>>& series,
                   const QStringList& seriesNames, const QString& unit) {
        static const QColor colours[] = {QColor("#2f6f9f"), QColor("#d9822b")};
        double highest = 0;
        for (const auto& values : series) {
            for (double value : values) {
                highest = std::max(highest, value);
            }
        }
        const double top = std::max(1.0, highest);
        const QFontMetricsF metrics(_text, _device);
        // The scale's labels in a column as wide as the longest ("24:40:00"), so none is cut.
        const QString topLabel = unit == "s" ? durationText(top) : QString::number(top);
        const double labelWidth = std::max(30.0, std::ceil(metrics.horizontalAdvance(topLabel)) + 1);
        const QRectF plot = area.adjusted(labelWidth + 4, 4, -4, -rowHeight - 4);
        _painter->setFont(_text);
        _painter->setPen(QPen(Qt::gray, 0.4));
        _painter->drawLine(plot.bottomLeft(), plot.bottomRight());
        _painter->drawLine(plot.bottomLeft(), plot.topLeft());
        _painter->setPen(Qt::black);
        _painter->drawText(QRectF(area.left(), plot.top() - 4, labelWidth, rowHeight),
                           Qt::AlignRight | Qt::AlignTop, topLabel);
        _painter->drawText(QRectF(area.left(), plot.bottom() - rowHeight, labelWidth, rowHeight),
                           Qt::AlignRight | Qt::AlignBottom, "0");
        const int groups = static_cast<int>(labels.size());
        if (groups == 0) {
            return;
        }
        const double groupWidth = plot.width() / groups;
        const double barWidth = groupWidth * 0.8 / static_cast<double>(std::max<size_t>(1, series.size()));
        for (int g = 0; g < groups; ++g) {
            for (size_t s = 0; s < series.size(); ++s) {
                const double value = g < static_cast<int>(series[s].size()) ? series[s][static_cast<size_t>(g)] : 0;
                const double h = plot.height() * value / top;
                const QRectF bar(plot.left() + g * groupWidth + groupWidth * 0.1 + static_cast<double>(s) * barWidth,
                                 plot.bottom() - h, barWidth, h);
                _painter->fillRect(bar, colours[s % 2]);
            }
            const QString label = metrics.elidedText(labels.at(g), Qt::ElideRight, groupWidth);
            _painter->drawText(QRectF(plot.left() + g * groupWidth, plot.bottom() + 2, groupWidth, rowHeight),
                               Qt::AlignHCenter | Qt::AlignTop, label);
        }
        double x = plot.right();
        for (int s = static_cast<int>(seriesNames.size()) - 1; s >= 0; --s) {
            const double w = metrics.horizontalAdvance(seriesNames.at(s)) + 14;
            x -= w;
            _painter->fillRect(QRectF(x, area.top() - rowHeight + 3, 8, 8), colours[s % 2]);
            _painter->drawText(QRectF(x + 10, area.top() - rowHeight, w, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                               seriesNames.at(s));
        }
    }

    QPaintDevice* _device;
    QPainter* _painter;
    std::function<void()> _nextPage;
    int _count;
    int _page = 0;
    double _y = 0;
    QFont _text;
    QFont _bold;
    QFont _title;
    std::optional<std::pair<QStringList, std::vector<double>>> _header; // of the table under way

public:
    const QFont& title() const { return _title; }
};

QStringList answerHeaders() {
    return {text("frm_number", "No."),          text("frm_name2", "Name"),
            text("txtAlarms", "Alarms"),        text("txtAnswered", "Answered"),
            text("txtUnanswered", "Unanswered"), text("txtMedianAnswer", "Median answer"),
            text("txtLongestAnswer", "Longest answer"), text("strLowBat", "Low battery")};
}

void layOut(Pages& pages, const HistoryReport& report) {
    pages.line(text("txtHistoryReport", "Logbook report"), &pages.title(), 24);
    pages.line(text("txtPager", "Pager") + ": " + report.serial +
               (report.pagerName.isEmpty() ? QString() : "  (" + report.pagerName + ")"));
    if (!report.site.isEmpty()) {
        pages.line(text("txtSite", "Site") + ": " + report.site);
    }
    const QString period = !report.period.isEmpty()
                               ? report.period
                               : QString(report.times.from).replace('T', ' ') + " – " +
                                     QString(report.times.to).replace('T', ' ');
    pages.line(text("txtPeriod", "Period") + ": " + period);
    pages.line(text("txtEventsShown", "Events: %1").arg(report.events.size()));
    pages.skip(8);

    pages.line(text("txtAnswerTimes", "Answer times"), nullptr, 16);
    const std::vector<double> answerWidths =
        pages.fitted(answerHeaders(), {0.06, 0.26, 0.09, 0.1, 0.11, 0.13, 0.13, 0.12}, 1);
    pages.row(answerHeaders(), answerWidths, true);
    for (const TransmitterAnswers& row : report.times.transmitters) {
        pages.row({QString::number(row.number), row.name, QString::number(row.alarms), QString::number(row.answered),
                   QString::number(row.unanswered), durationText(row.medianSeconds),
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
        perHour.push_back(report.times.alarmsByHour[static_cast<size_t>(hour)]);
    }
    pages.bars(text("txtAlarmsByHour", "Alarms per hour of day"), hours, {perHour}, {text("txtAlarms", "Alarms")}, "");
    QStringList numbers;
    std::vector<double> medians;
    std::vector<double> longest;
    for (const TransmitterAnswers& row : report.times.transmitters) {
        numbers << QString::number(row.number);
        medians.push_back(row.medianSeconds.value_or(0));
        longest.push_back(static_cast<double>(row.longestSeconds.value_or(0)));
    }
    pages.bars(text("txtAnswerTimesChart", "Answer time per transmitter"), numbers, {medians, longest},
               {text("txtMedianAnswer", "Median answer"), text("txtLongestAnswer", "Longest answer")}, "s");

    pages.line(text("txtEventList", "Events"), nullptr, 16);
    const std::vector<double> eventWidths = pages.fitted(historyHeaders(), {0.2, 0.07, 0.25, 0.48}, 3);
    pages.row(historyHeaders(), eventWidths, true);
    for (const HistoryEvent* event : report.events) {
        pages.row(historyRow(*event), eventWidths);
    }
}

} // namespace

int paintHistoryReport(const HistoryReport& report, QPainter& painter,
                       const std::function<void()>& nextPage) {
    Pages counting(painter.device(), nullptr, {}, 0);
    layOut(counting, report);
    Pages pages(painter.device(), &painter, nextPage, counting.pages());
    layOut(pages, report);
    return counting.pages();
}

QByteArray historyReportPdf(const HistoryReport& report) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(static_cast<int>(pointsPerInch));
        writer.setTitle(text("txtHistoryReport", "Logbook report") + " " + report.serial);
        writer.setCreator(I18Manager::getString("AppName"));
        writer.setPageLayout(historyReportPageLayout());
        QPainter painter(&writer);
        paintHistoryReport(report, painter, [&writer] { writer.newPage(); });
    }
    return bytes;
}

QPageLayout historyReportPageLayout() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                       QMarginsF(margin, margin, margin, margin), QPageLayout::Point);
}
