/*
 * Builds the pages of the PDF documents: the A4 layout, the footer, a PageFlow that places blocks
 * from the top down and breaks pages above the footer, and the writer that turns painting into PDF
 * bytes. paintFlowing runs the same layout twice. The first run uses a flow without a painter,
 * which only advances y and counts pages; the second paints, now knowing the total for "Page n of
 * m". Both runs measure on the same device, so the layout callback must produce the same blocks in
 * the same order each time.
 */
#include "report/pdf_pages.h"

#include "build_settings.h"
#include "i18n/i18n_manager.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <utility>

namespace pdfPages {

QPageLayout a4Layout(QPageLayout::Orientation orientation, double margin) {
    return QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(margin, margin, margin, margin),
                       QPageLayout::Point);
}

Footer footer(const pdfCells::Fonts& fonts) {
    const double lineHeight = QFontMetricsF(fonts.text, fonts.device).lineSpacing();
    // The footer height is the line plus headerGap: the rule sits half a gap above the line, and
    // the other half separates the rule from the body. An 11-point line spacing gives a height of
    // 15.
    return {fonts.text, lineHeight, lineHeight + pdfCells::headerGap, QPen(Qt::black, 0.25)};
}

void paintFooter(QPainter& painter, const Footer& footer, const QSizeF& printable, int page, int pageCount) {
    // The footer line sits flush with the bottom of the printable area.
    const QRectF line(0, printable.height() - footer.lineHeight, printable.width(), footer.lineHeight);
    const double ruleY = line.top() - pdfCells::headerGap / 2;
    painter.setPen(footer.rule);
    painter.drawLine(QPointF(0, ruleY), QPointF(printable.width(), ruleY));
    painter.setFont(footer.font);
    painter.setPen(Qt::black);
    const QString program =
        I18Manager::getString(QStringLiteral("AppName")) + " " + buildSettings::programVersion;
    painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, program.trimmed());
    const QString pages =
        I18Manager::getStringOr("txtPageOfPages", "Page %1 of %2").arg(page + 1).arg(pageCount);
    painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter, pages);
}

PageFlow::PageFlow(QPaintDevice* device, QPainter* painter, const QSizeF& printable, Footer footer,
                   int pageCount, std::function<void()> nextPage)
    : _device(device), _painter(painter), _printable(printable), _footer(std::move(footer)),
      _pageCount(pageCount), _nextPage(std::move(nextPage)) {
    // The first page's footer is painted as soon as the flow is built; each later footer is
    // painted when breakPage starts its page.
    startPage();
}

bool PageFlow::need(double height) {
    // A page never breaks at y 0, so a block taller than a page starts a fresh page and runs past
    // the footer, rather than breaking again and again.
    if (_y > 0 && _y + height > bottom()) {
        breakPage();
        return true;
    }
    return false;
}

void PageFlow::breakPage() {
    // The page number advances and y resets while counting too; only a painting flow asks its
    // device for a new page.
    _page += 1;
    if (_painter != nullptr) {
        _nextPage();
    }
    _y = 0;
    startPage();
}

void PageFlow::gap(double height) {
    if (_y > 0) {
        // Clamped to bottom(), so a gap never pushes later content below the footer's top; at the
        // top of a page the gap is dropped.
        _y = std::min(_y + height, bottom());
    }
}

double PageFlow::rowHeight(const QStringList& cells, const QFont& font,
                           const std::vector<double>& widths) const {
    return pdfCells::rowHeight(cells, font, _device, widths);
}

void PageFlow::row(const QStringList& cells, const QFont& font, const std::vector<double>& widths) {
    need(rowHeight(cells, font, widths));
    rowHere(cells, font, widths);
}

void PageFlow::rowHere(const QStringList& cells, const QFont& font, const std::vector<double>& widths) {
    if (_painter != nullptr) {
        // paintRow returns the row's bottom, and the counting branch adds the same height, so both
        // flows reach the same y.
        _y = pdfCells::paintRow(cells, *_painter, font, widths, _y, width());
    } else {
        _y += rowHeight(cells, font, widths);
    }
}

void PageFlow::startPage() {
    if (_painter != nullptr) {
        paintFooter(*_painter, _footer, _printable, _page, _pageCount);
    }
}

int paintFlowing(QPainter& painter, const QSizeF& printable, const Footer& footer,
                 const std::function<void()>& nextPage, const std::function<void(PageFlow& flow)>& layOut) {
    // While counting, footers are never painted, so the page count of 0 and the empty nextPage are
    // never used.
    PageFlow counting(painter.device(), nullptr, printable, footer, 0, {});
    layOut(counting);
    const int pageCount = counting.pages();
    PageFlow painting(painter.device(), &painter, printable, footer, pageCount, nextPage);
    layOut(painting);
    return pageCount;
}

QByteArray pdfDocument(const QPageLayout& layout, const QString& title, const PagePainter& paint) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        // At 72 dpi one device unit is one point, which fontOfSize and every length in the layout
        // assume.
        writer.setResolution(static_cast<int>(pdfCells::pointsPerInch));
        writer.setPageLayout(layout);
        writer.setCreator(QStringLiteral("Vexo Tools"));
        writer.setTitle(title);
        QPainter painter(&writer);
        paint(painter, [&writer] { writer.newPage(); });
    }
    return bytes;
}

} // namespace pdfPages
