// Header and footer bands, the two logos, the program's icon and the low-battery icon.
#include "picture_kit.h"

#include <QLinearGradient>
#include <QtMath>
#include <functional>

namespace {

// A closed band under a sine curve across the width: baseline y, amplitude and wave count.
QPainterPath waveBand(qreal width, qreal height, qreal baseline, qreal amplitude, qreal waves, qreal phase) {
    QPainterPath path;
    path.moveTo(0, height);
    for (int x = 0; x <= width; x += 8) {
        const qreal angle = phase + waves * 2 * M_PI * x / width;
        path.lineTo(x, baseline + amplitude * qSin(angle));
    }
    path.lineTo(width, height);
    path.closeSubpath();
    return path;
}

// The band colours shared by header and footer, so both read as one frame around a page.
QLinearGradient bandGradient(qreal width) {
    QLinearGradient gradient(0, 0, width, 0);
    gradient.setColorAt(0.0, palette::navy);
    gradient.setColorAt(0.65, palette::blue);
    gradient.setColorAt(1.0, palette::blue.lighter(115));
    return gradient;
}

// A band as wide as the widest window is likely to be, filled with the band gradient; the
// decoration paints on top (pen off).
QImage band(int height, const std::function<void(QPainter&, qreal, qreal)>& decorate) {
    const int width = 1600;
    return kit::drawn(width, height, [&](QPainter& painter) {
        painter.fillRect(QRectF(0, 0, width, height), bandGradient(width));
        painter.setPen(Qt::NoPen);
        decorate(painter, width, height);
    });
}

// "VEXO" heavy and "TOOLS" regular, side by side; returns the right edge.
qreal brandName(QPainter& painter, qreal x, qreal baseline, qreal size, const QColor& strong,
                const QColor& light) {
    const qreal end =
        kit::wordmark(painter, QStringLiteral("VEXO"), x, baseline, size, QFont::Black, 104, strong);
    return kit::wordmark(painter, QStringLiteral("TOOLS"), end + size * 0.28, baseline, size, QFont::Normal,
                         110, light);
}

qreal brandNameWidth(qreal size) {
    return kit::wordmarkWidth(QStringLiteral("VEXO"), size, QFont::Black, 104) + size * 0.28 +
           kit::wordmarkWidth(QStringLiteral("TOOLS"), size, QFont::Normal, 110);
}

} // namespace

namespace pictures {

QImage header() {
    return band(88, [](QPainter& painter, qreal width, qreal height) {
        painter.setBrush(QColor(255, 255, 255, 14));
        painter.drawPath(waveBand(width, height, 52, 10, 1.5, 0.4));
        painter.setBrush(QColor(255, 255, 255, 12));
        painter.drawPath(waveBand(width, height, 64, 8, 2.2, 2.1));
        painter.setBrush(QColor(0x2E, 0x86, 0xC1, 40));
        painter.drawPath(waveBand(width, height, 74, 5, 3.0, 1.0));

        // Thin accent along the lower edge.
        QLinearGradient accent(0, 0, width, 0);
        accent.setColorAt(0.0,
                          QColor(palette::orange.red(), palette::orange.green(), palette::orange.blue(), 0));
        accent.setColorAt(0.35, palette::orange);
        accent.setColorAt(1.0, palette::orange);
        painter.fillRect(QRectF(0, height - 3, width, 3), accent);
    });
}

QImage footer() {
    return band(30, [](QPainter& painter, qreal width, qreal height) {
        painter.setBrush(QColor(255, 255, 255, 12));
        painter.drawPath(waveBand(width, height, 16, 5, 2.2, 2.1));
        painter.fillRect(QRectF(0, 0, width, 2),
                         QColor(palette::orange.red(), palette::orange.green(), palette::orange.blue(), 200));
    });
}

QImage headLogo() {
    // A white badge, so it reads on the dark header band and on a light dialog alike.
    const int width = 390;
    const int height = 120;
    return kit::drawn(width, height, [&](QPainter& painter) {
        const QRectF badge(4, 4, width - 8, height - 8);
        painter.setPen(QPen(QColor(0xC9, 0xD3, 0xDC), 2));
        painter.setBrush(QColor(255, 255, 255));
        painter.drawRoundedRect(badge, badge.height() / 2, badge.height() / 2);

        kit::emblem(painter, QPointF(badge.left() + 58, badge.center().y()), 84, palette::navy, Qt::white,
                    palette::orange);
        // The largest name that fits between emblem and the badge's round end.
        const qreal left = badge.left() + 114;
        const qreal room = badge.right() - 34 - left;
        const qreal size = 52 * room / brandNameWidth(52);
        brandName(painter, left, badge.center().y() + size * 0.36, size, palette::navy, palette::textGrey);
    });
}

QImage logo() {
    // The start picture: emblem above the name, centred on a transparent canvas.
    const int width = 560;
    const int height = 400;
    return kit::drawn(width, height, [&](QPainter& painter) {
        const QPointF centre(width / 2.0, 150);
        QPainterPath disc;
        disc.addEllipse(centre, 110, 110);
        kit::softShadow(painter, disc, QPointF(0, 8), 18, 80);
        kit::emblem(painter, centre, 220, palette::navy, Qt::white, palette::orange);

        const qreal size = 66;
        brandName(painter, (width - brandNameWidth(size)) / 2, 350, size, palette::navy, palette::textGrey);
    });
}

QImage appIcon() {
    // The emblem alone, filling the square: the desktop's launcher icon and the window icon.
    const int size = 128;
    return kit::drawn(size, size, [&](QPainter& painter) {
        kit::emblem(painter, QPointF(size / 2.0, size / 2.0), size - 8, palette::navy, Qt::white,
                    palette::orange);
    });
}

QImage lowBattery() {
    const int size = 96;
    return kit::drawn(size, size, [&](QPainter& painter) {
        const QRectF body(8, 28, 70, 40);
        const QRectF nub(body.right() + 1, body.center().y() - 9, 9, 18);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette::graphite);
        painter.drawRoundedRect(nub, 3, 3);
        painter.setPen(QPen(palette::graphite, 5));
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(body, 8, 8);

        const QRectF level(body.left() + 7, body.top() + 7, 14, body.height() - 14);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette::ledRed);
        painter.drawRoundedRect(level, 3, 3);

        // Warning mark in the empty part of the cell.
        const QPointF mark(body.center().x() + 10, body.center().y());
        painter.setBrush(palette::ledRed);
        painter.drawRoundedRect(QRectF(mark.x() - 3, mark.y() - 13, 6, 17), 3, 3);
        painter.drawEllipse(mark + QPointF(0, 10), 3.4, 3.4);
    });
}

} // namespace pictures
