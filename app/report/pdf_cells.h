#pragma once

#include <QFont>
#include <QRectF>
#include <QStringList>
#include <functional>
#include <vector>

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

// Height of a row whose cells wrap their texts within their columns, padding included. A row
// keeps its font: texts break between words, and a word wider than its column breaks at the
// column's edge.
double rowHeight(const QStringList& cells, const QFont& font, QPaintDevice* device,
                 const std::vector<double>& widths);

// A table's font and column widths (points).
struct TableSetting {
    Fonts fonts;
    std::vector<double> widths;
};

// One font for a whole table: the largest from `points` down, in steps, at which the longest
// word of every column (the header's in bold) fits its column, the room taken from the flexible
// column, which keeps at least its own longest word; so texts wrap between words only. accept
// may refuse a setting (one whose pages would overflow), and a smaller one is tried. At the
// smallest size the widths stay as given, and a word wider than its column breaks at its edge.
TableSetting wordFittingTable(const QStringList& header, const std::vector<QStringList>& rows,
                              const std::vector<double>& widths, size_t flexible, double points,
                              QPaintDevice* device,
                              const std::function<bool(const TableSetting&)>& accept = {});

// The text with every character that neither the font nor a font the system puts in for it can
// show (an emoji without an emoji font) replaced by U+FFFD, or "?" where that too is missing,
// so that nothing prints as an empty box. Cells are drawn and measured this way.
QString printableText(const QString& text, const QFont& font, QPaintDevice* device);

// One cell's text within the box, padded, wrapped as rowHeight measures it.
void drawCell(QPainter& painter, const QRectF& box, const QString& text,
              Qt::Alignment alignment = Qt::AlignLeft);
// A horizontal rule from x 0 to width.
void drawRule(QPainter& painter, double y, double width, double thickness);
// The cells side by side from x 0, each wrapped within its column, and a thin rule below;
// gives the bottom of the row.
double paintRow(const QStringList& cells, QPainter& painter, const QFont& font,
                const std::vector<double>& widths, double top, double width);

} // namespace pdfCells
