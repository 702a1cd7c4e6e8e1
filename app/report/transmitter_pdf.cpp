#include "report/transmitter_pdf.h"

#include "report/pdf_cells.h"

#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>

using namespace pdfCells;

namespace {

constexpr double largestFontPoints = 9;

// Widths of the page header line's boxes.
constexpr double nameBoxWidth = 150;
constexpr double serialBoxWidth = 170;
constexpr double dateBoxWidth = 150;

QSizeF printableSize(const ReportDocument& document) {
    return reportPageLayout(document).paintRect(QPageLayout::Point).size();
}

double headerHeight(const ReportDocument& document, const Fonts& fonts, const std::vector<double>& widths) {
    return rowHeight({document.deviceName}, fonts.bold, fonts.device, {nameBoxWidth}) + headerGap +
           rowHeight(document.columnHeaders, fonts.bold, fonts.device, widths);
}

// One font for the table: the largest up to 9 points with which every word fits its column
// (the name column gives the room) and every page fits its printable height.
TableSetting fittingTable(const ReportDocument& document, const std::vector<double>& widths,
                          QPaintDevice* device) {
    const double available = printableSize(document).height();
    const auto pagesFit = [&](const TableSetting& table) {
        for (size_t first = 0; first < document.rows.size(); first += reportRowsPerPage) {
            double height = headerHeight(document, table.fonts, table.widths) + footerHeight(table.fonts);
            for (size_t i = first; i < std::min(document.rows.size(), first + reportRowsPerPage); ++i) {
                height += rowHeight(document.rows[i], table.fonts.text, device, table.widths);
            }
            if (height > available) {
                return false;
            }
        }
        return true;
    };
    return wordFittingTable(document.columnHeaders, document.rows, widths, reportNameColumn,
                            largestFontPoints, device, pagesFit);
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

} // namespace

std::vector<double> reportColumnWidths(const ReportDocument& document, double width) {
    double total = 0;
    for (const ReportColumn& column : document.columns) {
        total += column.width;
    }
    const double scale = std::min(1.0, width / total);
    std::vector<double> widths;
    for (const ReportColumn& column : document.columns) {
        widths.push_back(column.width * scale);
    }
    return widths;
}

QPageLayout reportPageLayout(const ReportDocument& document) {
    return QPageLayout(QPageSize(QPageSize::A4),
                       document.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(marginPoints, marginPoints, marginPoints, marginPoints), QPageLayout::Point);
}

void paintReport(const ReportDocument& document, QPainter& painter, const std::function<void()>& nextPage) {
    const QSizeF printable = printableSize(document);
    const TableSetting table =
        fittingTable(document, reportColumnWidths(document, printable.width()), painter.device());
    const Fonts& fonts = table.fonts;
    const std::vector<double>& widths = table.widths;
    for (int page = 0; page < document.pageCount(); ++page) {
        if (page > 0) {
            nextPage();
        }
        double y = paintPageHeader(document, painter, fonts, widths);
        paintFooter(painter, fonts, printable, page, document.pageCount());
        const size_t first = static_cast<size_t>(page) * reportRowsPerPage;
        for (size_t i = first; i < std::min(document.rows.size(), first + reportRowsPerPage); ++i) {
            y = paintRow(document.rows[i], painter, fonts.text, widths, y, printable.width());
        }
    }
}

QByteArray reportPdf(const ReportDocument& document) {
    return pdfDocument(reportPageLayout(document), document.deviceName.trimmed(),
                       [&document](QPainter& painter, const std::function<void()>& newPage) {
                           paintReport(document, painter, newPage);
                       });
}
