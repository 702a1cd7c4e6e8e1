/*
 * Holds one owning slot per platform service; the register functions fill it and the accessors
 * read it. Each registration replaces and destroys the previous service, so a returned reference
 * holds only until that service is registered again. An accessor throws AppError naming the
 * service when its slot is empty, except documentsFolder, which creates a StandardDocumentsFolder
 * on first use.
 */
#include "core/platform_services.h"

#include "core/app_error.h"

#include <QStandardPaths>

namespace platform {
namespace {

std::unique_ptr<FileChooser> _fileChooser;
std::unique_ptr<FolderPicker> _folderPicker;
std::unique_ptr<SerialPortProvider> _serialPorts;
std::unique_ptr<DocumentsFolder> _documentsFolder;
std::unique_ptr<PrintOutput> _printOutput;
std::unique_ptr<WebOpener> _webOpener;

// Shared check for the accessors; name goes into the message, for example "The platform service
// folder picker is not available".
template <class Service> Service& require(const std::unique_ptr<Service>& slot, const char* name) {
    if (!slot) {
        throw AppError(QString("The platform service %1 is not available").arg(name));
    }
    return *slot;
}

} // namespace

QString StandardDocumentsFolder::path() {
    // A non-empty VEXO_DOCUMENTS_DIR wins, and an empty one counts as unset.
    const QString overridden = qEnvironmentVariable("VEXO_DOCUMENTS_DIR");
    if (!overridden.isEmpty()) {
        return overridden;
    }
    // writableLocation gives an empty string when the location cannot be determined, and callers
    // read that as no documents folder.
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

// Registering a null pointer empties the slot, after which the accessor throws.
void registerFileChooser(std::unique_ptr<FileChooser> service) {
    _fileChooser = std::move(service);
}
void registerFolderPicker(std::unique_ptr<FolderPicker> service) {
    _folderPicker = std::move(service);
}
void registerSerialPorts(std::unique_ptr<SerialPortProvider> service) {
    _serialPorts = std::move(service);
}
void registerDocumentsFolder(std::unique_ptr<DocumentsFolder> service) {
    _documentsFolder = std::move(service);
}
void registerPrintOutput(std::unique_ptr<PrintOutput> service) {
    _printOutput = std::move(service);
}
void registerWebOpener(std::unique_ptr<WebOpener> service) {
    _webOpener = std::move(service);
}

FileChooser& fileChooser() {
    return require(_fileChooser, "file chooser");
}
FolderPicker& folderPicker() {
    return require(_folderPicker, "folder picker");
}
SerialPortProvider& serialPorts() {
    return require(_serialPorts, "serial ports");
}
PrintOutput& printOutput() {
    return require(_printOutput, "print output");
}
WebOpener& webOpener() {
    return require(_webOpener, "web address opener");
}

// Filled lazily, so a folder registered before or after the first call replaces the standard one.
DocumentsFolder& documentsFolder() {
    if (!_documentsFolder) {
        _documentsFolder = std::make_unique<StandardDocumentsFolder>();
    }
    return *_documentsFolder;
}

} // namespace platform
