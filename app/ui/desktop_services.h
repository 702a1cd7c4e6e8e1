/*
 * Declares the desktop implementations of the four platform interfaces: choosers for opening and
 * saving files, a folder picker, a print preview that receives its PDF bytes through a callable,
 * and a URL opener that reports success as a bool.
 */
#pragma once

#include "core/platform_services.h"

// The platform services of a Qt desktop: standard dialogs, print preview, the browser.
class DesktopFileChooser : public platform::FileChooser {
public:
    QString chooseFileToOpen(const QString& title, const QStringList& extensions) override;
    QString chooseFileToSave(const QString& title, const QString& suggestedName,
                             const QStringList& extensions) override;
};

class DesktopFolderPicker : public platform::FolderPicker {
public:
    QString pickFolder(const QString& title, const QString& startFolder) override;
};

class DesktopPrintOutput : public platform::PrintOutput {
public:
    void preview(const QString& documentName, const std::function<QByteArray()>& pdfBytes) override;
};

class DesktopWebOpener : public platform::WebOpener {
public:
    bool openUrl(const QUrl& url) override;
};
