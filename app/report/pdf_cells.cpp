#include "report/pdf_cells.h"

#include "build_settings.h"
#include "i18n/i18n_manager.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <algorithm>

namespace pdfCells {
namespace {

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

} // namespace

QFont fontOfSize(double points, QPaintDevice* device) {
    QFont font;
    font.setPointSizeF(points * pointsPerInch / device->logicalDpiY());
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

Fonts fontsOfSize(double points, QPaintDevice* device) {
    const QFont text = fontOfSize(points, device);
    QFont bold = text;
    bold.setBold(true);
    return {device, text, bold};
}

double rowHeight(const QStringList& cells, const QFont& font, QPaintDevice* device, const std::vector<double>& widths) {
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

void drawCell(QPainter& painter, const QRectF& box, const QString& text, Qt::Alignment alignment) {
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

double footerHeight(const Fonts& fonts) {
    return QFontMetricsF(fonts.text, fonts.device).lineSpacing() + headerGap;
}

void paintFooter(QPainter& painter, const Fonts& fonts, const QSizeF& printable, int page, int pageCount) {
    const double lineHeight = QFontMetricsF(fonts.text, fonts.device).lineSpacing();
    const QRectF line(0, printable.height() - lineHeight, printable.width(), lineHeight);
    drawRule(painter, line.top() - headerGap / 2, printable.width(), 0.25);
    painter.setFont(fonts.text);
    painter.setPen(Qt::black);
    const QString program =
        I18Manager::getString(QStringLiteral("AppName")) + " " + buildSettings::programVersion;
    painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, program.trimmed());
    const QString pages =
        I18Manager::getStringOr("txtPageOfPages", "Page %1 of %2").arg(page + 1).arg(pageCount);
    painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter, pages);
}

QByteArray pdfDocument(const QPageLayout& layout, const QString& title, const PagePainter& paint) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(static_cast<int>(pointsPerInch));
        writer.setPageLayout(layout);
        writer.setCreator(QStringLiteral("Vexo Tools"));
        writer.setTitle(title);
        QPainter painter(&writer);
        paint(painter, [&writer] { writer.newPage(); });
    }
    return bytes;
}

} // namespace pdfCells
