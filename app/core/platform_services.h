#pragma once

#include "core/serial_port.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>

// The platform services through which the library reaches the desktop. The host program
// registers them in this order: file chooser, folder picker, serial ports, documents folder,
// print output, web address opener. Tests register fakes.
namespace platform {

class FileChooser {
public:
    virtual ~FileChooser() = default;
    // Extensions without the dot ("bin", "EFW"). An empty result means the user cancelled.
    virtual QString chooseFileToOpen(const QString& title, const QStringList& extensions) = 0;
    virtual QString chooseFileToSave(const QString& title, const QString& suggestedName,
                                     const QStringList& extensions) = 0;
};

class FolderPicker {
public:
    virtual ~FolderPicker() = default;
    // An empty result means the user cancelled.
    virtual QString pickFolder(const QString& title, const QString& startFolder) = 0;
};

class DocumentsFolder {
public:
    virtual ~DocumentsFolder() = default;
    // The user's documents folder; empty when the platform knows none.
    virtual QString path() = 0;
};

class PrintOutput {
public:
    virtual ~PrintOutput() = default;
    // Shows a print preview of a PDF document, produced on demand, that the user can print.
    virtual void preview(const QString& documentName, const std::function<QByteArray()>& pdfBytes) = 0;
};

class WebOpener {
public:
    virtual ~WebOpener() = default;
    // Opens the address in the default browser; false when that failed.
    virtual bool openUrl(const QUrl& url) = 0;
};

// The documents folder of QStandardPaths; the environment variable VEXO_DOCUMENTS_DIR, when set
// and not empty, replaces it (portable installs, tests, scripting).
class StandardDocumentsFolder : public DocumentsFolder {
public:
    QString path() override;
};

void registerFileChooser(std::unique_ptr<FileChooser> service);
void registerFolderPicker(std::unique_ptr<FolderPicker> service);
void registerSerialPorts(std::unique_ptr<SerialPortProvider> service);
void registerDocumentsFolder(std::unique_ptr<DocumentsFolder> service);
void registerPrintOutput(std::unique_ptr<PrintOutput> service);
void registerWebOpener(std::unique_ptr<WebOpener> service);

// The registered services. Using one that was never registered throws AppError, except the
// documents folder, which falls back to StandardDocumentsFolder.
FileChooser& fileChooser();
FolderPicker& folderPicker();
SerialPortProvider& serialPorts();
DocumentsFolder& documentsFolder();
PrintOutput& printOutput();
WebOpener& webOpener();

} // namespace platform
