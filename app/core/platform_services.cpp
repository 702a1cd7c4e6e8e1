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
QStringList _registrationOrder;

template <class Service> void store(std::unique_ptr<Service>& slot, std::unique_ptr<Service> service, const char* name) {
    slot = std::move(service);
    _registrationOrder.removeAll(name);
    _registrationOrder << name;
}

template <class Service> Service& require(const std::unique_ptr<Service>& slot, const char* name) {
    if (!slot) {
        throw AppError(QString("The platform service %1 is not available").arg(name));
    }
    return *slot;
}

} // namespace

QString StandardDocumentsFolder::path() {
    const QString overridden = qEnvironmentVariable("VEXO_DOCUMENTS_DIR");
    if (!overridden.isEmpty()) {
        return overridden;
    }
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

void registerFileChooser(std::unique_ptr<FileChooser> service) { store(_fileChooser, std::move(service), "fileChooser"); }
void registerFolderPicker(std::unique_ptr<FolderPicker> service) { store(_folderPicker, std::move(service), "folderPicker"); }
void registerSerialPorts(std::unique_ptr<SerialPortProvider> service) { store(_serialPorts, std::move(service), "serialPorts"); }
void registerDocumentsFolder(std::unique_ptr<DocumentsFolder> service) {
    store(_documentsFolder, std::move(service), "documentsFolder");
}
void registerPrintOutput(std::unique_ptr<PrintOutput> service) { store(_printOutput, std::move(service), "printOutput"); }
void registerWebOpener(std::unique_ptr<WebOpener> service) { store(_webOpener, std::move(service), "webOpener"); }

FileChooser& fileChooser() { return require(_fileChooser, "file chooser"); }
FolderPicker& folderPicker() { return require(_folderPicker, "folder picker"); }
SerialPortProvider& serialPorts() { return require(_serialPorts, "serial ports"); }
PrintOutput& printOutput() { return require(_printOutput, "print output"); }
WebOpener& webOpener() { return require(_webOpener, "web address opener"); }

DocumentsFolder& documentsFolder() {
    if (!_documentsFolder) {
        _documentsFolder = std::make_unique<StandardDocumentsFolder>();
    }
    return *_documentsFolder;
}

QStringList registrationOrder() { return _registrationOrder; }

} // namespace platform
