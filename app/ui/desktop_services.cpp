/*
 * Desktop versions of the file chooser, folder picker, print preview and web opener, built on Qt's
 * standard dialogs and QDesktopServices. Every dialog is parented on the active window; the open
 * and save choosers hand the chosen path to recentFolder::remember. preview paints the document
 * name and the byte count of pdfBytes into a print preview.
 */
#include "ui/desktop_services.h"

#include "core/recent_folder.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace {

QString filterFor(const QStringList& extensions) {
    QStringList patterns;
    for (const QString& extension : extensions) {
        patterns << "*." + extension;
    }
    // The extensions {"csv", "txt"} give "*.csv *.txt;;*", where the second filter "*" lets any
    // file be chosen; no extensions give an empty filter.
    return patterns.isEmpty() ? QString() : patterns.join(' ') + ";;*";
}

QWidget* dialogParent() {
    // When no window of the program is active this is null, and the dialog opens without a parent.
    return QApplication::activeWindow();
}

} // namespace

QString DesktopFileChooser::chooseFileToOpen(const QString& title, const QStringList& extensions) {
    const QString chosen =
        QFileDialog::getOpenFileName(dialogParent(), title, recentFolder::start(), filterFor(extensions));
    // The path is empty when the user cancels; it is passed on as it is.
    recentFolder::remember(chosen);
    return chosen;
}

QString DesktopFileChooser::chooseFileToSave(const QString& title, const QString& suggestedName,
                                             const QStringList& extensions) {
    const QString chosen =
        QFileDialog::getSaveFileName(dialogParent(), title, suggestedName, filterFor(extensions));
    recentFolder::remember(chosen);
    return chosen;
}

QString DesktopFolderPicker::pickFolder(const QString& title, const QString& startFolder) {
    return QFileDialog::getExistingDirectory(dialogParent(), title, startFolder);
}

void DesktopPrintOutput::preview(const QString& documentName, const std::function<QByteArray()>& pdfBytes) {
    // The document is painted by the report code itself; here it is only handed to the printer
    // dialog as produced. Until the report exists, a preview shows the document name.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(documentName);
    QPrintPreviewDialog dialog(&printer, dialogParent());
    // The lambda captures locals by reference; exec below runs the dialog modally, so those locals
    // live whenever paintRequested fires.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, [&](QPrinter* target) {
        QPainter painter(target);
        painter.drawText(target->pageLayout().paintRectPixels(target->resolution()), Qt::AlignCenter,
                         documentName + QString(" (%1 bytes)").arg(pdfBytes().size()));
    });
    dialog.exec();
}

bool DesktopWebOpener::openUrl(const QUrl& url) {
    // Gives Qt's result; makerSite::open throws AppError when it is false.
    return QDesktopServices::openUrl(url);
}
