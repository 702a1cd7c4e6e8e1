/*
 * Builds the dark header bar: a tab strip on the left that fills the spare width and sits at the
 * bottom, then a right-hand group of a state label and two flat connection buttons.
 * showConnectionActive recolours both buttons through connectionButtonStyle and shows or hides the
 * state label. resizeEvent turns the row into a column below extraSmallWidth. The constructor ends
 * in the no-connection state with no text, so the label starts hidden until a caller passes some.
 */
#include "ui/header_bar.h"

#include "ui/page_header.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QTabBar>

namespace {

// Right margin of the button group only; the tab strip sits flush against the left edge.
constexpr int buttonMargin = 15; // pixels from the right edge

// Each tab is barHeight pixels tall, so the tabs fill the bar. The selected tab is grey with
// rounded top corners, and the scroll buttons take the bar's colour.
QString tabStripStyle() {
    return QStringLiteral("QTabBar { background: transparent; }"
                          "QTabBar::tab { color: white; background: transparent; border: none;"
                          "  height: %1px; padding: 0 18px; margin-right: 2px; }"
                          "QTabBar::tab:hover:!selected { background: rgba(255, 255, 255, 22); }"
                          "QTabBar::tab:selected { background: #7a7a7a; border-top-left-radius: 8px;"
                          "  border-top-right-radius: 8px; }"
                          "QTabBar QToolButton { background: #424242; color: white; border: none; }")
        .arg(HeaderBar::barHeight);
}

QPushButton* connectionButton(const QString& name) {
    auto* button = new QPushButton;
    button->setObjectName(name);
    button->setFlat(true);
    // With tab focus only, a mouse click does not give the button focus, so the red focus rule
    // shows only after keyboard navigation.
    button->setFocusPolicy(Qt::TabFocus); // a click does not leave the caption red
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedHeight(HeaderBar::barHeight);
    return button;
}

} // namespace

QString connectionButtonStyle(bool applies) {
    // Equal specificity: the later rule wins, so focus beats hover beats pressed.
    return QStringLiteral("QPushButton { color: %1; background: transparent; border: none; padding: 0 12px;"
                          "  font-weight: 600; }"
                          "QPushButton:pressed { color: #2196f3; }"
                          "QPushButton:hover { color: #4caf50; }"
                          "QPushButton:focus { color: #f44336; }")
        .arg(applies ? QStringLiteral("white") : QStringLiteral("black"));
}

HeaderBar::HeaderBar(QWidget* parent)
    : QWidget(parent), _layout(new QBoxLayout(QBoxLayout::LeftToRight, this)), _tabs(new QTabBar),
      _state(new QLabel), _connect(connectionButton(QStringLiteral("connectButton"))),
      _break(connectionButton(QStringLiteral("breakButton"))) {
    setObjectName(QStringLiteral("headerBar"));
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, HexColor::fromHex(QStringLiteral("#424242")));
    setPalette(colours);

    _tabs->setObjectName(QStringLiteral("tabStrip"));
    _tabs->setStyleSheet(tabStripStyle());
    // Tabs keep their natural width and full captions; when they overflow the strip, scroll
    // buttons appear instead of the tabs shrinking or being elided.
    _tabs->setExpanding(false);
    _tabs->setUsesScrollButtons(true);
    _tabs->setElideMode(Qt::ElideNone);
    _tabs->setDrawBase(false);
    _tabs->setFixedHeight(barHeight);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, buttonMargin, 0);
    buttons->setSpacing(4);
    // The stretch pushes the state label and both buttons to the right end of their group.
    buttons->addStretch(1);
    _state->setObjectName(QStringLiteral("connectionState"));
    _state->setTextFormat(Qt::PlainText);
    _state->setStyleSheet(QStringLiteral("color: #ffb74d; font-weight: 600; padding: 0 10px;"));
    buttons->addWidget(_state);
    buttons->addWidget(_connect);
    buttons->addWidget(_break);

    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
    // Stretch factor 1 lets the strip take all the width the button group leaves over.
    _layout->addWidget(_tabs, 1, Qt::AlignBottom);
    _layout->addLayout(buttons);
    // Starts as "no connection" with an empty text, so the state label is hidden.
    showConnectionActive(false);
}

void HeaderBar::setCaptions(const QString& connectCaption, const QString& breakCaption) {
    _connect->setText(connectCaption);
    _break->setText(breakCaption);
}

void HeaderBar::showConnectionActive(bool active, const QString& noConnectionText) {
    _connect->setStyleSheet(connectionButtonStyle(!active));
    _break->setStyleSheet(connectionButtonStyle(active));
    // An active connection clears the label. Since visibility follows the text, an empty
    // noConnectionText also hides the label.
    _state->setText(active ? QString() : noConnectionText);
    _state->setVisible(!_state->text().isEmpty());
}

void HeaderBar::resizeEvent(QResizeEvent* event) {
    // Example: at width 500 the layout becomes top-to-bottom, and at 576 or more it is
    // left-to-right. The direction is set only when it changes, so ordinary resizes leave the
    // layout as it is.
    const auto direction =
        event->size().width() < extraSmallWidth ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
    if (_layout->direction() != direction) {
        _layout->setDirection(direction);
    }
    QWidget::resizeEvent(event);
}
