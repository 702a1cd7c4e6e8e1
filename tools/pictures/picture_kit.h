#pragma once

// Drawing kit of the picture generator: the program's palette and the few shapes that every
// picture shares (soft shadows, device casings, the radio emblem, the word mark), so that all
// pictures look like one family.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <functional>

namespace palette {
inline const QColor navy{0x0E, 0x2A, 0x47};
inline const QColor blue{0x1B, 0x4F, 0x7A};
inline const QColor brightBlue{0x2E, 0x86, 0xC1};
inline const QColor sky{0x8F, 0xC3, 0xE8};
inline const QColor orange{0xF2, 0x8C, 0x28};
inline const QColor graphite{0x37, 0x47, 0x4F};
inline const QColor darkGraphite{0x23, 0x2E, 0x34};
inline const QColor casingLight{0xFA, 0xFB, 0xFC};
inline const QColor casingShade{0xD5, 0xDC, 0xE3};
inline const QColor casingEdge{0x9A, 0xA8, 0xB4};
inline const QColor ledGreen{0x2E, 0xCC, 0x71};
inline const QColor ledRed{0xE7, 0x4C, 0x3C};
inline const QColor textGrey{0x5A, 0x6B, 0x78};
} // namespace palette

namespace kit {

// Pictures are stored at twice the size they are drawn in, so they stay sharp when the window
// shows them larger or on high-density screens.
inline constexpr int pixelScale = 2;

// A transparent ARGB canvas of the given size (in drawing units; pixelScale times as many pixels).
QImage canvas(int width, int height);
// A painter with antialiasing for lines, text and images.
void prepare(QPainter& painter);
// A fresh canvas with what draw paints on it through a prepared painter.
QImage drawn(int width, int height, const std::function<void(QPainter&)>& draw);

// A blurred shadow of the shape, drawn below it: offset in pixels, blur radius in pixels.
void softShadow(QPainter& painter, const QPainterPath& shape, QPointF offset, int blurRadius, int alpha);
// A flat elliptic shadow on the ground under a device.
void groundShadow(QPainter& painter, const QRectF& ellipse);

// A moulded plastic casing: vertical gradient between the two colours, a thin edge and a soft
// highlight along the top.
void casing(QPainter& painter, const QRectF& rect, qreal radius, const QColor& top, const QColor& bottom);
// A recessed front panel (dark glass) with an inner highlight.
void panel(QPainter& painter, const QRectF& rect, qreal radius, const QColor& colour);
// A round indicator lamp with a glow.
void led(QPainter& painter, QPointF centre, qreal radius, const QColor& colour);
// A whip antenna standing on the base point, length upwards, with a rounded tip.
void antenna(QPainter& painter, QPointF base, qreal length, qreal width);
// Radio emblem: a dot with three arcs opening to the upper right, inside a circle of the given
// diameter; fill is the disc colour, ink the colour of dot and arcs.
void emblem(QPainter& painter, QPointF centre, qreal diameter, const QColor& fill, const QColor& ink,
            const QColor& accent);
// Text as a filled path, left edge at x, baseline at y; letterSpacing in percent (100 = normal).
qreal wordmark(QPainter& painter, const QString& text, qreal x, qreal baseline, qreal pixelSize, int weight,
               qreal letterSpacing, const QColor& colour);
// Width of the word mark text when drawn with these settings.
qreal wordmarkWidth(const QString& text, qreal pixelSize, int weight, qreal letterSpacing);

} // namespace kit

// The pictures, each drawn on a fresh canvas.
namespace pictures {
QImage header();
QImage footer();
QImage headLogo();
QImage logo();
QImage appIcon();
QImage lowBattery();
QImage receiver();
QImage repeater();
QImage pager2();
QImage pager3();
} // namespace pictures
