/*
 * Implements the drawing kit: a picture starts from canvas and prepare, or from drawn, which joins
 * them and ends the painter before returning the image, and is then painted with the shape
 * helpers. The helpers share no state. Those that set pen or brush leave them set for the caller,
 * and only groundShadow saves and restores the painter. softShadow builds its shadow off-screen:
 * it renders the shape into an alpha mask, blurs the mask with repeated box passes and uses it to
 * cut out a dark layer. Text is drawn as filled outlines from one font, so wordmark and
 * wordmarkWidth measure the same shape.
 */
#include "picture_kit.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QRadialGradient>
#include <QtMath>
#include <vector>

namespace {

// One pass of a box blur over an 8-bit alpha image, along rows (horizontal) or columns.
void boxBlurPass(QImage& image, int radius, bool horizontal) {
    const int width = image.width();
    const int height = image.height();
    // lines is the number of rows or columns walked; length is the number of pixels in each one.
    const int lines = horizontal ? height : width;
    const int length = horizontal ? width : height;
    // values holds a copy of the current line, so the running sum reads unblurred pixels while
    // at() overwrites them in place.
    std::vector<int> values(static_cast<size_t>(length));
    for (int line = 0; line < lines; ++line) {
        auto at = [&](int i) -> uchar& {
            // Format_Alpha8 has one byte per pixel, so the byte index within a scan line is the
            // pixel's x; for columns the line number is the x and i is the row.
            return horizontal ? image.scanLine(line)[i] : image.scanLine(i)[line];
        };
        for (int i = 0; i < length; ++i) {
            values[static_cast<size_t>(i)] = at(i);
        }
        int sum = 0;
        // Seeds the window sum for pixel 0, clamping indices outside the line, so edge pixels are
        // counted more than once: with radius 2 the sum is 3*v[0] + v[1] + v[2].
        for (int i = -radius; i <= radius; ++i) {
            sum += values[static_cast<size_t>(qBound(0, i, length - 1))];
        }
        const int window = 2 * radius + 1;
        for (int i = 0; i < length; ++i) {
            // The mean of byte values is truncated and always fits in a byte.
            at(i) = static_cast<uchar>(sum / window);
            // Slides the window by one pixel: adds the pixel entering at i+radius+1 and drops the
            // one leaving at i-radius, both clamped to the edge as in the seed.
            sum += values[static_cast<size_t>(qMin(i + radius + 1, length - 1))];
            sum -= values[static_cast<size_t>(qMax(i - radius, 0))];
        }
    }
}

// Both wordmark functions use this font, so a measured width matches a drawn one; the pixel size
// is rounded to whole pixels, and hinting is off so outlines are not snapped to the pixel grid.
QFont wordmarkFont(qreal pixelSize, int weight, qreal letterSpacing) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(qRound(pixelSize));
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setLetterSpacing(QFont::PercentageSpacing, letterSpacing);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

} // namespace

namespace kit {

QImage canvas(int width, int height) {
    // The buffer has pixelScale times as many pixels in each direction, and the device pixel ratio
    // makes a painter on it work in drawing units: canvas(100, 50) gives a 200x100 image painted
    // over 0..100 by 0..50.
    QImage image(width * pixelScale, height * pixelScale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelScale);
    // A new QImage's pixels are uninitialised, so the canvas is cleared to transparent.
    image.fill(Qt::transparent);
    return image;
}

void prepare(QPainter& painter) {
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
}

QImage drawn(int width, int height, const std::function<void(QPainter&)>& draw) {
    QImage image = canvas(width, height);
    {
        QPainter painter(&image);
        prepare(painter);
        draw(painter);
    }
    return image;
}

void softShadow(QPainter& painter, const QPainterPath& shape, QPointF offset, int blurRadius, int alpha) {
    // The mask is grown by three blur radii on each side so the blurred edge is not cut off:
    // blurRadius 10 gives a 30-unit margin. The mask has one pixel per unit of the shape's
    // coordinates.
    const int margin = blurRadius * 3;
    const QRect bounds = shape.boundingRect().toAlignedRect().adjusted(-margin, -margin, margin, margin);
    QImage mask(bounds.size(), QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter maskPainter(&mask);
        maskPainter.setRenderHint(QPainter::Antialiasing);
        maskPainter.translate(-bounds.topLeft());
        // Format_Alpha8 keeps only alpha, so the fill colour matters only through its alpha, which
        // sets the shadow's strength.
        maskPainter.fillPath(shape, QColor(0, 0, 0, alpha));
    }
    // Three box blurs in a row approximate a Gaussian. Each pass uses a third of the requested
    // radius, but at least 1, so blurRadius 9 gives three horizontal and three vertical passes of
    // radius 3.
    const int passRadius = qMax(1, blurRadius / 3);
    for (int pass = 0; pass < 3; ++pass) {
        boxBlurPass(mask, passRadius, true);
        boxBlurPass(mask, passRadius, false);
    }
    QImage shadow(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    // The layer is a solid dark colour; DestinationIn keeps it only where the mask has alpha,
    // scaled by that alpha.
    shadow.fill(QColor(10, 20, 30));
    {
        QPainter shadowPainter(&shadow);
        shadowPainter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        shadowPainter.drawImage(0, 0, mask);
    }
    // Drawn at the mask's top-left in the painter's coordinates, moved by offset. Callers such as
    // casing draw the shape afterwards, so the shadow lies beneath it.
    painter.drawImage(bounds.topLeft() + offset, shadow);
}

void groundShadow(QPainter& painter, const QRectF& ellipse) {
    // The gradient is circular, with a radius of half the width. The scale about the centre
    // squashes it to the ellipse's height: a 100x20 ellipse scales y by 0.2, turning a circle of
    // radius 50 into a shape 100 wide and 20 high.
    QRadialGradient gradient(ellipse.center(), ellipse.width() / 2);
    gradient.setColorAt(0.0, QColor(10, 20, 30, 70));
    gradient.setColorAt(0.6, QColor(10, 20, 30, 30));
    gradient.setColorAt(1.0, QColor(10, 20, 30, 0));
    // save/restore keeps the squash out of the caller's transform and leaves pen and brush as they
    // were.
    painter.save();
    painter.translate(ellipse.center());
    painter.scale(1.0, ellipse.height() / ellipse.width());
    painter.translate(-ellipse.center());
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    const qreal r = ellipse.width() / 2;
    painter.drawEllipse(ellipse.center(), r, r);
    painter.restore();
}

void casing(QPainter& painter, const QRectF& rect, qreal radius, const QColor& top, const QColor& bottom) {
    QPainterPath body;
    body.addRoundedRect(rect, radius, radius);
    // The shadow is drawn first so the body covers it. It drops by 3.5% of the height and blurs by
    // 5% of the width: a 200x300 casing gets a 10.5-unit drop and a blur radius of 10, at alpha
    // 90.
    softShadow(painter, body, QPointF(0, rect.height() * 0.035), qRound(rect.width() * 0.05), 90);

    QLinearGradient fill(rect.topLeft(), rect.bottomLeft());
    fill.setColorAt(0.0, top);
    fill.setColorAt(1.0, bottom);
    painter.setPen(QPen(bottom.darker(135), 1.6));
    painter.setBrush(fill);
    painter.drawPath(body);

    // Soft highlight on the upper rim of the moulding.
    const QRectF rim = rect.adjusted(3, 3, -3, -rect.height() * 0.45);
    // The rim runs from 3 units below the top to 45% of the height above the bottom, fading from
    // white at alpha 110 to clear.
    QLinearGradient shine(rim.topLeft(), rim.bottomLeft());
    shine.setColorAt(0.0, QColor(255, 255, 255, 110));
    shine.setColorAt(1.0, QColor(255, 255, 255, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shine);
    // The corner radius is 3 less than the casing's, to follow its curve inside the 3-unit inset.
    painter.drawRoundedRect(rim, radius - 3, radius - 3);
}

void panel(QPainter& painter, const QRectF& rect, qreal radius, const QColor& colour) {
    QLinearGradient fill(rect.topLeft(), rect.bottomRight());
    fill.setColorAt(0.0, colour.lighter(135));
    fill.setColorAt(1.0, colour.darker(115));
    painter.setPen(QPen(colour.darker(160), 1.4));
    painter.setBrush(fill);
    painter.drawRoundedRect(rect, radius, radius);

    // A glass reflection across the upper left.
    QPainterPath glare;
    // The glare is a slanted five-sided shape, 55% of the width along the top and 35% along the
    // bottom, with its top-left corner cut back by the corner radius.
    glare.moveTo(rect.left() + radius, rect.top() + 2);
    glare.lineTo(rect.left() + rect.width() * 0.55, rect.top() + 2);
    glare.lineTo(rect.left() + rect.width() * 0.35, rect.bottom() - 2);
    glare.lineTo(rect.left() + 2, rect.bottom() - 2);
    glare.lineTo(rect.left() + 2, rect.top() + radius);
    QPainterPath clip;
    // Intersecting with a rounded rectangle inset by 2 keeps the glare inside the panel's border
    // and corners.
    clip.addRoundedRect(rect.adjusted(2, 2, -2, -2), radius - 2, radius - 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 18));
    painter.drawPath(glare.intersected(clip));
}

void led(QPainter& painter, QPointF centre, qreal radius, const QColor& colour) {
    // The halo reaches 2.6 lamp radii and fades from alpha 90 to clear in the lamp's colour; it is
    // drawn first so the lamp sits on top.
    QRadialGradient glow(centre, radius * 2.6);
    QColor halo = colour;
    halo.setAlpha(90);
    glow.setColorAt(0.0, halo);
    halo.setAlpha(0);
    glow.setColorAt(1.0, halo);
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(centre, radius * 2.6, radius * 2.6);

    // The gradient's centre is moved up and left by 0.35 radius, which puts the bright spot
    // off-centre.
    QRadialGradient lamp(centre - QPointF(radius * 0.35, radius * 0.35), radius * 1.2);
    lamp.setColorAt(0.0, colour.lighter(170));
    lamp.setColorAt(0.5, colour);
    lamp.setColorAt(1.0, colour.darker(140));
    painter.setPen(QPen(colour.darker(180), 1.0));
    painter.setBrush(lamp);
    painter.drawEllipse(centre, radius, radius);
}

void antenna(QPainter& painter, QPointF base, qreal length, qreal width) {
    // The socket is 1.8 widths wide and 1.6 high, reaching from 1.2 widths above the base to 0.4
    // below it. It is drawn after the rod so it covers the rod's foot.
    const QRectF socket(base.x() - width * 0.9, base.y() - width * 1.2, width * 1.8, width * 1.6);
    // The rod rises length units above the base, centred on it; a corner radius of half the width
    // rounds both ends.
    const QRectF rod(base.x() - width / 2, base.y() - length, width, length);
    QLinearGradient rodFill(rod.topLeft(), rod.topRight());
    rodFill.setColorAt(0.0, palette::graphite.lighter(140));
    rodFill.setColorAt(0.45, palette::graphite);
    rodFill.setColorAt(1.0, palette::darkGraphite);
    painter.setPen(QPen(palette::darkGraphite, 1.0));
    painter.setBrush(rodFill);
    painter.drawRoundedRect(rod, width / 2, width / 2);

    QLinearGradient socketFill(socket.topLeft(), socket.topRight());
    socketFill.setColorAt(0.0, palette::graphite.lighter(120));
    socketFill.setColorAt(1.0, palette::darkGraphite);
    painter.setBrush(socketFill);
    painter.drawRoundedRect(socket, width * 0.4, width * 0.4);
}

void emblem(QPainter& painter, QPointF centre, qreal diameter, const QColor& fill, const QColor& ink,
            const QColor& accent) {
    const qreal r = diameter / 2;
    QRadialGradient disc(centre - QPointF(r * 0.3, r * 0.4), r * 1.4);
    disc.setColorAt(0.0, fill.lighter(125));
    disc.setColorAt(1.0, fill);
    painter.setPen(Qt::NoPen);
    painter.setBrush(disc);
    painter.drawEllipse(centre, r, r);

    // Transmitter dot low left, waves opening to the upper right.
    const QPointF source = centre + QPointF(-r * 0.32, r * 0.32);
    // The dot is filled with accent; the arcs use ink.
    painter.setBrush(accent);
    painter.drawEllipse(source, r * 0.13, r * 0.13);
    painter.setBrush(Qt::NoBrush);
    // Arc radii are 0.38, 0.58 and 0.78 of the disc radius. Each spans 80 degrees starting at 5,
    // given in Qt's sixteenths of a degree counterclockwise from three o'clock, so the arcs open
    // to the upper right.
    for (int wave = 1; wave <= 3; ++wave) {
        const qreal radius = r * (0.18 + 0.2 * wave);
        QPen pen(ink, r * 0.1, Qt::SolidLine, Qt::RoundCap);
        painter.setPen(pen);
        painter.drawArc(QRectF(source.x() - radius, source.y() - radius, 2 * radius, 2 * radius), 5 * 16,
                        80 * 16);
    }
}

qreal wordmarkWidth(const QString& text, qreal pixelSize, int weight, qreal letterSpacing) {
    QPainterPath path;
    // The text is laid out at the origin and the right edge of its outline is taken, which is the
    // distance from the drawing position to the right edge of the ink; wordmark returns x plus
    // this value.
    path.addText(0, 0, wordmarkFont(pixelSize, weight, letterSpacing), text);
    return path.boundingRect().right();
}

qreal wordmark(QPainter& painter, const QString& text, qreal x, qreal baseline, qreal pixelSize, int weight,
               qreal letterSpacing, const QColor& colour) {
    QPainterPath path;
    path.addText(x, baseline, wordmarkFont(pixelSize, weight, letterSpacing), text);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPath(path);
    // Returns the ink's right edge in painter units, so a caller can place the next item after it.
    return path.boundingRect().right();
}

} // namespace kit
