#include "ui/transmitter_report.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

namespace {

constexpr double marginPoints = 56.69; // 2 cm
constexpr double largestFontPoints = 9;
constexpr double smallestFontPoints = 5;
constexpr double fontStepPoints = 0.5;
constexpr double cellPadding = 2;  // points around a cell's text
constexpr double headerGap = 4;    // between the header line and its rule
constexpr double pointsPerInch = 72; // the PDF writer's resolution: one unit is one point

// Widths of the page header line's boxes.
constexpr double nameBoxWidth = 150;
constexpr double serialBoxWidth = 170;
constexpr double dateBoxWidth = 150;

QSizeF printableSize(const ReportDocument& document) {
    return reportPageLayout(document).paintRect(QPageLayout::Point).size();
}

// The columns' widths, narrowed in proportion when together they are wider than the page.
std::vector<double> columnWidths(const ReportDocument& document) {
    double total = 0;
    for (const ReportColumn& column : document.columns) {
        total += column.width;
    }
    const double scale = std::min(1.0, printableSize(document).width() / total);
    std::vector<double> widths;
    for (const ReportColumn& column : document.columns) {
        widths.push_back(column.width * scale);
    }
    return widths;
}

// The painter's coordinates are points; a font is sized for the device so that it measures and
// draws in points too, whatever the device's resolution.
struct Fonts {
    QPaintDevice* device;
    QFont text;
    QFont bold;
};

Fonts fontsOfSize(double points, QPaintDevice* device) {
    QFont text;
    text.setPointSizeF(points * pointsPerInch / device->logicalDpiY());
    QFont bold = text;
    bold.setBold(true);
    return {device, text, bold};
}

QRectF innerBox(const QRectF& box) {
    return box.adjusted(cellPadding, cellPadding, -cellPadding, -cellPadding);
}

// Texts wrap between words (after blanks, hyphens and slashes); one with a word wider than the
// box wraps anywhere, so no text runs into the next column.
int cellFlags(const QFontMetricsF& metrics, const QString& text, double width) {
    const QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+|(?<=[-/])")), Qt::SkipEmptyParts);
    const bool wordTooWide =
        std::any_of(words.begin(), words.end(), [&](const QString& word) { return metrics.horizontalAdvance(word) > width; });
    return Qt::AlignTop | (wordTooWide ? Qt::TextWrapAnywhere : Qt::TextWordWrap);
}

// Height of a row whose cells wrap their texts within their columns.
double rowHeight(const QStringList& cells, const QFont& font, QPaintDevice* device, const std::vector<double>& widths) {
    const QFontMetricsF metrics(font, device);
    double height = metrics.lineSpacing();
    for (size_t column = 0; column < widths.size(); ++column) {
        const QRectF box = innerBox(QRectF(0, 0, widths[column], 1e6));
        const QString text = cells.value(static_cast<int>(column));
        height = std::max(height, metrics.boundingRect(box, cellFlags(metrics, text, box.width()), text).height());
    }
    return height + 2 * cellPadding;
}

double headerHeight(const ReportDocument& document, const Fonts& fonts, const std::vector<double>& widths) {
    return rowHeight({document.deviceName}, fonts.bold, fonts.device, {nameBoxWidth}) + headerGap +
           rowHeight(document.columnHeaders, fonts.bold, fonts.device, widths);
}

// The largest font up to 9 points with which every page fits its printable height.
Fonts fittingFonts(const ReportDocument& document, const std::vector<double>& widths, QPaintDevice* device) {
    const double available = printableSize(document).height();
    for (double points = largestFontPoints; points > smallestFontPoints; points -= fontStepPoints) {
        const Fonts fonts = fontsOfSize(points, device);
        bool fits = true;
        for (size_t first = 0; fits && first < document.rows.size(); first += reportRowsPerPage) {
            double height = headerHeight(document, fonts, widths);
            for (size_t i = first; i < std::min(document.rows.size(), first + reportRowsPerPage); ++i) {
                height += rowHeight(document.rows[i], fonts.text, device, widths);
            }
            fits = height <= available;
        }
        if (fits) {
            return fonts;
        }
    }
    return fontsOfSize(smallestFontPoints, device);
}

void drawCell(QPainter& painter, const QRectF& box, const QString& text, Qt::Alignment alignment = Qt::AlignLeft) {
    const QRectF inner = innerBox(box);
    painter.drawText(inner, static_cast<int>(alignment) | cellFlags(QFontMetricsF(painter.font(), painter.device()), text, inner.width()), text);
}

void drawRule(QPainter& painter, double y, double width, double thickness) {
    painter.setPen(QPen(Qt::black, thickness));
    painter.drawLine(QPointF(0, y), QPointF(width, y));
}

// The cells side by side, each wrapped within its column, and a thin rule below; gives the
// bottom of the row.
double paintRow(const QStringList& cells, QPainter& painter, const QFont& font, const std::vector<double>& widths,
                double top, double width) {
    const double height = rowHeight(cells, font, painter.device(), widths);
    painter.setFont(font);
    painter.setPen(Qt::black);
    double x = 0;
    for (size_t column = 0; column < widths.size(); ++column) {
        drawCell(painter, QRectF(x, top, widths[column], height), cells.value(static_cast<int>(column)));
        x += widths[column];
    }
    drawRule(painter, top + height, width, 0.25);
    return top + height;
}

double paintPageHeader(const ReportDocument& document, QPainter& painter, const Fonts& fonts,
                       const std::vector<double>& widths) {
    const double width = printableSize(document).width();
    const double height = rowHeight({document.deviceName}, fonts.bold, fonts.device, {nameBoxWidth});
    painter.setFont(fonts.bold);
    painter.setPen(Qt::black);
    drawCell(painter, QRectF(0, 0, nameBoxWidth, height), document.deviceName.trimmed());
    drawCell(painter, QRectF(nameBoxWidth, 0, serialBoxWidth, height), document.serialText);
    drawCell(painter, QRectF(width - dateBoxWidth, 0, dateBoxWidth, height), document.dateText, Qt::AlignRight);
    double y = height + headerGap / 2;
    drawRule(painter, y, width, 1);
    y += headerGap / 2;
    return paintRow(document.columnHeaders, painter, fonts.bold, widths, y, width);
}

} // namespace

QPageLayout reportPageLayout(const ReportDocument& document) {
    return QPageLayout(QPageSize(QPageSize::A4), document.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(marginPoints, marginPoints, marginPoints, marginPoints), QPageLayout::Point);
}

void paintReport(const ReportDocument& document, QPainter& painter, const std::function<void()>& nextPage) {
    const std::vector<double> widths = columnWidths(document);
    const Fonts fonts = fittingFonts(document, widths, painter.device());
    const double width = printableSize(document).width();
    for (int page = 0; page < document.pageCount(); ++page) {
        if (page > 0) {
            nextPage();
        }
        double y = paintPageHeader(document, painter, fonts, widths);
        const size_t first = static_cast<size_t>(page) * reportRowsPerPage;
        for (size_t i = first; i < std::min(document.rows.size(), first + reportRowsPerPage); ++i) {
            y = paintRow(document.rows[i], painter, fonts.text, widths, y, width);
        }
    }
}

QByteArray reportPdf(const ReportDocument& document) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(static_cast<int>(pointsPerInch));
        writer.setPageLayout(reportPageLayout(document));
        writer.setCreator(QStringLiteral("Vexo Tools"));
        writer.setTitle(document.deviceName.trimmed());
        QPainter painter(&writer);
        paintReport(document, painter, [&writer] { writer.newPage(); });
    }
    return bytes;
}

QByteArray _generatePdf() {
    return reportPdf(transmitterReport(QDate::currentDate()));
}
