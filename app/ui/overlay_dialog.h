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

    bool isDismissible() const { return _dismissible; }

    // Shows the dialog centred over its window.
    void present();
    // Sizes the dialog to its content again and centres it over its window; for content that
    // changes while the dialog is open.
    void fitToContent();

    // The barrier over a window while dialogs are open on it; nullptr otherwise.
    static QWidget* barrierOf(QWidget* window);

protected:
    void done(int result) override;

private:
    void detach();

    bool _dismissible;
    bool _attached = false;
};
