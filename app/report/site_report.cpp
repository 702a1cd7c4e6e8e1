/*
 * Lays out a site report as a PDF: a ruled title, the site's facts, one block per device with its
 * facts, notice, settings and transmitter table, and two signature fields at the end. Flow wraps
 * the PageFlow in the report's 9-point fonts and adds full-width lines and the signature block.
 * Before each block, the code asks need for the block's full height, so a block that does not fit
 * moves to the next page whole. paintPages runs the layout through paintFlowing; pdf and write
 * build the content, render it, and then store the named parties for the site's next report.
 */
#include "report/site_report.h"

#include "core/file_io.h"
#include "i18n/i18n_manager.h"
#include "report/pdf_cells.h"
#include "report/pdf_pages.h"
#include "report/site_report_content.h"
#include "report/transmitter_pdf.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <functional>

using namespace pdfCells;

namespace siteReport {
namespace {

// The body text size; a transmitter table may shrink below it through wordFittingTable.
constexpr double textPoints = 9;
constexpr double headingPoints = 11;
constexpr double titlePoints = 16;
constexpr double labelWidth = 150;    // the label column of the label-and-value tables
constexpr double sectionGap = 14;     // above a device and above the signatures
constexpr double subheadingGap = 6;   // above "Settings" and "Transmitters"
constexpr double signatureSpace = 48; // room to sign above the line

QFont boldOfSize(double points, QPaintDevice* device) {
    QFont font = fontOfSize(points, device);
    font.setBold(true);
    return font;
}

// The report's blocks on the page flow, in the report's fonts.
class Flow {
public:
    explicit Flow(pdfPages::PageFlow& pages)
        : _pages(pages), _fonts(fontsOfSize(textPoints, pages.device())) {}

    int pages() const { return _pages.pages(); }
    double width() const { return _pages.width(); }
    const Fonts& fonts() const { return _fonts; }
    QPaintDevice* device() const { return _pages.device(); }
    void need(double height) { _pages.need(height); }
    void gap(double height) { _pages.gap(height); }
    double rowHeightOf(const QStringList& cells, const QFont& font, const std::vector<double>& widths) const {
        return _pages.rowHeight(cells, font, widths);
    }
    void row(const QStringList& cells, const QFont& font, const std::vector<double>& widths) {
        _pages.row(cells, font, widths);
    }

    // A line of text over the whole width, without a rule; with a rule below when ruled.
    void line(const QString& text, const QFont& font, double rule = 0) {
        // A one-column row over the full width, measured the same way it is drawn.
        const double height = rowHeightOf({text}, font, {width()});
        // The text and its rule are asked for together, so the rule never lands on the next page
        // without its text.
        need(height + rule);
        // Only the painting flow draws; both flows advance by the same height below, so their page
        // breaks agree.
        if (QPainter* painter = _pages.painter()) {
            painter->setFont(font);
            painter->setPen(Qt::black);
            drawCell(*painter, QRectF(0, _pages.y(), width(), height), text);
            if (rule > 0) {
                drawRule(*painter, _pages.y() + height, width(), rule);
            }
        }
        _pages.advance(height + rule);
    }

    // Two cells side by side (x offsets 0 and half the width), each with a rule above its
    // caption when signing.
    void signatures(const QStringList& names, const QString& caption) {
        // Each column is half the width less 28 points. On A4 with 2 cm margins the printable
        // width is about 481.9, so the columns are about 213 points wide and start at 0 and at
        // about 241.
        const double half = width() / 2;
        const std::vector<double> columns{half - 2 * sectionGap, half - 2 * sectionGap};
        const double nameHeight = rowHeightOf(names, _fonts.text, columns);
        // The caption is measured as one row with both columns; that row's height is the height of
        // one caption.
        const double captionHeight = rowHeightOf({caption, caption}, _fonts.text, columns);
        // Names, signing room and captions stay on one page together.
        need(nameHeight + signatureSpace + captionHeight);
        if (QPainter* painter = _pages.painter()) {
            const double y = _pages.y();
            painter->setFont(_fonts.text);
            painter->setPen(Qt::black);
            for (int i = 0; i < 2; ++i) {
                const double x = i * half;
                drawCell(*painter, QRectF(x, y, columns[0], nameHeight), names.value(i));
                const double lineY = y + nameHeight + signatureSpace;
                // The signing line is a half-point rule; the pen is set back to plain black for
                // the caption.
                painter->setPen(QPen(Qt::black, 0.5));
                painter->drawLine(QPointF(x, lineY), QPointF(x + columns[0], lineY));
                painter->setPen(Qt::black);
                drawCell(*painter, QRectF(x, lineY, columns[0], captionHeight), caption);
            }
        }
        _pages.advance(nameHeight + signatureSpace + captionHeight);
    }

private:
    pdfPages::PageFlow& _pages;
    Fonts _fonts;
};

void labelledRows(Flow& flow, const std::vector<LabelledText>& rows) {
    // The label column is fixed at 150 points; the value column takes the rest of the width.
    const std::vector<double> widths{labelWidth, flow.width() - labelWidth};
    for (const LabelledText& row : rows) {
        flow.row({row.first, row.second}, flow.fonts().text, widths);
    }
}

// The rows of a transmitter table: the transmitters' rows, and one line over the whole width
// for each run of free slots ("Slots 9–128 free"), so a pager's empty slots take no pages.
std::vector<std::pair<QStringList, std::vector<double>>>
tableRows(const ReportDocument& document, const std::vector<double>& widths, double width) {
    std::vector<std::pair<QStringList, std::vector<double>>> rows;
    // The body advances i: by one for a transmitter row, and past a whole run of free rows.
    for (size_t i = 0; i < document.rows.size();) {
        if (!isFreeSlotRow(document.rows[i])) {
            rows.emplace_back(document.rows[i++], widths);
            continue;
        }
        // Takes the slot label in the first column of the run's first and last rows. A run from 9
        // to 128 becomes one txtSiteReportFreeSlots line with 9 and 128; a run of one uses
        // txtSiteReportFreeSlot.
        const QString first = document.rows[i].value(0);
        while (i + 1 < document.rows.size() && isFreeSlotRow(document.rows[i + 1])) {
            ++i;
        }
        const QString last = document.rows[i++].value(0);
        const QString free =
            first == last ? I18Manager::getString(QStringLiteral("txtSiteReportFreeSlot")).arg(first)
                          : I18Manager::getString(QStringLiteral("txtSiteReportFreeSlots")).arg(first, last);
        // The free-slot line gets one column of the full width, so it wraps across the whole
        // table.
        rows.emplace_back(QStringList{free}, std::vector<double>{width});
    }
    return rows;
}

// The table of a device's transmitters. The column header stays with the first row; a page the
// table runs onto starts with the caption (device and "Transmitters") and the header again.
void transmitterTable(Flow& flow, const ReportDocument& document, const QString& caption) {
    // One font and one set of widths for the whole table, with the name column flexible. There is
    // no accept callback, so the first size at which every longest word fits is used.
    const TableSetting table =
        wordFittingTable(document.columnHeaders, document.rows, reportColumnWidths(document, flow.width()),
                         reportNameColumn, textPoints, flow.device());
    const QFont& bold = table.fonts.bold;
    const double headerHeight = flow.rowHeightOf(document.columnHeaders, bold, table.widths);
    bool first = true;
    for (const auto& [cells, cellWidths] : tableRows(document, table.widths, flow.width())) {
        const double height = flow.rowHeightOf(cells, table.fonts.text, cellWidths);
        const int before = flow.pages();
        // The header's height is added to the first row's, so the header is never left alone at
        // the foot of a page.
        flow.need(first ? headerHeight + height : height);
        // A change in the page count shows that need began a page. The header is then painted
        // again, after the bold caption on every page but the first, whose caption deviceBlock has
        // already drawn.
        if (first || flow.pages() != before) {
            if (!first) {
                flow.line(caption, flow.fonts().bold);
            }
            flow.row(document.columnHeaders, bold, table.widths);
            first = false;
        }
        flow.row(cells, table.fonts.text, cellWidths);
    }
}

void deviceBlock(Flow& flow, const DeviceSection& section) {
    const QFont heading = boldOfSize(headingPoints, flow.device());
    const std::vector<double> widths{labelWidth, flow.width() - labelWidth};
    // The heading stays with the device's facts.
    double factsHeight = flow.rowHeightOf({section.heading}, heading, {flow.width()}) + 1;
    for (const LabelledText& fact : section.facts) {
        factsHeight += flow.rowHeightOf({fact.first, fact.second}, flow.fonts().text, widths);
    }
    // The gap comes before need: at the top of a page the gap is dropped, and when need breaks the
    // page, y starts again at 0.
    flow.gap(sectionGap);
    flow.need(factsHeight);
    flow.line(section.heading, heading, 1);
    labelledRows(flow, section.facts);
    if (!section.notice.isEmpty()) {
        flow.gap(subheadingGap);
        flow.line(section.notice, flow.fonts().text);
    }
    if (!section.settings.empty()) {
        flow.gap(subheadingGap);
        // Room for the "Settings" line and one more line, so the subheading does not end a page on
        // its own; the height of a bold "X" stands for one line.
        flow.need(2 * flow.rowHeightOf({QStringLiteral("X")}, flow.fonts().bold, {flow.width()}));
        flow.line(I18Manager::getString(QStringLiteral("txtSiteReportSettings")), flow.fonts().bold);
        std::vector<LabelledText> rows;
        for (const ShownSetting& setting : section.settings) {
            rows.emplace_back(setting.place, setting.value);
        }
        labelledRows(flow, rows);
    }
    if (section.transmitters) {
        flow.gap(subheadingGap);
        // Room for the subheading and two more lines of the table, measured the same way.
        flow.need(3 * flow.rowHeightOf({QStringLiteral("X")}, flow.fonts().bold, {flow.width()}));
        const QString transmitters = I18Manager::getString(QStringLiteral("txtSiteReportTransmitters"));
        flow.line(transmitters, flow.fonts().bold);
        // The caption repeated on each continuation page: the device's heading, an en dash and the
        // transmitters word.
        transmitterTable(flow, *section.transmitters, section.heading + " \u2013 " + transmitters);
    }
}

// The whole report.
void layOut(const Content& report, Flow& flow) {
    // The title is in 16-point bold with a 1-point rule below.
    flow.line(report.title + " \u2013 " + report.siteName, boldOfSize(titlePoints, flow.device()), 1);
    flow.gap(subheadingGap);
    labelledRows(flow, report.head);
    // The noDevices text appears only when the site has no device block.
    if (report.devices.empty()) {
        flow.gap(sectionGap);
        flow.line(report.noDevices, flow.fonts().text);
    }
    for (const DeviceSection& section : report.devices) {
        deviceBlock(flow, section);
    }
    flow.gap(sectionGap);
    const QString caption = I18Manager::getString(QStringLiteral("txtSiteReportSignature"));
    flow.signatures(
        {I18Manager::getString(QStringLiteral("txtSiteReportTechnician")) + " " + report.parties.technician,
         I18Manager::getString(QStringLiteral("txtSiteReportCustomer")) + " " + report.parties.customer},
        caption);
}

QByteArray pdfOf(const Content& report) {
    // The PDF's title is the same text as the report's title line.
    return pdfPages::pdfDocument(pageLayout(), report.title + " \u2013 " + report.siteName,
                                 [&report](QPainter& painter, const std::function<void()>& newPage) {
                                     paintPages(report, painter, newPage);
                                 });
}

} // namespace

QPageLayout pageLayout() {
    return pdfPages::a4Layout(QPageLayout::Portrait);
}

int paintPages(const Content& report, QPainter& painter, const std::function<void()>& nextPage) {
    // The printable size comes from the same page layout that pdfOf gives the writer, in points;
    // the footer uses the 9-point text font, sized for the painter's device.
    return pdfPages::paintFlowing(painter, pageLayout().paintRect(QPageLayout::Point).size(),
                                  pdfPages::footer(fontsOfSize(textPoints, painter.device())), nextPage,
                                  [&report](pdfPages::PageFlow& pages) {
                                      Flow flow(pages);
                                      layOut(report, flow);
                                  });
}

namespace {

// The parties given are remembered for the site's next report, once the report was made.
void rememberGiven(const Content& report, const Fields& fields, const QString& databasePath) {
    // Only when a technician or customer was given in fields.
    if (fields.technician || fields.customer) {
        siteBook::rememberReportParties(report.siteName, report.parties, databasePath);
    }
}

} // namespace

QByteArray pdf(const QString& siteName, const Fields& fields, const QDate& date,
               const QString& databasePath) {
    // The parties are remembered only after the PDF bytes have been made.
    const Content report = content(siteName, fields.technician, fields.customer, date, databasePath);
    const QByteArray bytes = pdfOf(report);
    rememberGiven(report, fields, databasePath);
    return bytes;
}

void write(const QString& siteName, const Fields& fields, const QString& outPath,
           const QString& databasePath) {
    // write dates the report with today's date; pdf takes its date from the caller.
    const Content report =
        content(siteName, fields.technician, fields.customer, QDate::currentDate(), databasePath);
    writeFileAtomically(outPath, pdfOf(report));
    // Reached only once writeFileAtomically has returned.
    rememberGiven(report, fields, databasePath);
}

} // namespace siteReport
