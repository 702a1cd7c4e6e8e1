#pragma once

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QScreen>
#include <QWidget>
#include <cstdio>
#include <vector>

// Lets Qt finish laying out and painting before a picture is taken.
inline void settle() {
    for (int i = 0; i < 4; ++i) {
        QApplication::processEvents();
    }
}

// The room of the screen the pictures are taken on (vexo_screenshots --screen WxH).
inline QSize screenSize() {
    return QGuiApplication::primaryScreen()->availableGeometry().size();
}

// The main window's sizes in the pictures: the whole screen, and with narrow a phone-like
// window of 480 x 640 pixels too.
inline std::vector<QSize> windowSizes(bool narrow = false) {
    std::vector<QSize> sizes{screenSize()};
    if (narrow) {
        sizes.emplace_back(480, 640);
    }
    return sizes;
}

// The widget lies in the scrolled content of a scroll area inside the window.
inline bool inScrolledContent(const QWidget* widget, const QWidget* window) {
    for (const QWidget* parent = widget->parentWidget(); parent != nullptr && parent != window;
         parent = parent->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea*>(parent) != nullptr) {
            return true;
        }
    }
    return false;
}

// A dialog that does not lie wholly on the screen, or a button of it outside the dialog, is
// named on the error output: the technician could not reach it.
inline bool fitsOnScreen(QWidget* widget, const QString& name) {
    if (qobject_cast<QDialog*>(widget) == nullptr || !widget->isWindow()) {
        return true;
    }
    bool fits = true;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    if (!screen.contains(widget->frameGeometry())) {
        std::fprintf(stderr, "vexo_screenshots: %s (%dx%d at %d,%d) is not wholly on the %dx%d screen\n",
                     qPrintable(name), widget->width(), widget->height(), widget->x(), widget->y(),
                     screen.width(), screen.height());
        fits = false;
    }
    for (QAbstractButton* button : widget->findChildren<QAbstractButton*>()) {
        if (inScrolledContent(button, widget)) {
            continue; // reached by scrolling; the scroll area itself is checked
        }
        if (button->isVisibleTo(widget) &&
            !widget->rect().contains(QRect(button->mapTo(widget, QPoint(0, 0)), button->size()))) {
            std::fprintf(stderr, "vexo_screenshots: %s: the button \"%s\" is outside the dialog\n",
                         qPrintable(name), qPrintable(button->text()));
            fits = false;
        }
    }
    return fits;
}

// Writes the widget as FOLDER/NAME.png; false (and a message) when that fails or when a dialog
// does not fit the screen.
inline bool save(QWidget* widget, const QDir& folder, const QString& name) {
    settle();
    const QString path = folder.filePath(name + ".png");
    if (!widget->grab().save(path)) {
        std::fprintf(stderr, "vexo_screenshots: cannot write %s\n", qPrintable(path));
        return false;
    }
    return fitsOnScreen(widget, name);
}

// The open dialog named objectName; nullptr when none is.
inline QDialog* openDialog(const QString& objectName) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        if (dialog != nullptr && dialog->isVisible() && dialog->objectName() == objectName) {
            return dialog;
        }
    }
    return nullptr;
}
