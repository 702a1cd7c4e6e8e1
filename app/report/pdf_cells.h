#pragma once

#include <QByteArray>
#include <QFont>
#include <QRectF>
#include <QStringList>
#include <functional>
#include <vector>

class QPageLayout;
class QPainter;
class QPaintDevice;

// Building blocks of the program's PDF documents (no widget: Qt Gui only). Lengths are points;
// a font is sized for the paint device so that it measures and draws in points whatever the
// device's resolution.
namespace pdfCells {

inline constexpr double marginPoints = 56.69; // 2 cm
inline constexpr double pointsPerInch = 72;   // the PDF writer's resolution: one unit is one point
inline constexpr double cellPadding = 2;      // around a cell's text
inline constexpr double headerGap = 4;        // between a header line and its rule
inline constexpr double smallestFontPoints = 5;
inline constexpr double fontStepPoints = 0.5;

struct Fonts {
    QPaintDevice* device;
    QFont text;
    QFont bold;
};

// Sized for the device; without ligatures, so that a reader who copies or searches the PDF's
// text finds the words as they are spelt ("fi" stays two letters).
QFont fontOfSize(double points, QPaintDevice* device);
Fonts fontsOfSize(double points, QPaintDevice* device);

// Height of a row whose cells wrap their texts within their columns (a word wider than its
// column is set a step smaller, as often as needed), padding included.
double rowHeight(const QStringList& cells, const QFont& font, QPaintDevice* device, const std::vector<double>& widths);

// One cell's text within the box, padded, wrapped as rowHeight measures it.
void drawCell(QPainter& painter, const QRectF& box, const QString& text, Qt::Alignment alignment = Qt::AlignLeft);
// A horizontal rule from x 0 to width.
void drawRule(QPainter& painter, double y, double width, double thickness);
// The cells side by side from x 0, each wrapped within its column, and a thin rule below;
// gives the bottom of the row.
double paintRow(const QStringList& cells, QPainter& painter, const QFont& font, const std::vector<double>& widths,
                double top, double width);

// The foot of a page of the given printable size: a thin rule, the program's name and version
// on the left, "Page n of m" (page from 0) on the right.
double footerHeight(const Fonts& fonts);
void paintFooter(QPainter& painter, const Fonts& fonts, const QSizeF& printable, int page, int pageCount);

// The PDF file of a document: paint draws it in points on the painter and calls newPage between
// two pages.
using PagePainter = std::function<void(QPainter& painter, const std::function<void()>& newPage)>;
QByteArray pdfDocument(const QPageLayout& layout, const QString& title, const PagePainter& paint);

} // namespace pdfCells
