/*
 * Builds the bands that frame a page. PictureBand paints a resource picture stretched over its
 * full width at a fixed height, and getHeader and getFooter make its two kinds. placeInPageFrame
 * stacks header, content and footer. Pictures come through resourcePicture, which keeps each
 * pixmap in the process-wide pixmap cache.
 */
#include "ui/page_header.h"

#include <QPainter>
#include <QPixmapCache>
#include <QVBoxLayout>
#include <QWidget>

namespace {

constexpr int headerHeight = 88;
constexpr int headLogoWidth = 130;
constexpr int headLogoTop = 37;
constexpr int headLogoRight = 20;
constexpr int footerHeight = 30;

// A band of fixed height that paints a picture stretched over its whole area, and optionally
// the head logo on top of it.
class PictureBand : public QWidget {
public:
    PictureBand(const QString& picture, int height, bool withLogo, QWidget* parent)
        : QWidget(parent), _picture(picture), _withLogo(withLogo) {
        setFixedHeight(height);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(rect(), resourcePicture(_picture));
        if (!_withLogo) {
            return;
        }
        const QPixmap logo = resourcePicture(QStringLiteral("images/head_logo.png"));
        // A missing logo is skipped here, which also keeps its zero width out of the division
        // below.
        if (logo.isNull()) {
            return;
        }
        // The height keeps the logo's aspect ratio at the fixed width, using integer division: a
        // 260 by 100 logo gives 100 * 130 / 260 = 50 pixels.
        const int logoHeight = logo.height() * headLogoWidth / logo.width();
        painter.drawPixmap(
            QRect(width() - headLogoRight - headLogoWidth, headLogoTop, headLogoWidth, logoHeight), logo);
    }

private:
    QString _picture;
    bool _withLogo;
};

} // namespace

namespace HexColor {

QColor fromHex(const QString& hexString) {
    QString digits = hexString;
    const qsizetype hash = digits.indexOf('#');
    if (hash >= 0) {
        digits.remove(hash, 1);
    }
    // Only the first '#' is removed, and the rest is read as hex behind an alpha of ff, so
    // "#1a2b3c" becomes 0xff1a2b3c, fully opaque.
    return QColor::fromRgba(static_cast<QRgb>(("ff" + digits).toUInt(nullptr, 16)));
}

} // namespace HexColor

QPixmap resourcePicture(const QString& name) {
    QPixmap pixmap;
    // On a cache miss the picture is read from ":/" plus the name and stored under the name, so
    // later paints skip the load.
    if (!QPixmapCache::find(name, &pixmap)) {
        pixmap.load(":/" + name);
        QPixmapCache::insert(name, pixmap);
    }
    return pixmap;
}

QWidget* getHeader(QWidget* parent) {
    auto* header = new PictureBand(QStringLiteral("images/header.png"), headerHeight, true, parent);
    header->setObjectName(QStringLiteral("pageHeader"));
    return header;
}

QWidget* getFooter(QWidget* parent) {
    auto* footer = new PictureBand(QStringLiteral("images/footer.png"), footerHeight, false, parent);
    footer->setObjectName(QStringLiteral("pageFooter"));
    return footer;
}

void placeInPageFrame(QWidget* page, QWidget* content) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(getHeader(page));
    layout->addWidget(content, 1);
    layout->addWidget(getFooter(page));
}
