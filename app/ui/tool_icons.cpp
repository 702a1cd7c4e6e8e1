/*
 * Paints each icon on a transparent 32-pixel square pixmap in one dark grey ink with antialiasing.
 * Portrait and landscape are a page with a folded corner, zoom in and out a magnifier with plus or
 * minus, and fit a small page inside four corner brackets.
 */
#include "ui/tool_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace toolIcons {

namespace {

constexpr int side = 32;
const QColor ink(0x42, 0x42, 0x42);

void drawPage(QPainter& painter, const QRectF& page) {
    // The fold cuts 6 pixels off the top-right corner; the two lines draw the crease inside the
    // filled outline.
    const qreal fold = 6;
    QPainterPath outline;
    outline.moveTo(page.topLeft());
    outline.lineTo(page.right() - fold, page.top());
    outline.lineTo(page.right(), page.top() + fold);
    outline.lineTo(page.bottomRight());
    outline.lineTo(page.bottomLeft());
    outline.closeSubpath();
    painter.setBrush(Qt::white);
    painter.drawPath(outline);
    painter.drawLine(QPointF(page.right() - fold, page.top()),
                     QPointF(page.right() - fold, page.top() + fold));
    painter.drawLine(QPointF(page.right() - fold, page.top() + fold),
                     QPointF(page.right(), page.top() + fold));
}

void drawMagnifier(QPainter& painter, bool plus) {
    const QPointF centre(13, 13);
    const qreal radius = 8;
    // The lens takes the 2-pixel pen set by drawn(); thicker pens follow for the handle and the
    // sign.
    painter.setBrush(Qt::white);
    painter.drawEllipse(centre, radius, radius);
    painter.setPen(QPen(ink, 4, Qt::SolidLine, Qt::RoundCap));
    // The handle starts just outside the lens: 13 + 8/√2 ≈ 18.7, so 19.
    painter.drawLine(QPointF(19, 19), QPointF(28, 28));
    painter.setPen(QPen(ink, 2.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(centre.x() - 4, centre.y()), QPointF(centre.x() + 4, centre.y()));
    if (plus) {
        painter.drawLine(QPointF(centre.x(), centre.y() - 4), QPointF(centre.x(), centre.y() + 4));
    }
}

void drawFitPage(QPainter& painter) {
    drawPage(painter, QRectF(10, 7, 12, 18));
    painter.setPen(QPen(ink, 2.5, Qt::SolidLine, Qt::RoundCap));
    const qreal corner = 6;
    const QRectF frame(3, 3, side - 6, side - 6);
    for (const QPointF& at : {frame.topLeft(), frame.topRight(), frame.bottomLeft(), frame.bottomRight()}) {
        // Each bracket's arms point inward: at the top-left corner (3,3) both arms go +6, at the
        // bottom-right corner (29,29) both go -6.
        const qreal dx = at.x() < side / 2 ? corner : -corner;
        const qreal dy = at.y() < side / 2 ? corner : -corner;
        painter.drawLine(at, QPointF(at.x() + dx, at.y()));
        painter.drawLine(at, QPointF(at.x(), at.y() + dy));
    }
}

} // namespace

QIcon drawn(Picture picture) {
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ink, 2));
    switch (picture) {
    case Picture::portrait:
        drawPage(painter, QRectF(8, 3, 16, 26));
        break;
    case Picture::landscape:
        drawPage(painter, QRectF(3, 8, 26, 16));
        break;
    case Picture::zoomIn:
    case Picture::zoomOut:
        drawMagnifier(painter, picture == Picture::zoomIn);
        break;
    case Picture::fitPage:
        drawFitPage(painter);
        break;
    }
    painter.end();
    return QIcon(pixmap);
}

} // namespace toolIcons
