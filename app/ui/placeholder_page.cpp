/*
 * Shows the page frame with one centred grey caption, read again from the language table by its
 * key on each refresh.
 */
#include "ui/placeholder_page.h"

#include "i18n/i18n_manager.h"
#include "ui/page_header.h"

#include <QLabel>

// The key pointer is stored as given, so the text it points to must outlive the page.
PlaceholderPage::PlaceholderPage(const char* captionKey, RedrawCallback redraw, QWidget* parent)
    : TabPage(std::move(redraw), parent), _captionKey(captionKey), _caption(new QLabel) {
    _caption->setAlignment(Qt::AlignCenter);
    _caption->setAutoFillBackground(true);
    _caption->setStyleSheet(QStringLiteral("QLabel { background: white; color: #9aa8b4; font-size: 24px; }"));
    placeInPageFrame(this, _caption);
    refresh();
}

void PlaceholderPage::refresh() {
    _caption->setText(I18Manager::getString(QString::fromLatin1(_captionKey)));
}
