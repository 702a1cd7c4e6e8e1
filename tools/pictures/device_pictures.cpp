// The four device pictures of the home tab, drawn to one scale on canvases of one size.
#include "picture_kit.h"

#include <QFont>
#include <QLinearGradient>
#include <functional>

namespace {

// Every picture here is drawn on this 480 by 420 canvas. Each body rectangle below uses canvas
// coordinates, and each body is centred on x = 240.
constexpr int canvasWidth = 480;
constexpr int canvasHeight = 420;

// A device of the given body on its own canvas with a ground shadow; draw paints the device.
QImage device(const QRectF& body, const std::function<void(QPainter&)>& draw) {
    return kit::drawn(canvasWidth, canvasHeight, [&](QPainter& painter) {
        // The shadow is 15% wider than the body and centred on the canvas, not on the body. It
        // starts 6 above the body's bottom so the device overlaps it. Receiver: 300 wide gives
        // 345, left edge (480 - 345) / 2 = 67.5.
        kit::groundShadow(painter, QRectF((canvasWidth - body.width() * 1.15) / 2, body.bottom() - 6,
                                          body.width() * 1.15, 34));
        // The device is painted after the shadow so its casing covers the shadow's upper edge.
        draw(painter);
    });
}

// A row of screw terminals on a dark strip.
void terminalStrip(QPainter& painter, const QRectF& strip, int count) {
    painter.setPen(QPen(palette::darkGraphite, 1.2));
    painter.setBrush(QColor(0x4A, 0x5A, 0x63));
    painter.drawRoundedRect(strip, 6, 6);
    // The strip is split into equal slots with one screw centred in each. Receiver: 186 wide with
    // 6 screws gives pitch 31, the first centre 15.5 from the left.
    const qreal pitch = strip.width() / count;
    for (int i = 0; i < count; ++i) {
        const QPointF centre(strip.left() + pitch * (i + 0.5), strip.center().y());
        // A screw's radius is 30% of the strip height, so a 40-high strip gives 12 (24 across),
        // which fits inside a 31 pitch.
        const qreal r = strip.height() * 0.3;
        // The gradient's centre is shifted up and left of the screw centre, which puts the
        // highlight on that side.
        QRadialGradient screw(centre - QPointF(r * 0.3, r * 0.3), r * 1.3);
        screw.setColorAt(0.0, QColor(0xEC, 0xEF, 0xF1));
        screw.setColorAt(1.0, QColor(0x90, 0x9C, 0xA4));
        painter.setPen(QPen(palette::darkGraphite, 1.0));
        painter.setBrush(screw);
        painter.drawEllipse(centre, r, r);
        painter.setPen(QPen(palette::graphite, 2.2, Qt::SolidLine, Qt::RoundCap));
        // The slot runs diagonally across the screw head, from lower left to upper right, covering
        // 0.6 r each way.
        painter.drawLine(centre + QPointF(-r * 0.6, r * 0.6), centre + QPointF(r * 0.6, -r * 0.6));
    }
}

// Short rounded ventilation slots stacked downwards from the top left point.
void ventSlots(QPainter& painter, QPointF topLeft, qreal length, int count, const QColor& colour) {
    painter.setPen(QPen(colour, 4, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < count; ++i) {
        // The step is a fixed 10 pixels whatever the count, so a stack is about count × 10 tall.
        // The 4-wide round-capped pen leaves a 6-pixel gap between slots.
        const qreal y = topLeft.y() + i * 10;
        painter.drawLine(QPointF(topLeft.x(), y), QPointF(topLeft.x() + length, y));
    }
}

// A small caption printed on a casing.
void caption(QPainter& painter, const QString& text, QPointF baselineLeft, qreal size, const QColor& colour) {
    kit::wordmark(painter, text, baselineLeft.x(), baselineLeft.y(), size, QFont::Bold, 110, colour);
}

// Pixel-style text of a monochrome pager display.
void lcdText(QPainter& painter, const QString& text, QPointF baselineLeft, int pixelSize,
             const QColor& colour) {
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(pixelSize);
    font.setBold(true);
    // Antialiasing is turned off so the glyphs keep hard pixel edges, as on a monochrome display.
    font.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(baselineLeft, text);
}

void pushButton(QPainter& painter, QPointF centre, qreal radius, const QColor& colour) {
    QPainterPath round;
    round.addEllipse(centre, radius, radius);
    // The shadow is drawn first and shifted 2 down, so it shows only beneath the button's lower
    // edge.
    kit::softShadow(painter, round, QPointF(0, 2), 4, 90);
    QRadialGradient fill(centre - QPointF(radius * 0.3, radius * 0.4), radius * 1.4);
    fill.setColorAt(0.0, colour.lighter(140));
    fill.setColorAt(1.0, colour.darker(120));
    painter.setPen(QPen(colour.darker(170), 1.2));
    painter.setBrush(fill);
    painter.drawEllipse(centre, radius, radius);
}

} // namespace

namespace pictures {

QImage receiver() {
    const QRectF body(90, 132, 300, 220);
    return device(body, [&body](QPainter& painter) {
        // The antenna's foot is 4 below the body's top and is drawn before the casing, so the
        // casing hides its base.
        kit::antenna(painter, QPointF(body.left() + 52, body.top() + 4), 112, 12);
        kit::casing(painter, body, 26, palette::casingLight, palette::casingShade);

        const QRectF front(body.left() + 22, body.top() + 24, body.width() - 44, 104);
        kit::panel(painter, front, 14, palette::navy);
        kit::emblem(painter, QPointF(front.left() + 38, front.center().y()), 48, palette::blue, Qt::white,
                    palette::orange);
        caption(painter, QStringLiteral("VEXO"), QPointF(front.left() + 70, front.center().y() + 7), 20,
                Qt::white);

        const QColor lamps[] = {palette::ledGreen, palette::sky, palette::orange};
        for (int i = 0; i < 3; ++i) {
            // The lamp centres are 30 apart, ending 24 short of the front's right edge. With
            // front.right at 368 they sit at x 284, 314 and 344.
            const QPointF centre(front.right() - 84 + i * 30, front.center().y() - 8);
            kit::led(painter, centre, 7, lamps[i]);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(255, 255, 255, 70));
            painter.drawRoundedRect(QRectF(centre.x() - 9, centre.y() + 18, 18, 4), 2, 2);
        }

        // The strip and the vents share the bottom row. The strip ends at front.left + 186 = 298,
        // and the 50-long vents start at front.right - 50 = 318, so they end at the front's right
        // edge.
        terminalStrip(painter, QRectF(front.left(), body.bottom() - 66, front.width() - 70, 40), 6);
        ventSlots(painter, QPointF(front.right() - 50, body.bottom() - 62), 50, 4, palette::casingEdge);
    });
}

QImage repeater() {
    const QRectF body(130, 118, 220, 244);
    return device(body, [&body](QPainter& painter) {
        // Two antennas stand 40 in from each side, both drawn before the casing for the same
        // reason as on the receiver.
        kit::antenna(painter, QPointF(body.left() + 40, body.top() + 4), 104, 12);
        kit::antenna(painter, QPointF(body.right() - 40, body.top() + 4), 104, 12);
        kit::casing(painter, body, 28, palette::casingLight, palette::casingShade);

        const QRectF front(body.left() + 22, body.top() + 24, body.width() - 44, 132);
        kit::panel(painter, front, 14, palette::navy);

        // Two wave fans facing away from each other: the signal passes through.
        const QPointF middle(front.center().x(), front.top() + 58);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette::orange);
        painter.drawEllipse(middle, 7, 7);
        painter.setBrush(Qt::NoBrush);
        for (int wave = 1; wave <= 3; ++wave) {
            // The wave radii are 21, 34 and 47. The outermost fits inside the 176-wide front,
            // whose half-width is 88.
            const qreal r = 8 + wave * 13;
            painter.setPen(QPen(wave == 1 ? Qt::white : palette::sky, 4.5, Qt::SolidLine, Qt::RoundCap));
            const QRectF arc(middle.x() - r, middle.y() - r, 2 * r, 2 * r);
            // Qt measures arc angles in sixteenths of a degree. The first arc spans -40° to 40°
            // (facing right) and the second 140° to 220° (facing left).
            painter.drawArc(arc, -40 * 16, 80 * 16);
            painter.drawArc(arc, 140 * 16, 80 * 16);
        }
        kit::led(painter, QPointF(front.left() + 26, front.bottom() - 22), 6, palette::ledGreen);
        kit::led(painter, QPointF(front.left() + 50, front.bottom() - 22), 6, palette::sky);
        caption(painter, QStringLiteral("VEXO"), QPointF(front.right() - 72, front.bottom() - 15), 18,
                Qt::white);

        // The vent row is inset 40 from each side, which centres it on the body.
        ventSlots(painter, QPointF(body.left() + 40, body.bottom() - 62), body.width() - 80, 5,
                  palette::casingEdge);
    });
}

QImage pager2() {
    const QRectF body(152, 58, 176, 320);
    return device(body, [&body](QPainter& painter) {
        // Stub antenna housing on the upper right.
        painter.setPen(QPen(palette::darkGraphite, 1.2));
        painter.setBrush(palette::graphite);
        // The housing runs from 18 above the body's top to 22 below it. It is drawn before the
        // casing so the casing covers its lower part.
        painter.drawRoundedRect(QRectF(body.right() - 58, body.top() - 18, 34, 40), 10, 10);
        kit::casing(painter, body, 34, palette::graphite.lighter(125), palette::darkGraphite);

        const QRectF bezel(body.left() + 16, body.top() + 34, body.width() - 32, 104);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x15, 0x1B, 0x1F));
        painter.drawRoundedRect(bezel, 12, 12);
        // The display is inset 9 from the bezel, leaving a dark rim. Its height is 104 - 18 = 86,
        // which fits both text baselines (34 and 66).
        const QRectF lcd = bezel.adjusted(9, 9, -9, -9);
        QLinearGradient lcdFill(lcd.topLeft(), lcd.bottomLeft());
        lcdFill.setColorAt(0.0, QColor(0xC4, 0xD3, 0xA8));
        lcdFill.setColorAt(1.0, QColor(0xA6, 0xB8, 0x8A));
        painter.setBrush(lcdFill);
        painter.drawRoundedRect(lcd, 6, 6);
        const QColor ink(0x2B, 0x35, 0x22);
        lcdText(painter, QStringLiteral("ALARM"), lcd.topLeft() + QPointF(12, 34), 26, ink);
        lcdText(painter, QStringLiteral("ZONE 03"), lcd.topLeft() + QPointF(12, 66), 20, ink);

        // The caption's x is a fixed offset from the centre, not a measured width, so it is only
        // roughly centred.
        caption(painter, QStringLiteral("VEXO"), QPointF(body.center().x() - 30, bezel.bottom() + 30), 20,
                QColor(255, 255, 255, 200));

        const qreal row = bezel.bottom() + 72;
        // The three keys are 46 apart. The middle key is larger (radius 19) and orange.
        pushButton(painter, QPointF(body.center().x() - 46, row), 15, QColor(0x78, 0x86, 0x8E));
        pushButton(painter, QPointF(body.center().x(), row), 19, palette::orange);
        pushButton(painter, QPointF(body.center().x() + 46, row), 15, QColor(0x78, 0x86, 0x8E));

        // Speaker grille.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x15, 0x1B, 0x1F));
        // The grille has 3 rows of 7 dots with a 16 pitch. The dots run from centre - 48 to centre
        // + 48, so the grid is symmetric.
        for (int line = 0; line < 3; ++line) {
            for (int dot = 0; dot < 7; ++dot) {
                painter.drawEllipse(
                    QPointF(body.center().x() - 48 + dot * 16, body.bottom() - 66 + line * 16), 3.2, 3.2);
            }
        }
    });
}

QImage pager3() {
    const QRectF body(146, 48, 188, 336);
    return device(body, [&body](QPainter& painter) {
        // This is the only device without an antenna. The larger corner radius of 44 gives a
        // rounder handset.
        kit::casing(painter, body, 44, palette::blue.lighter(115), palette::navy);

        // Colour display with a status line, a bell and the alarm text.
        const QRectF screen(body.left() + 14, body.top() + 28, body.width() - 28, 196);
        painter.setPen(QPen(QColor(0x08, 0x14, 0x22), 3));
        QLinearGradient glass(screen.topLeft(), screen.bottomLeft());
        glass.setColorAt(0.0, QColor(0x12, 0x3A, 0x5E));
        glass.setColorAt(1.0, QColor(0x0A, 0x1E, 0x33));
        painter.setBrush(glass);
        painter.drawRoundedRect(screen, 22, 22);

        painter.setPen(Qt::NoPen);
        painter.setBrush(palette::sky);
        // The bar heights are 5, 8, 11 and 14. Each bar's top is 28 - h, so all the bottoms line
        // up at screen.top + 28.
        for (int bar = 0; bar < 4; ++bar) {
            const qreal h = 5 + bar * 3;
            painter.drawRoundedRect(QRectF(screen.left() + 22 + bar * 7, screen.top() + 28 - h, 4.5, h), 1.5,
                                    1.5);
        }
        painter.setPen(QPen(palette::sky, 1.8));
        painter.setBrush(Qt::NoBrush);
        const QRectF cell(screen.right() - 50, screen.top() + 15, 26, 13);
        painter.drawRoundedRect(cell, 3, 3);
        // The battery fill is 15 of the cell's 26 width, so the cell shows as partly charged.
        painter.fillRect(QRectF(cell.left() + 3, cell.top() + 3, 15, cell.height() - 6), palette::ledGreen);

        const QPointF bell(screen.center().x(), screen.top() + 86);
        QPainterPath bellShape;
        bellShape.moveTo(bell + QPointF(-24, 16));
        // The two cubic curves mirror each other about the bell's centre line. closeSubpath adds
        // the flat rim from (24, 16) back to (-24, 16).
        bellShape.cubicTo(bell + QPointF(-18, 8), bell + QPointF(-20, -26), bell + QPointF(0, -27));
        bellShape.cubicTo(bell + QPointF(20, -26), bell + QPointF(18, 8), bell + QPointF(24, 16));
        bellShape.closeSubpath();
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette::orange);
        painter.drawPath(bellShape);
        painter.drawEllipse(bell + QPointF(0, 22), 6, 6);
        painter.setPen(QPen(palette::orange, 3.5, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        // Both arcs use the same 76 by 64 ellipse. They cover 20°–60° and 120°–160°, giving
        // ringing marks on either side above the bell.
        painter.drawArc(QRectF(bell.x() - 38, bell.y() - 34, 76, 64), 20 * 16, 40 * 16);
        painter.drawArc(QRectF(bell.x() - 38, bell.y() - 34, 76, 64), 120 * 16, 40 * 16);

        const qreal textSize = 22;
        // The text is measured with the same size, weight and 110 that are passed to wordmark, so
        // subtracting half the width centres it on the screen.
        const qreal width = kit::wordmarkWidth(QStringLiteral("ALARM"), textSize, QFont::Bold, 110);
        kit::wordmark(painter, QStringLiteral("ALARM"), screen.center().x() - width / 2, screen.top() + 150,
                      textSize, QFont::Bold, 110, Qt::white);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 90));
        painter.drawRoundedRect(QRectF(screen.center().x() - 44, screen.top() + 164, 88, 6), 3, 3);

        // One large acknowledge key between two indicator lamps.
        const QPointF key(body.center().x(), screen.bottom() + 54);
        // This faint ring has radius 34 and surrounds the 28-radius key, leaving a 6-pixel band.
        painter.setPen(QPen(QColor(255, 255, 255, 40), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(key, 34, 34);
        pushButton(painter, key, 28, palette::orange);
        kit::led(painter, key + QPointF(-60, 0), 5, palette::ledGreen);
        kit::led(painter, key + QPointF(60, 0), 5, palette::ledRed);
    });
}

} // namespace pictures
