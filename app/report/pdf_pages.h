#pragma once

#include "report/pdf_cells.h"

#include <QByteArray>
#include <QFont>
#include <QPageLayout>
#include <QPen>
#include <QSizeF>
#include <QStringList>
#include <functional>
#include <vector>

class QPainter;
class QPaintDevice;

// The pages of the program's PDF documents (no widget: Qt Gui only): the page, the footer every
// page carries, the flow that breaks pages, and the PDF writer. Lengths are points, from the top
// left of the printable area.
namespace pdfPages {

// A4 in the orientation with equal margins on every side.
QPageLayout a4Layout(QPageLayout::Orientation orientation, double margin = pdfCells::marginPoints);

// The foot of every page: a rule, then a line at the bottom of the printable area with the
// program's name and version on the left and "Page n of m" on the right.
struct Footer {
    QFont font;
    double lineHeight; // of the line of text
    double height;     // taken from the bottom of the printable area: the line, the rule and a gap
    QPen rule;
};

// The usual footer: a line of the text font, a thin black rule half a gap above it.
Footer footer(const pdfCells::Fonts& fonts);

// The footer of page `page` (from 0) of pageCount on a printable area of the given size.
void paintFooter(QPainter& painter, const Footer& footer, const QSizeF& printable, int page, int pageCount);

// Lays a document out from the top of each page down and begins a new page, with its footer,
// where the next block does not fit above the footer. Without a painter it only measures and
// counts the pages; with one it paints them, calling nextPage between two pages. A document laid
// out twice, once to count and once to paint, takes the same breaks (paintFlowing).
class PageFlow {
public:
    PageFlow(QPaintDevice* device, QPainter* painter, const QSizeF& printable, Footer footer, int pageCount,
             std::function<void()> nextPage);

    QPaintDevice* device() const { return _device; }
    QPainter* painter() const { return _painter; } // nullptr while counting
    int pages() const { return _page + 1; }
    double y() const { return _y; }
    double width() const { return _printable.width(); }
    // The lowest y above the footer.
    double bottom() const { return _printable.height() - _footer.height; }

    // A new page unless height fits below what is on this one (a block taller than a page is
    // set at the top of a page of its own and runs past it). True when a page was begun.
    bool need(double height);
    // A new page.
    void breakPage();
    // Room of height below, kept on the page: nothing at the top of a page, at most to the bottom.
    void gap(double height);
    // Moves down by height.
    void advance(double height) { _y += height; }

    // The height of a row of cells wrapped within their columns (pdfCells::rowHeight).
    double rowHeight(const QStringList& cells, const QFont& font, const std::vector<double>& widths) const;
    // A row of cells side by side with a thin rule below (pdfCells::paintRow), on this page or
    // the next.
    void row(const QStringList& cells, const QFont& font, const std::vector<double>& widths);
    // The same row here, even where it runs past the footer (a page of a fixed number of rows).
    void rowHere(const QStringList& cells, const QFont& font, const std::vector<double>& widths);

private:
    void startPage();

    QPaintDevice* _device;
    QPainter* _painter;
    QSizeF _printable;
    Footer _footer;
    int _pageCount;
    std::function<void()> _nextPage;
    int _page = 0;
    double _y = 0;
};

// Lays the document out on a counting flow, then paints it on the painter's device with the
// page count known; gives the number of pages.
int paintFlowing(QPainter& painter, const QSizeF& printable, const Footer& footer,
                 const std::function<void()>& nextPage, const std::function<void(PageFlow& flow)>& layOut);

// The PDF file of a document: paint draws it in points on the painter and calls newPage between
// two pages.
using PagePainter = std::function<void(QPainter& painter, const std::function<void()>& newPage)>;
QByteArray pdfDocument(const QPageLayout& layout, const QString& title, const PagePainter& paint);

} // namespace pdfPages
