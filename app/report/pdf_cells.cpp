/*
 * Measures, wraps and draws table cells for the PDF reports, in points. A cell's text first passes
 * through printableText, which swaps characters no font can show for a replacement mark, and is
 * then wrapped by layOutLines. rowHeight and drawCell both take this same path, so a row is drawn
 * at exactly the height it was measured with during layout. wordFittingTable picks one font size
 * for a whole table: it steps down from a starting size until widthsForWords can give every column
 * room for its longest word, taking that room from one flexible column. hasGlyph keeps a
 * function-local cache that every call shares.
 */
#include "report/pdf_cells.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>
#include <algorithm>
#include <optional>

namespace pdfCells {
namespace {

// The box shrunk by cellPadding on every side; a 100-point-wide column leaves 96 points for its
// text.
QRectF innerBox(const QRectF& box) {
    return box.adjusted(cellPadding, cellPadding, -cellPadding, -cellPadding);
}

// Marks that join or vary the character before them; they stay with it, or go where it is
// replaced.
bool joinsThePrevious(char32_t c) {
    return c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF) ||
           (c >= 0x1F3FB && c <= 0x1F3FF);
}

// Whether the font, or a font the system puts in for it, has a glyph for the character.
bool hasGlyph(const QFont& font, QPaintDevice* device, char32_t c) {
    // ASCII counts as always shown, and the quick inFontUcs4 check covers the font itself; only
    // characters that fail both reach the slower layout test, which also sees the fonts the system
    // substitutes.
    if (c < 0x80 || QFontMetricsF(font, device).inFontUcs4(c)) {
        return true;
    }
    // Results are kept per font family and character for the life of the process, so each pair is
    // laid out at most once; the key ignores size and weight.
    static QHash<QPair<QString, char32_t>, bool> known;
    const QPair<QString, char32_t> key(font.family(), c);
    if (const auto found = known.constFind(key); found != known.constEnd()) {
        return *found;
    }
    // Laying out the single character lets Qt choose a substitute font; a glyph index of 0 in any
    // run is the missing-glyph box, so finding one means nothing can show the character.
    QTextLayout layout(QString::fromUcs4(&c, 1), font, device);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    bool has = !runs.isEmpty(); // a private-use character without a font gets no glyph at all
    for (const QGlyphRun& run : runs) {
        const QList<quint32> glyphs = run.glyphIndexes();
        has = has && std::find(glyphs.begin(), glyphs.end(), 0u) == glyphs.end();
    }
    known.insert(key, has);
    return has;
}

// The text as lines of at most width: broken between words, within a word only where the word
// alone is wider than width, and at each line feed. The lines start at y 0.
double layOutLines(QTextLayout& layout, double width, Qt::Alignment alignment) {
    // The alignment and the wrap mode must be set before beginLayout. WrapAtWordBoundaryOrAnywhere
    // breaks inside a word only when the word alone does not fit the width.
    QTextOption option(alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    // createLine gives an invalid line once all the text is placed; each line is set directly
    // under the one before, so the result is the total height (three 11-point lines give 33).
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

// Line feeds become U+2028 line separators, which QTextLayout treats as forced breaks, so each
// line feed starts a new line within the cell.
QString withLineSeparators(const QString& text) {
    QString lines = text;
    lines.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return lines;
}

// Where a text may break: after blanks, hyphens and slashes.
double longestWord(const QFontMetricsF& metrics, const QString& text) {
    // Splits at runs of whitespace and at the empty position just after a hyphen or slash, so
    // "A-B/C" gives "A-", "B/" and "C", each measured with its mark.
    static const QRegularExpression breaks(QStringLiteral("\\s+|(?<=[-/])"));
    double longest = 0;
    // SkipEmptyParts drops the empty piece that leading whitespace would leave; an empty text
    // gives 0.
    for (const QString& word : text.split(breaks, Qt::SkipEmptyParts)) {
        longest = std::max(longest, metrics.horizontalAdvance(word));
    }
    return longest;
}

// The widths with every column as wide as its longest word, taken from the flexible column;
// nothing when that would leave the flexible column narrower than its own longest word.
std::optional<std::vector<double>> widthsForWords(const QStringList& header,
                                                  const std::vector<QStringList>& rows, const Fonts& fonts,
                                                  std::vector<double> widths, size_t flexible) {
    if (flexible >= widths.size()) {
        return widths; // no table
    }
    std::vector<double> needed(widths.size(), 0);
    const auto measure = [&](const QStringList& cells, const QFont& font) {
        const QFontMetricsF metrics(font, fonts.device);
        for (size_t column = 0; column < widths.size(); ++column) {
            // value() reads a cell missing from a short row as empty, and an empty cell needs
            // nothing; any other word needs its advance plus padding on both sides plus half a
            // point of slack.
            const double word = longestWord(metrics, cells.value(static_cast<int>(column)));
            needed[column] = std::max(needed[column], word > 0 ? word + 2 * cellPadding + 0.5 : 0);
        }
    };
    measure(header, fonts.bold);
    for (const QStringList& cells : rows) {
        measure(cells, fonts.text);
    }
    double taken = 0;
    // Columns already wide enough keep their width. Example: widths {100, 300}, flexible 1, column
    // 0 needing 130: column 0 grows to 130 and column 1 drops to 270, which fails only if column
    // 1's own longest word needs more than 270.
    for (size_t column = 0; column < widths.size(); ++column) {
        if (column != flexible && needed[column] > widths[column]) {
            taken += needed[column] - widths[column];
            widths[column] = needed[column];
        }
    }
    widths[flexible] -= taken;
    if (widths[flexible] < needed[flexible]) {
        return std::nullopt;
    }
    return widths;
}

} // namespace

TableSetting wordFittingTable(const QStringList& header, const std::vector<QStringList>& rows,
                              const std::vector<double>& widths, size_t flexible, double points,
                              QPaintDevice* device, const std::function<bool(const TableSetting&)>& accept) {
    // Steps down by fontStepPoints and stops just above smallestFontPoints (the 1e-9 absorbs
    // rounding): from 9 it tries 9, 8.5 … 5.5. A start at or below the smallest size skips the
    // loop.
    for (double size = points; size > smallestFontPoints + 1e-9; size -= fontStepPoints) {
        const Fonts fonts = fontsOfSize(size, device);
        const std::optional<std::vector<double>> fitted =
            widthsForWords(header, rows, fonts, widths, flexible);
        // A size is taken only when every word fits and accept, if given, approves it.
        if (fitted && (!accept || accept({fonts, *fitted}))) {
            return {fonts, *fitted};
        }
    }
    // At the smallest size the word check is skipped and the given widths come back unchanged.
    return {fontsOfSize(smallestFontPoints, device), widths};
}

QString printableText(const QString& text, const QFont& font, QPaintDevice* device) {
    QString shown;
    shown.reserve(text.size());
    bool replaced = false;
    // Working in UCS-4 makes a character outside the BMP one unit, rather than a surrogate pair
    // tested half by half.
    for (const char32_t c : text.toUcs4()) {
        // A joining mark right after a replaced character is dropped, so the replacement stands
        // alone; after a shown character the mark is kept.
        if (joinsThePrevious(c) && replaced) {
            continue;
        }
        const QChar::Category category = QChar::category(c);
        // Whitespace, control and format characters and joining marks pass through unchanged,
        // without a glyph test.
        replaced = !QChar::isSpace(c) && category != QChar::Other_Control &&
                   category != QChar::Other_Format && !joinsThePrevious(c) && !hasGlyph(font, device, c);
        if (replaced) {
            // The replacement character is itself tested, with '?' used when no font has it.
            shown += hasGlyph(font, device, QChar::ReplacementCharacter) ? QChar(QChar::ReplacementCharacter)
                                                                         : QChar('?');
        } else {
            shown += QString::fromUcs4(&c, 1);
        }
    }
    return shown;
}

QFont fontOfSize(double points, QPaintDevice* device) {
    QFont font;
    // Dividing by the device's logical DPI makes the font measure in device units as points: at 72
    // dpi a 9-point request stays 9, while at 96 dpi it becomes 6.75 points, which is 9 device
    // pixels.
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

double rowHeight(const QStringList& cells, const QFont& font, QPaintDevice* device,
                 const std::vector<double>& widths) {
    // Starts at one line spacing, so a row of empty cells still has the height of one line.
    double height = QFontMetricsF(font, device).lineSpacing();
    for (size_t column = 0; column < widths.size(); ++column) {
        const QString text = cells.value(static_cast<int>(column));
        // Measures exactly what drawCell draws: the same printable text, line separators, font,
        // and the width innerBox leaves. The 1e6 height only keeps the box from limiting the
        // lines.
        QTextLayout layout(withLineSeparators(printableText(text, font, device)), font, device);
        height = std::max(
            height, layOutLines(layout, innerBox(QRectF(0, 0, widths[column], 1e6)).width(), Qt::AlignLeft));
    }
    // Padding is added above and below the tallest cell.
    return height + 2 * cellPadding;
}

void drawCell(QPainter& painter, const QRectF& box, const QString& text, Qt::Alignment alignment) {
    const QRectF inner = innerBox(box);
    QTextLayout layout(withLineSeparators(printableText(text, painter.font(), painter.device())),
                       painter.font(), painter.device());
    // Wraps at the inner width, as rowHeight measured; the lines start at y 0, so drawing at the
    // inner top left puts the first line inside the padding.
    layOutLines(layout, inner.width(), alignment);
    layout.draw(&painter, inner.topLeft());
}

void drawRule(QPainter& painter, double y, double width, double thickness) {
    painter.setPen(QPen(Qt::black, thickness));
    painter.drawLine(QPointF(0, y), QPointF(width, y));
}

double paintRow(const QStringList& cells, QPainter& painter, const QFont& font,
                const std::vector<double>& widths, double top, double width) {
    // Every cell gets the full row height, which is set by the row's tallest cell.
    const double height = rowHeight(cells, font, painter.device(), widths);
    painter.setFont(font);
    painter.setPen(Qt::black);
    double x = 0;
    for (size_t column = 0; column < widths.size(); ++column) {
        drawCell(painter, QRectF(x, top, widths[column], height), cells.value(static_cast<int>(column)));
        x += widths[column];
    }
    // The returned y is the bottom of the row, where the 0.25-point rule lies.
    drawRule(painter, top + height, width, 0.25);
    return top + height;
}

} // namespace pdfCells
