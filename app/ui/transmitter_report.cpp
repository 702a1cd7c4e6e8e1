#include "ui/transmitter_report.h"

#include "build_settings.h"
#include "i18n/i18n_manager.h"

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
constexpr double cellPadding = 2;    // points around a cell's text
constexpr double headerGap = 4;      // between the header line and its rule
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

// Sized for the device; without ligatures, so that a reader who copies or searches the PDF's
// text finds the words as they are spelt ("fi" stays two letters).
QFont reportFont(double points, QPaintDevice* device) {
    QFont font;
    font.setPointSizeF(points * pointsPerInch / device->logicalDpiY());
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

Fonts fontsOfSize(double points, QPaintDevice* device) {
    const QFont text = reportFont(points, device);
    QFont bold = text;
    bold.setBold(true);
    return {device, text, bold};
}

QRectF innerBox(const QRectF& box) {
    return box.adjusted(cellPadding, cellPadding, -cellPadding, -cellPadding);
}

// Whether a word of the text (texts break after blanks, hyphens and slashes) is wider than width.
bool hasWordWiderThan(const QFontMetricsF& metrics, const QString& text, double width) {
    const QStringList words =
        text.split(QRegularExpression(QStringLiteral("\\s+|(?<=[-/])")), Qt::SkipEmptyParts);
    return std::any_of(words.begin(), words.end(),
                       [&](const QString& word) { return metrics.horizontalAdvance(word) > width; });
}

// How a cell's text is set: wrapped between words, in the row's font, or in a font some steps
// smaller where a single word is wider than its column, so that no word is cut. Only a word
// wider than the column at the smallest size wraps within itself.
struct CellSetting {
    QFont font;
    int flags;
};

CellSetting cellSetting(const QFont& rowFont, QPaintDevice* device, const QString& text, double width) {
    QFont font = rowFont;
    const double dpiScale = pointsPerInch / device->logicalDpiY();
    while (hasWordWiderThan(QFontMetricsF(font, device), text, width)) {
        const double smaller = font.pointSizeF() - fontStepPoints * dpiScale;
        if (smaller < smallestFontPoints * dpiScale - 1e-9) {
            return {font, Qt::AlignTop | Qt::TextWrapAnywhere};
        }
        font.setPointSizeF(smaller);
    }
    return {font, Qt::AlignTop | Qt::TextWordWrap};
}

// Height of a row whose cells wrap their texts within their columns.
double rowHeight(const QStringList& cells, const QFont& font, QPaintDevice* device,
                 const std::vector<double>& widths) {
    double height = QFontMetricsF(font, device).lineSpacing();
    for (size_t column = 0; column < widths.size(); ++column) {
        const QRectF box = innerBox(QRectF(0, 0, widths[column], 1e6));
        const QString text = cells.value(static_cast<int>(column));
        const CellSetting setting = cellSetting(font, device, text, box.width());
        height = std::max(
            height, QFontMetricsF(setting.font, device).boundingRect(box, setting.flags, text).height());
    }
    return height + 2 * cellPadding;
}

// The footer line of every page: program name and version, and "Page n of m".
double footerHeight(const Fonts& fonts) {
    return QFontMetricsF(fonts.text, fonts.device).lineSpacing() + headerGap;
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
            double height = headerHeight(document, fonts, widths) + footerHeight(fonts);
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

void drawCell(QPainter& painter, const QRectF& box, const QString& text,
              Qt::Alignment alignment = Qt::AlignLeft) {
    const QRectF inner = innerBox(box);
    const QFont rowFont = painter.font();
    const CellSetting setting = cellSetting(rowFont, painter.device(), text, inner.width());
    painter.setFont(setting.font);
    painter.drawText(inner, static_cast<int>(alignment) | setting.flags, text);
    painter.setFont(rowFont);
}

void drawRule(QPainter& painter, double y, double width, double thickness) {
    painter.setPen(QPen(Qt::black, thickness));
    painter.drawLine(QPointF(0, y), QPointF(width, y));
}

// The cells side by side, each wrapped within its column, and a thin rule below; gives the
// bottom of the row.
double paintRow(const QStringList& cells, QPainter& painter, const QFont& font,
                const std::vector<double>& widths, double top, double width) {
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
    drawCell(painter, QRectF(width - dateBoxWidth, 0, dateBoxWidth, height), document.dateText,
             Qt::AlignRight);
    double y = height + headerGap / 2;
    drawRule(painter, y, width, 1);
    y += headerGap / 2;
    return paintRow(document.columnHeaders, painter, fonts.bold, widths, y, width);
}

void paintPageFooter(const ReportDocument& document, QPainter& painter, const Fonts& fonts, int page) {
    const QSizeF size = printableSize(document);
    const double lineHeight = QFontMetricsF(fonts.text, fonts.device).lineSpacing();
    const QRectF line(0, size.height() - lineHeight, size.width(), lineHeight);
    drawRule(painter, line.top() - headerGap / 2, size.width(), 0.25);
    painter.setFont(fonts.text);
    painter.setPen(Qt::black);
    const QString program =
        I18Manager::getString(QStringLiteral("AppName")) + " " + buildSettings::programVersion;
    painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, program.trimmed());
    const QString pages =
        I18Manager::getStringOr("txtPageOfPages", "Page %1 of %2").arg(page + 1).arg(document.pageCount());
    painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter, pages);
}

} // namespace

QPageLayout reportPageLayout(const ReportDocument& document) {
    return QPageLayout(QPageSize(QPageSize::A4),
                       document.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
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
        paintPageFooter(document, painter, fonts, page);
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
