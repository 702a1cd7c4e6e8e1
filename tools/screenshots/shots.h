#pragma once

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QWidget>
#include <cstdio>

// Lets Qt finish laying out and painting before a picture is taken.
inline void settle() {
    for (int i = 0; i < 4; ++i) {
        QApplication::processEvents();
    }
}

// Writes the widget as FOLDER/NAME.png; false (and a message) when that fails.
inline bool save(QWidget* widget, const QDir& folder, const QString& name) {
    settle();
    const QString path = folder.filePath(name + ".png");
    if (!widget->grab().save(path)) {
        std::fprintf(stderr, "vexo_screenshots: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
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
