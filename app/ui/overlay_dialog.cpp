#include "ui/overlay_dialog.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <algorithm>

namespace {

constexpr int barrierAlpha = 90; // of 255: dims the window without hiding it

// Covers its window and follows its size; knows the dialogs open on the window, in order.
class ModalBarrier : public QWidget {
public:
    explicit ModalBarrier(QWidget* window) : QWidget(window) {
        setObjectName(QStringLiteral("modalBarrier"));
        setFocusPolicy(Qt::ClickFocus);
        setGeometry(window->rect());
        window->installEventFilter(this);
    }

    void add(OverlayDialog* dialog) {
        _dialogs.append(dialog);
        show();
        raise();
    }

    // Deletes the barrier once its last dialog is gone.
    void remove(OverlayDialog* dialog) {
        _dialogs.removeAll(dialog);
        _dialogs.removeAll(nullptr);
        if (_dialogs.isEmpty()) {
            setObjectName(QString()); // a dialog opened before the deletion gets a new barrier
            hide();
            deleteLater();
        }
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0, 0, 0, barrierAlpha)); }

    void mousePressEvent(QMouseEvent*) override {
        _dialogs.removeAll(nullptr);
        if (_dialogs.isEmpty()) {
            return;
        }
        OverlayDialog* top = _dialogs.last();
        if (top->isDismissible()) {
            top->reject();
            return;
        }
        top->raise();
        top->activateWindow();
    }

    // Keys that reach the covered window go nowhere.
    void keyPressEvent(QKeyEvent* event) override { event->accept(); }
    bool focusNextPrevChild(bool) override { return true; }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parentWidget() && event->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
            raise();
        }
        return false;
    }

private:
    QList<QPointer<OverlayDialog>> _dialogs;
};

ModalBarrier* findBarrier(QWidget* window) {
    return window
               ? window->findChild<ModalBarrier*>(QStringLiteral("modalBarrier"), Qt::FindDirectChildrenOnly)
               : nullptr;
}

} // namespace

OverlayDialog::OverlayDialog(QWidget* window, bool dismissible) : QDialog(window), _dismissible(dismissible) {
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false); // the barrier blocks the window; a Qt modal dialog would swallow the outside click
}

OverlayDialog::~OverlayDialog() {
    detach();
}

void OverlayDialog::present() {
    QWidget* window = parentWidget();
    if (window && !_attached) {
        ModalBarrier* barrier = findBarrier(window);
        if (!barrier) {
            barrier = new ModalBarrier(window);
        }
        barrier->add(this);
        _attached = true;
    }
    fitToContent();
    show();
    raise();
    activateWindow();
}

void OverlayDialog::fitToContent() {
    adjustSize();
    // adjustSize takes the height for the width it wanted, then narrows a wide dialog to two
    // thirds of the screen: wrapped text then needs more lines than that height holds.
    if (layout() != nullptr && layout()->hasHeightForWidth()) {
        const int needed = layout()->totalHeightForWidth(width());
        if (needed > height()) {
            resize(width(), needed);
        }
    }
    resize(size().boundedTo(screenRoom().size() - frameExtent()));
    placeOverWindow();
}

QRect OverlayDialog::screenRoom() const {
    const QWidget* window = parentWidget() != nullptr ? parentWidget() : this;
    const QScreen* screen = window->screen();
    return screen != nullptr ? screen->availableGeometry() : QRect(QPoint(0, 0), QSize(1280, 720));
}

QSize OverlayDialog::frameExtent() const {
    const QSize frame = frameGeometry().size() - geometry().size();
    // Until the window system has framed the dialog (it does so after the dialog is shown, in
    // its own time), room for a title bar.
    return frame.isNull() ? QSize(0, OverlayDialog::titleBarAllowance) : frame;
}

void OverlayDialog::placeOverWindow() {
    const QWidget* window = parentWidget();
    if (window == nullptr) {
        return;
    }
    const QRect room = screenRoom();
    const QSize outer = size() + frameExtent();
    const QPoint centre = window->mapToGlobal(window->rect().center());
    QPoint topLeft = centre - QPoint(outer.width() / 2, outer.height() / 2);
    // On the screen, the title bar and the buttons first: a dialog larger than the screen
    // keeps its top left corner in view.
    topLeft.setX(std::max(room.left(), std::min(topLeft.x(), room.left() + room.width() - outer.width())));
    topLeft.setY(std::max(room.top(), std::min(topLeft.y(), room.top() + room.height() - outer.height())));
    move(topLeft);
}

QWidget* OverlayDialog::barrierOf(QWidget* window) {
    return findBarrier(window);
}

void OverlayDialog::done(int result) {
    detach();
    QDialog::done(result);
}

void OverlayDialog::detach() {
    if (!_attached) {
        return;
    }
    _attached = false;
    if (ModalBarrier* barrier = findBarrier(parentWidget())) {
        barrier->remove(this);
    }
}
