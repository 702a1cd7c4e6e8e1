/*
 * Links the file menu's CSV commands to the transmitter model. Each command first checks that the
 * connected device's type has a transmitter list. Export builds the bytes and then asks for a
 * path. Import asks for a path, reads the file and passes its bytes to importTransmitterCsv. Each
 * failure shows an alert made from the exception's message and a language text.
 */
#include "ui/transmitter_csv_actions.h"

#include "core/console.h"
#include "core/file_io.h"
#include "core/platform_services.h"
#include "core/window_refresh.h"
#include "device/connected_device.h"
#include "model/transmitter_csv.h"
#include "ui/app_alert.h"
#include "ui/file_saving.h"
#include "ui/language_text.h"

namespace {

const QString csvExtension = QStringLiteral("csv");

} // namespace

// The reason comes first, then a blank line, then the language text.
QString csvImportFailure(const AppError& error) {
    return QString::fromUtf8(error.what()) + "\n\n" + languageText("txtCsvNotImported");
}

void exportTransmittersCsv() {
    const ListedDevice device = connectedListedDevice();
    if (!hasTransmitterCsv(device.type)) {
        return;
    }
    // The CSV is built before the save chooser opens, so a device that cannot export shows its
    // alert without the user first picking a file.
    QByteArray csv;
    try {
        csv = exportTransmitterCsv(device);
    } catch (const AppError& error) {
        showAppAlert(languageText("txtCsvNotExported") + "\n" + QString::fromUtf8(error.what()));
        return;
    }
    const QString path = chooseSavePath("frm_exportcsv", QStringLiteral("transmitters"), csvExtension);
    // An empty path ends the export with no file written and no alert.
    if (path.isEmpty()) {
        return;
    }
    if (writeChosenFile(path, csv)) {
        console::printLine("Transmitters exported to " + path);
    }
}

void importTransmittersCsv() {
    const ListedDevice device = connectedListedDevice();
    if (!hasTransmitterCsv(device.type)) {
        return;
    }
    const QString path =
        platform::fileChooser().chooseFileToOpen(languageText("frm_importcsv"), {csvExtension});
    if (path.isEmpty()) {
        return;
    }
    // A read failure gets its own text. Any other AppError gets the import-refused text from
    // csvImportFailure.
    try {
        const int imported = importTransmitterCsv(device, readWholeFile(path));
        console::printLine("Transmitters imported from " + path);
        // The refresh is requested only after a successful import. countedText picks the wording
        // for the number of rows, which also fills its placeholder.
        windowRefresh::request();
        showAppAlert(countedText("txtCsvImported", imported).arg(imported));
    } catch (const FileError& error) {
        showAppAlert(languageText("txtFileNotRead") + "\n" + QString::fromUtf8(error.what()));
    } catch (const AppError& error) {
        showAppAlert(csvImportFailure(error));
    }
}
