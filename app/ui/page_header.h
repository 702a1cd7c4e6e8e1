#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

class QWidget;

// Colours written as "#RRGGBB": the digits read as an opaque 32-bit colour (0xffRRGGBB).
namespace HexColor {
QColor fromHex(const QString& hexString);
}

// A picture of the resources by its name ("images/logo.png"); a null pixmap when missing.
QPixmap resourcePicture(const QString& name);

// The band every page but the print preview carries at its top: "images/header.png" stretched
// over the full width, 88 pixels high, with "images/head_logo.png" 130 pixels wide, 37 pixels
// below the top and 20 pixels from the right edge.
QWidget* getHeader(QWidget* parent = nullptr);

// The band every page ends with: "images/footer.png" stretched over the width, 30 pixels high.
QWidget* getFooter(QWidget* parent = nullptr);

// Lays a page out as header, content (taking the remaining height) and footer.
void placeInPageFrame(QWidget* page, QWidget* content);
