/*
 * Lays the transmitter report out on PDF pages. reportPdf hands paintReport to
 * pdfPages::pdfDocument. paintReport narrows the column widths to the printable width and picks
 * one table font with fittingTable. Then, for each page, it paints the header line, rule and
 * column header through paintPageHeader, followed by up to reportRowsPerPage rows through a
 * PageFlow. headerHeight measures exactly what paintPageHeader paints, so the fitting check and
 * the painting agree on every page's height.
 */
#include "report/transmitter_pdf.h"

#include "report/pdf_cells.h"
#include "report/pdf_pages.h"

#include <QFontMetricsF>
#include <QPainter>

using namespace pdfCells;

namespace {

// Upper bound handed to wordFittingTable; the chosen font may be smaller, never larger.
constexpr double largestFontPoints = 9;

// Widths of the page header line's boxes.
constexpr double nameBoxWidth = 150;
constexpr double serialBoxWidth = 170;
constexpr double dateBoxWidth = 150;

QSizeF printableSize(const ReportDocument& document) {
    return reportPageLayout(document).paintRect(QPageLayout::Point).size();
}

// Must measure the same parts paintPageHeader paints: the name row, the gap and the column header
// row. Changing one without the other lets a page chosen as fitting overflow when painted.
double headerHeight(const ReportDocument& document, const Fonts& fonts, const std::vector<double>& widths) {
    return rowHeight({document.deviceName}, fonts.bold, fonts.device, {nameBoxWidth}) + headerGap +
           rowHeight(document.columnHeaders, fonts.bold, fonts.device, widths);
}

// One font for the table: the largest up to 9 points with which every word fits its column
// (the name column gives the room) and every page fits its printable height.
TableSetting fittingTable(const ReportDocument& document, const std::vector<double>& widths,
                          QPaintDevice* device) {
    const double available = printableSize(document).height();
    // Each page's slice of at most reportRowsPerPage rows, plus its header and footer, must fit
    // the printable height. A document with no rows checks no page and passes.
    const auto pagesFit = [&](const TableSetting& table) {
        for (size_t first = 0; first < document.rows.size(); first += reportRowsPerPage) {
            double height =
                headerHeight(document, table.fonts, table.widths) + pdfPages::footer(table.fonts).height;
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

// The device's name, serial number and date over a rule, then the column header.
void paintPageHeader(const ReportDocument& document, pdfPages::PageFlow& flow, const Fonts& fonts,
                     const std::vector<double>& widths) {
    const double width = flow.width();
    // The line's height follows the name box alone; the serial and date boxes are painted at that
    // same height.
    const double height = rowHeight({document.deviceName}, fonts.bold, fonts.device, {nameBoxWidth});
    QPainter& painter = *flow.painter();
    painter.setFont(fonts.bold);
    painter.setPen(Qt::black);
    drawCell(painter, QRectF(0, 0, nameBoxWidth, height), document.deviceName.trimmed());
    drawCell(painter, QRectF(nameBoxWidth, 0, serialBoxWidth, height), document.serialText);
    drawCell(painter, QRectF(width - dateBoxWidth, 0, dateBoxWidth, height), document.dateText,
             Qt::AlignRight);
    // The rule sits halfway down the gap between the header line and the column header.
    drawRule(painter, height + headerGap / 2, width, 1);
    flow.advance(height + headerGap);
    flow.rowHere(document.columnHeaders, fonts.bold, widths);
}

} // namespace

// Example: receiver columns total 740 points, wider than the roughly 728-point landscape printable
// width, so each is scaled by about 0.984. Pager columns total 350 points and fit a portrait page,
// so they stay unchanged.
std::vector<double> reportColumnWidths(const ReportDocument& document, double width) {
    double total = 0;
    for (const ReportColumn& column : document.columns) {
        total += column.width;
    }
    // The factor is capped at 1, so columns are only ever narrowed, never widened.
    const double scale = std::min(1.0, width / total);
    std::vector<double> widths;
    for (const ReportColumn& column : document.columns) {
        widths.push_back(column.width * scale);
    }
    return widths;
}

QPageLayout reportPageLayout(const ReportDocument& document) {
    return pdfPages::a4Layout(document.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

void paintReport(const ReportDocument& document, QPainter& painter, const std::function<void()>& nextPage) {
    const QSizeF printable = printableSize(document);
    const TableSetting table =
        fittingTable(document, reportColumnWidths(document, printable.width()), painter.device());
    const Fonts& fonts = table.fonts;
    const std::vector<double>& widths = table.widths;
    pdfPages::PageFlow flow(painter.device(), &painter, printable, pdfPages::footer(fonts),
                            document.pageCount(), nextPage);
    // pageCount() is at least 1, so a document without rows still gets one page with its header
    // and column header.
    for (int page = 0; page < document.pageCount(); ++page) {
        if (page > 0) {
            flow.breakPage();
        }
        paintPageHeader(document, flow, fonts, widths);
        // Page index 1 starts at row 42; the last page takes whatever rows remain.
        const size_t first = static_cast<size_t>(page) * reportRowsPerPage;
        for (size_t i = first; i < std::min(document.rows.size(), first + reportRowsPerPage); ++i) {
            flow.rowHere(document.rows[i], fonts.text, widths);
        }
    }
}

// The page layout and the trimmed device name go to pdfDocument, and painting runs inside the
// callback with the painter and page-break function it supplies.
QByteArray reportPdf(const ReportDocument& document) {
    return pdfPages::pdfDocument(reportPageLayout(document), document.deviceName.trimmed(),
                                 [&document](QPainter& painter, const std::function<void()>& newPage) {
                                     paintReport(document, painter, newPage);
                                 });
}
