// Renders the main window and its dialogs offscreen into PNG files, for looking at the screens
// without a display:
//   vexo_screenshots [--screen WxH] OUTPUT_FOLDER [LANGUAGE...]
// on an offscreen screen of that size (1280 x 720 by default). One picture per language, device
// kind and window size (the whole screen; a narrow one for the main pages), plus the dialogs,
// each checked to lie wholly on the screen with its buttons in view. The languages are
// the language files' names (English, DEUTSCH, Espanol, Francais, Nederlands, Norsk; "all" for
// the six); English and DEUTSCH when none is given.
#include "core/app_error.h"
#include "core/main_state.h"
#include "core/user_dialogs.h"
#include "device/backups.h"
#include "device/connected_device.h"
#include "device/file_kinds.h"
#include "device/screen_connection.h"
#include "i18n/i18n_manager.h"
#include "i18n/qt_translations.h"
#include "link/connection.h"
#include "link/firmware_file.h"
#include "link/firmware_states.h"
#include "link/identification.h"
#include "link/port_search.h"
#include "model/choice_maps.h"
#include "model/receiver_settings.h"
#include "model/repeater_settings.h"
#include "model/tab_row.h"
#include "model/transmitter_csv.h"
#include "model/transmitter_table.h"
#include "store/schema.h"
#include "ui/about_dialog.h"
#include "ui/alert_dialog.h"
#include "ui/app_entry.h"
#include "ui/change_list_dialog.h"
#include "ui/file_questions.h"
#include "ui/logbook_tab.h"
#include "ui/main_window.h"
#include "ui/print_tab.h"
#include "ui/progress_dialog.h"
#include "ui/restore_backup_dialog.h"
#include "ui/settings_dialog.h"
#include "ui/settings_pager_tab.h"
#include "ui/settings_receiver_tab.h"
#include "ui/settings_repeater_tab.h"
#include "ui/technician_dialog.h"
#include "ui/transmitter_csv_actions.h"
#include "ui/transmitters_tab.h"
#include "ui/update_tab.h"

#include "pager_screens.h"
#include "report_pages.h"
#include "shots.h"
#include "simulated_device.h"
#include "site_report_screens.h"
#include "site_screens.h"
#include "transmitter_screens.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// One device state to show. applySample puts its fields into the shared connection state, and file
// becomes part of the picture names.
struct DeviceSample {
    const char* file;
    int code; // identification code; negative: no device
    const char* name;
    const char* serial;
    const char* version;
};

// The serial number whose kept backups the restore dialog lists.
const QString backupSerial = QStringLiteral("RC00A104711");
// The same code as the receiver entry of samples. It is used to read the simulated receiver for
// the changes dialog.
constexpr int receiverWithTwoRelaysCode = 9;

// Later code picks samples[1] (receiver) and samples[2] (repeater) by index, so the order matters.
// The "none" entry shows the window with no device.
const DeviceSample samples[] = {
    {"none", -1, "", "", ""},
    {"receiver", 9, "Main Entrance East", " RX2024-00157 ", "V312"},
    {"repeater", 10, "", "RP2023-00042", "V208"},
    {"pager", 1, "Night Desk", "PG2019-01234", "V145"},
    {"pager_next_gen", 7, "Ward 3 Nurse Station", "PN2025-00318", "V401"},
};

// Sets only the shared screen state and the device name; nothing is read. A negative code gives
// type NONE and the logo; otherwise type and picture come from identityForCode. The callers
// rebuild the window afterwards so that it shows the new state.
void applySample(const DeviceSample& sample) {
    if (sample.code < 0) {
        screenConnection().currentDeviceType = DeviceType::NONE;
        screenConnection().devicePicture = QStringLiteral("images/logo.png");
    } else {
        const DeviceIdentity identity = identityForCode(sample.code);
        screenConnection().currentDeviceType = identity.type;
        screenConnection().devicePicture = QString::fromLatin1(identity.picture);
    }
    mainModule::deviceNameController.setText(QString::fromLatin1(sample.name));
    screenConnection().serialNumber = QString::fromLatin1(sample.serial);
    screenConnection().firmwareVersion = QString::fromLatin1(sample.version);
}

// The file menu opened over the window of the receiver sample.
bool saveFileMenu(MainWindow& window, const QDir& folder, const QString& name) {
    applySample(samples[1]);
    window.build();
    // Takes the menu of the menu bar's first action as the file menu. It opens 24 pixels below the
    // window's top left, under the bar, and is hidden after the picture so later pictures do not
    // show it.
    QMenu* file = window.findChild<QMenuBar*>()->actions().first()->menu();
    file->popup(window.mapToGlobal(QPoint(0, 24)));
    const bool saved = save(file, folder, name);
    file->hide();
    return saved;
}

// The alert of a transmitter list whose third line names an unknown zone.
QString faultyCsvMessage() {
    // Imports a CSV whose zone column holds the text "Garden". The import is expected to throw
    // AppError, and its message becomes the alert text. If nothing is thrown, the function returns
    // an empty string and the alert shows no message.
    applySample(samples[1]);
    initializeData();
    try {
        importTransmitterCsv(connectedListedDevice(),
                             "No.,Name,Wireless ID,Type,Zone,R1,A1,N1,T1,R2,A2,N2,T2,R3,A3,N3,T3\r\n"
                             "1,Hall,1,0,0,1,0,0,0,,,,,,,,\r\n2,Kitchen,2,0,Garden,1,0,0,0,,,,,,,,\r\n");
    } catch (const AppError& error) {
        return csvImportFailure(error);
    }
    return {};
}

// The "Show changes" step of a save after a technician renamed a transmitter of the simulated
// receiver, moved it to another zone and changed the buzzer volume.
QDialog* showReceiverWriteQuestion(MainWindow& window) {
    // Reads the simulated receiver first, so the program holds an image to compare the changes
    // with.
    readSimulatedDevice(receiverWithTwoRelaysCode);
    window.build();
    ensureRowsFilled();
    TabRowRec& row = transmittersTab::tabRow(2);
    row.nameController.setText(QStringLiteral("Room 12 bed"));
    // Takes the entry at index 2 of the zone list and shows it in the row's zone field.
    row.zoneValue = getListSelectedValue(transmittersTab::zoneValItems, 2);
    row.zoneController.setText(row.zoneValue);
    // Switches between 5 and 3, so the volume always differs from the value that was read.
    settingsTab::setBuzzerVolume(settingsTab::getBuzzerVolume() == 5 ? 3 : 5);
    // The write callback does nothing. The change list dialog stays open, and openDialog then
    // finds it by object name.
    confirmChangesThenWrite(&window, [] {});
    return openDialog(QStringLiteral("changeListDialog"));
}

// The Settings dialog after "Test" reached the team database's server.
QDialog* showTeamSettings(QWidget* window) {
    // Fills the fields and shows the test result label directly, as if a test had succeeded. No
    // server is contacted.
    QDialog* dialog = showSettingsDialog(window);
    dialog->findChild<QLineEdit*>("teamDatabaseField")
        ->setText("postgresql://ann@db.care-services.example/vexo");
    dialog->findChild<QLineEdit*>("technicianField")->setText("Ann Miller");
    auto* result = dialog->findChild<QLabel*>("teamTestResult");
    result->setText(I18Manager::getString("txtTeamConnected").arg(schema::version));
    result->show();
    return dialog;
}

bool saveDialog(QDialog* dialog, const QDir& folder, const QString& name) {
    // A missing dialog is reported and counts as a failure.
    if (dialog == nullptr) {
        std::fprintf(stderr, "vexo_screenshots: no dialog for %s\n", qPrintable(name));
        return false;
    }
    const bool saved = save(dialog, folder, name);
    // Rejects the dialog and lets the events run, so the dialog is gone before the next one is
    // shown.
    dialog->reject();
    settle();
    return saved;
}

// A page of a device at the smallest, the usual and a full-HD window, plus the whole scrolled
// content of the narrow one.
bool savePage(MainWindow& window, const QDir& folder, const QString& prefix, const DeviceSample& sample,
              PageKind kind, const char* tag) {
    applySample(sample);
    // Both device names are set for receiver and repeater pages alike. The repeater's supervision
    // burst is set to x1 so that every language's pictures start from the same value.
    settingsTab::setDeviceName(QStringLiteral("Main Entrance"));
    settingsTabRepeater::setDeviceName(QStringLiteral("Stairwell 2"));
    settingsTabRepeater::_supervisionBurst = settingsTabRepeater::SupervisionBurst::x1;
    bool ok = true;
    for (const QSize size : windowSizes(true)) {
        window.resize(size);
        window.build();
        TabPage* page = window.page(kind);
        // Selects the tab at the page's index in the page area, which relies on tabs and pages
        // sharing one order. The names look like english_receiver_settings_480x640.
        window.tabStrip()->setCurrentIndex(window.pageArea()->indexOf(page));
        const QString name =
            QStringLiteral("%1_%2_%3x%4").arg(prefix, tag).arg(size.width()).arg(size.height());
        ok &= save(&window, folder, name);
        // The window picture shows only the visible part of a scrolled page, so the whole scrolled
        // widget is also saved as NAME_content.
        if (auto* area = page->findChild<QScrollArea*>()) {
            ok &= save(area->widget(), folder, name + "_content");
        }
    }
    // Returns to the first tab so that later pictures start there.
    window.tabStrip()->setCurrentIndex(0);
    return ok;
}

// The update tab of a "Next Gen." receiver with a chosen file, before and during an update.
bool saveUpdateTab(MainWindow& window, const QDir& folder, const QString& prefix) {
    applySample(samples[1]);
    // A chosen firmware file is set directly; no file is read.
    screenConnection().chosenFirmware =
        firmware::ChosenFile{"/tmp/RX_NG_V3_14.EFW", "RX_NG_V3_14.EFW", 65536, true};
    bool ok = true;
    for (const double progress : {0.0, 0.42}) {
        screenConnection().fwProgress = progress;
        for (const QSize size : windowSizes()) {
            window.resize(size);
            window.build();
            TabPage* page = window.page(PageKind::Update);
            window.tabStrip()->setCurrentIndex(window.pageArea()->indexOf(page));
            // The progress goes into the name as a percent: 0.42 gives the suffix 42.
            ok &= save(&window, folder,
                       QStringLiteral("%1_update_%2x%3_%4")
                           .arg(prefix)
                           .arg(size.width())
                           .arg(size.height())
                           .arg(static_cast<int>(progress * 100)));
        }
    }
    // Clears the progress and the chosen file so that later pictures do not show them.
    screenConnection().fwProgress = 0.0;
    screenConnection().chosenFirmware.reset();
    window.tabStrip()->setCurrentIndex(0);
    return ok;
}

// Qt's own file chooser and print dialog, in the language's catalogue of Qt's texts.
bool saveQtDialogs(MainWindow& window, const QDir& folder, const QString& prefix, const QString& language) {
    qtTranslations::apply(language);
    bool ok = true;
    {
        QFileDialog chooser(&window, I18Manager::getString("frm_open1"), QDir::tempPath(), "*.bin");
        // Qt's own drawn dialog rather than the platform's, so it can be grabbed like any widget.
        // Both dialogs are stack objects and are destroyed at the end of their block.
        chooser.setOption(QFileDialog::DontUseNativeDialog);
        chooser.show();
        ok &= save(&chooser, folder, prefix + "_qt_file_chooser");
    }
    {
        QPrinter printer;
        QPrintDialog dialog(&printer, &window);
        dialog.show();
        ok &= save(&dialog, folder, prefix + "_qt_print_dialog");
    }
    settle();
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    QStringList arguments;
    // Collects the arguments after the program name. --screen must come first; "--screen 1024x768"
    // gives QSize(1024, 768).
    for (int i = 1; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    QSize screen(1280, 720);
    if (arguments.value(0) == "--screen") {
        const QStringList sides = arguments.value(1).split('x');
        screen = QSize(sides.value(0).toInt(), sides.value(1).toInt());
        arguments = arguments.mid(2);
    }
    // A malformed size such as "1024" gives a height of 0 from toInt. That makes an empty size, so
    // the usage line is printed and the exit code is 2.
    if (arguments.isEmpty() || screen.isEmpty()) {
        std::fprintf(stderr, "usage: vexo_screenshots [--screen WxH] OUTPUT_FOLDER [LANGUAGE...|all]\n");
        return 2;
    }
    QTemporaryDir documents; // keeps the user's settings file untouched
    // Runs only when no platform is set. It writes a one-screen configuration of the asked size at
    // 96 dpi and scale 1, then selects Qt's offscreen platform with it. This must happen before
    // QApplication is built, because QApplication reads QT_QPA_PLATFORM. If the variable is
    // already set, it is left alone and the screen size has no effect on the screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        // An offscreen screen of the size asked for (1280 x 720 by default), without panels.
        const QString screens = documents.filePath("screens.json");
        QFile file(screens);
        // write returns -1 on failure. Zero bytes written also counts as a failure.
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(QStringLiteral(R"({"screens":[{"name":"shots","x":0,"y":0,"width":%1,"height":%2,)"
                                      R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})")
                           .arg(screen.width())
                           .arg(screen.height())
                           .toUtf8()) <= 0) {
            std::fprintf(stderr, "vexo_screenshots: cannot write %s\n", qPrintable(screens));
            return 1;
        }
        file.close();
        qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens).toLocal8Bit());
    }
    qputenv("VEXO_DOCUMENTS_DIR", documents.path().toUtf8());
    QApplication application(argc, argv);
    // The folder is not created here. If it does not exist, every write fails and is reported.
    const QDir folder(arguments.first());

    registerWindowParts();
    MainWindow window;
    window.show();
    bool ok = true;
    screenConnection().serialNumber = backupSerial;
    // Three backups of one serial, a day apart, kept before the language loop so that every
    // language's restore dialog lists them.
    for (int day = 0; day < 3; ++day) { // the backups the restore dialog lists
        backups::keep(screenConnection().serialNumber, QByteArray(780, '\0'),
                      QDateTime(QDate(2026, 12, 14 + day), QTime(9 + day, 41, 7)));
    }
    QStringList languages{"English", "DEUTSCH"};
    // Arguments after the folder replace the default languages. "all" is expanded only when it is
    // the sole one.
    if (arguments.size() > 1) {
        languages = arguments.mid(1);
    }
    if (languages == QStringList{"all"}) {
        languages = QStringList{"English", "DEUTSCH", "Espanol", "Francais", "Nederlands", "Norsk"};
    }
    for (const QString& language : languages) {
        // A fresh manager for each language reads that language's file. The prefix is the
        // lowercased name, so DEUTSCH gives deutsch_receiver_480x640 and similar.
        I18Manager manager;
        manager.readFileContent(language);
        const QString prefix = language.toLower();
        for (const DeviceSample& sample : samples) {
            applySample(sample);
            for (const QSize size : windowSizes(true)) {
                window.resize(size);
                window.build();
                window.tabStrip()->setCurrentIndex(0);
                ok &= save(&window, folder,
                           QStringLiteral("%1_%2_%3x%4")
                               .arg(prefix, sample.file)
                               .arg(size.width())
                               .arg(size.height()));
            }
        }
        ok &= saveTransmitterScreens(window, folder, prefix);
        ok &= savePage(window, folder, prefix, samples[1], PageKind::ReceiverSettings, "receiver_settings");
        ok &= savePage(window, folder, prefix, samples[2], PageKind::RepeaterSettings, "repeater_settings");
        ok &= savePage(window, folder, prefix, samples[1], PageKind::Print, "receiver_print");
        ok &= savePagerScreens(window, folder, prefix);
        ok &= saveUpdateTab(window, folder, prefix);
        ok &= saveSiteReportPages(folder, prefix);
        ok &= saveReportPages(folder, prefix);
        // The dialogs are taken over a window that fills the screen.
        window.resize(screenSize());
        window.build();
        ok &= saveDialog(showSettingsDialog(&window), folder, prefix + "_settings_dialog");
        ok &= saveDialog(showTeamSettings(&window), folder, prefix + "_settings_team");
        ok &= saveDialog(askForTechnicianDialog(&window, [](const QString&) {}), folder,
                         prefix + "_technician_question");
        ok &= saveDialog(showDataAlert(&window), folder, prefix + "_about_dialog");
        ok &= saveDialog(
            showAlertDialog(&window, "Vexo Tools", "The wireless ID 1A2B3C is already learned in slot 12."),
            folder, prefix + "_alert_dialog");
        // Earlier steps change the serial number, so it is set again before the dialog that lists
        // its backups.
        screenConnection().serialNumber = backupSerial;
        ok &= saveDialog(showRestoreBackupDialog(&window), folder, prefix + "_restore_backup_dialog");
        ok &= saveFileMenu(window, folder, prefix + "_file_menu");
        ok &= saveDialog(showAlertDialog(&window, I18Manager::getString("AppName"), faultyCsvMessage()),
                         folder, prefix + "_csv_import_alert");
        ok &= saveDialog(showReceiverWriteQuestion(window), folder, prefix + "_changes_dialog");
        ok &= saveSiteScreens(window, folder, prefix);
        ok &= saveDialog(askFileKind(&window, I18Manager::getString("txtFileAskKind").arg(780),
                                     {fileKinds::kindNamed("receiver"), fileKinds::kindNamed("repeater")},
                                     [](const fileKinds::FileKind&) {}),
                         folder, prefix + "_file_kind_question");
        ok &= saveQtDialogs(window, folder, prefix, language);
        // Connect: two rounds over three silent ports, then a device answers and is read.
        ProgressDialog* loader = showLoaderDialog(&window);
        // The search reports its lines into the loader's detail text. Two rounds over three ports
        // that never answer fill that text as a real unanswered search would.
        PortSearch search({}, [](const QString& lines) { userDialogs().setLoaderDetail(lines); });
        search.start();
        for (int round = 0; round < 2; ++round) {
            for (const char* port : {"/dev/ttyS0", "/dev/ttyUSB0", "/dev/ttyUSB1"}) {
                search.trying(QString::fromLatin1(port), QString::fromLatin1(port));
            }
        }
        ok &= save(loader, folder, prefix + "_loader_searching");
        // A new laptop: the user is not yet in the group that may open serial ports.
        search.start();
        search.trying("/dev/ttyUSB0", QString::fromUtf8("FT232R USB UART (FTDI) \u2014 /dev/ttyUSB0"));
        search.refused(
            PortOpenError(PortOpenError::Reason::AccessDenied, "sp_open: Permission denied", "dialout"));
        ok &= save(loader, folder, prefix + "_loader_permission");
        // answered() ends the search. The loader then shows the loading text at 45 percent, and
        // the window is taken with the loader over it before the loader itself is saved and
        // closed.
        search.answered();
        loader->setMessage(I18Manager::getString("txtLoadingDataWait"));
        loader->setValue(45);
        ok &= save(&window, folder, prefix + "_window_under_dialog");
        ok &= saveDialog(loader, folder, prefix + "_loader_dialog");
    }
    // Returns exit code 1 if any picture failed, but only after every picture has been tried.
    return ok ? 0 : 1;
}
