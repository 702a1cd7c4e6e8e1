#pragma once

#include <QDialog>

// A dialog over the main window. While it is open a dimmed barrier covers the window, so the
// window takes no clicks; a click on the barrier closes the topmost dialog when that dialog is
// dismissible and brings it back to the front otherwise. Opening returns at once; the dialog
// deletes itself when closed. UI thread only.
class OverlayDialog : public QDialog {
    Q_OBJECT
public:
    OverlayDialog(QWidget* window, bool dismissible);
    ~OverlayDialog() override;

    // Pixels of the screen kept free for a window's title bar while its frame is not known.
    static constexpr int titleBarAllowance = 32;

    bool isDismissible() const { return _dismissible; }

    // Shows the dialog centred over its window.
    void present();
    // Sizes the dialog to its content again, at most as large as the screen, and centres it
    // over its window, within the screen; for content that changes while the dialog is open.
    void fitToContent();
    // The screen's room for windows (without panels and docks), where the dialog must fit.
    QRect screenRoom() const;

    // The barrier over a window while dialogs are open on it; nullptr otherwise.
    static QWidget* barrierOf(QWidget* window);

protected:
    void done(int result) override;
    // Centred over the window, moved as little as needed to lie wholly on the screen.
    void placeOverWindow();
    // What the window system adds around the dialog (title bar, border).
    QSize frameExtent() const;

private:
    void detach();

    bool _dismissible;
    bool _attached = false;
};
