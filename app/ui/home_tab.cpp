/*
 * Builds the home tab: a white DevicePictureArea that paints the connected device's picture and
 * carries three right-aligned labels in its lower right corner. refresh takes the picture name
 * from screenConnection and the three texts from homeTabLines, which reads the device name
 * controller and screenConnection. The area repaints only when the picture name changes. The
 * picture is fitted into the space above the non-empty labels, so the lines never overlap it.
 */
#include "ui/home_tab.h"

#include "core/main_state.h"
#include "device/screen_connection.h"
#include "i18n/i18n_manager.h"
#include "link/connection.h"
#include "ui/page_header.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int lineMargin = 50;   // pixels from the right and bottom edge
constexpr int lineTextSize = 14; // pixels
// Gap between the picture and the area's edges, and between the picture and the band the lines
// take.
constexpr int pictureMargin = 16;

// Empty while the field is "", otherwise the caption, a space and the field as shown.
QString line(const QString& key, const QString& field, const QString& shown) {
    // Emptiness is tested on the raw field; the caption comes from the current language.
    return field.isEmpty() ? QString() : I18Manager::getString(key) + ' ' + shown;
}

QString withoutSpaces(QString text) {
    return text.remove(' ');
}

} // namespace

// White area that shows a picture centred above the lines in its lower right corner, scaled
// to fit (at most to maximumScale of the picture's pixel size, which is drawn at twice the
// size it is meant to be seen).
class DevicePictureArea : public QWidget {
public:
    static constexpr qreal maximumScale = 0.6;

    explicit DevicePictureArea(QWidget* parent = nullptr) : QWidget(parent) {
        setAutoFillBackground(true);
        QPalette colours = palette();
        colours.setColor(QPalette::Window, Qt::white);
        setPalette(colours);
    }

    void setPicture(const QString& name) {
        // Repaints only on a new name, since refresh sets the name every time.
        if (name != _name) {
            _name = name;
            update();
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // A name with no picture behind it gives a null pixmap, and nothing is drawn.
        const QPixmap picture = resourcePicture(_name);
        if (picture.isNull()) {
            return;
        }
        const QRect room =
            rect().adjusted(pictureMargin, pictureMargin, -pictureMargin, -linesHeight() - pictureMargin);
        // Example: an 800×600 picture is wanted at 480×360. In a room of 600×400 it stays 480×360;
        // in a room of 400×300 it shrinks to 400×300 with its shape kept.
        QSize size = (QSizeF(picture.size()) * maximumScale).toSize();
        if (size.width() > room.width() || size.height() > room.height()) {
            size.scale(room.size(), Qt::KeepAspectRatio);
        }
        // A room too small for any picture, as in a short window whose lines take nearly all the
        // height, leaves an empty size, and nothing is drawn.
        if (size.isEmpty()) {
            return;
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Centres the scaled picture inside the room.
        const QPoint topLeft(room.left() + (room.width() - size.width()) / 2,
                             room.top() + (room.height() - size.height()) / 2);
        painter.drawPixmap(QRect(topLeft, size), picture);
    }

private:
    // Height of the band the shown lines take at the bottom, so the picture stays clear of them.
    int linesHeight() const {
        // With every line empty, top stays at the bottom and the band is 0, so the picture may use
        // the full height.
        int top = height();
        // The labels are children of this area because their layout is installed on it.
        for (const QLabel* line : findChildren<QLabel*>()) {
            if (!line->text().isEmpty()) {
                top = qMin(top, line->geometry().top());
            }
        }
        return height() - top;
    }

    QString _name;
};

QString versionKeyFor(DeviceType type) {
    // Pagers and no device fall through to the general key after the switch. There is no default,
    // so every family value is listed.
    switch (familyOf(type)) {
    case DeviceFamily::repeater:
        return QStringLiteral("frm_repeater_softverse");
    case DeviceFamily::receiver:
        return QStringLiteral("frm_receiver_softverse");
    case DeviceFamily::pager:
    case DeviceFamily::none:
        break;
    }
    return QStringLiteral("frm_softverse");
}

QStringList homeTabLines() {
    const QString& name = mainModule::deviceNameController.text();
    const QString& serial = screenConnection().serialNumber;
    const QString& version = screenConnection().firmwareVersion;
    return {
        line(QStringLiteral("frm_name1"), name, withoutSpaces(name)),
        line(QStringLiteral("frm_seriennr"), serial, serial.trimmed()),
        line(versionKeyFor(screenConnection().currentDeviceType), version, version.trimmed()),
    };
}

HomePage::HomePage(RedrawCallback redraw, QWidget* parent)
    : TabPage(std::move(redraw), parent), _area(new DevicePictureArea) {
    auto* lines = new QVBoxLayout(_area);
    // The stretch above the labels pushes them to the bottom, and the margins keep them 50 pixels
    // from the right and bottom edges.
    lines->setContentsMargins(0, 0, lineMargin, lineMargin);
    lines->setSpacing(2);
    lines->addStretch(1);
    QFont font = this->font();
    font.setPixelSize(lineTextSize);
    for (size_t i = 0; i < _lines.size(); ++i) {
        auto* line = new QLabel;
        line->setObjectName(QStringLiteral("homeLine%1").arg(i + 1));
        line->setFont(font);
        line->setStyleSheet(QStringLiteral("QLabel { color: black; background: transparent; }"));
        line->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // An empty label keeps one line's height, so the lines do not shift as texts come and go.
        line->setMinimumHeight(line->fontMetrics().height());
        line->setTextInteractionFlags(Qt::TextSelectableByMouse);
        lines->addWidget(line);
        _lines[i] = line;
    }
    placeInPageFrame(this, _area);
    // Fills the picture and the texts at once.
    refresh();
}

void HomePage::refresh() {
    _area->setPicture(screenConnection().devicePicture);
    const QStringList texts = homeTabLines();
    for (size_t i = 0; i < _lines.size(); ++i) {
        // homeTabLines returns exactly three entries, one per label.
        _lines[i]->setText(texts[static_cast<int>(i)]);
    }
}
