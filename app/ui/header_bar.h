#pragma once

#include <QWidget>

class QBoxLayout;
class QLabel;
class QPushButton;
class QTabBar;

// The dark bar under the menus: the tab strip on the left, "frm_connect" and "frm_break" on the
// right; below an extra-small width the buttons go under the strip.
class HeaderBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int barHeight = 30;        // pixels, also the tab strip's height
    static constexpr int extraSmallWidth = 576; // narrower windows stack the two halves

    explicit HeaderBar(QWidget* parent = nullptr);

    QTabBar* tabStrip() const { return _tabs; }
    QPushButton* connectButton() const { return _connect; }
    QPushButton* breakButton() const { return _break; }

    void setCaptions(const QString& connectCaption, const QString& breakCaption);
    // Caption colours: the button that applies is white, the other black. While no connection
    // is active the bar also says so in words (noConnectionText) beside the buttons.
    void showConnectionActive(bool active, const QString& noConnectionText = {});
    QLabel* connectionState() const { return _state; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QBoxLayout* _layout;
    QTabBar* _tabs;
    QLabel* _state;
    QPushButton* _connect;
    QPushButton* _break;
};

// Style of a connection button's caption: white or black at rest; red with keyboard focus,
// else green under the pointer, else blue while pressed.
QString connectionButtonStyle(bool applies);
