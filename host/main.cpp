// vexo_tools: creates the application and its window, registers the platform services and
// starts the application library. Closing the window ends the program with status 0.
#include "core/error_guard.h"
#include "core/platform_services.h"
#include "link/libserialport_provider.h"
#include "ui/app_entry.h"
#include "ui/desktop_services.h"

#include <QApplication>

int main(int argc, char** argv) {
    GuardedApplication<QApplication> application(argc, argv);
    QApplication::setApplicationName("Vexo Tools");
    QApplication::setQuitOnLastWindowClosed(true);

    platform::registerFileChooser(std::make_unique<DesktopFileChooser>());
    platform::registerFolderPicker(std::make_unique<DesktopFolderPicker>());
    platform::registerSerialPorts(std::make_unique<LibSerialPortProvider>());
    platform::registerDocumentsFolder(std::make_unique<platform::StandardDocumentsFolder>());
    platform::registerPrintOutput(std::make_unique<DesktopPrintOutput>());
    platform::registerWebOpener(std::make_unique<DesktopWebOpener>());

    startApp();
    application.exec();
    return 0;
}
