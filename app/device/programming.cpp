#include "device/programming.h"

#include "core/app_error.h"
#include "core/console.h"
#include "core/main_state.h"
#include "core/scheduler.h"
#include "core/setting_switches.h"
#include "core/user_dialogs.h"
#include "core/window_refresh.h"
#include "device/backups.h"
#include "device/device_image.h"
#include "device/device_journal.h"
#include "device/image_kinds.h"
#include "device/learning.h"
#include "device/screen_connection.h"
#include "device/site_question.h"
#include "i18n/i18n_manager.h"
#include "image/image_edit.h"
#include "image/log_file.h"
#include "link/connection.h"
#include "link/frames.h"
#include "link/work_loop.h"
#include "model/learn_senders.h"
#include "model/transmitter.h"
#include "model/transmitter_table.h"
#include "store/history_store.h"

#include <algorithm>
#include <optional>
#include <utility>

static_assert(learnSenders::learnStopCode == frames::CMD_LEARN_STOP);

namespace {

using Encoder = QByteArray (*)(QByteArray);

DeviceFacts connectedDevice() {
    return {screenConnection().deviceCode, screenConnection().serialNumber};
}

// A value that cannot be stored, or an image that lacks a field of the layout.
void showInputAlert(const AppError& error) {
    console::printLine(error.what());
    userDialogs().showAlert(I18Manager::getString("AppName"), QString::fromUtf8(error.what()));
}

// Encodes the rows (filled from the records first when needed) onto programData, and the
// records follow the stored rows, so a later refill from them shows what was stored. A value
// that cannot be stored shows an alert and leaves programData and the records as they were.
bool storeIntoProgramData(Encoder encoder) {
    if (encoder == nullptr) {
        return false;
    }
    ensureRowsFilled();
    try {
        QByteArray stored = encoder(screenConnection().programData);
        screenToData();
        screenConnection().programData = std::move(stored);
    } catch (const AppError& error) {
        showInputAlert(error);
        return false;
    }
    return true;
}

bool encodeAndSend(Encoder encoder) {
    if (!storeIntoProgramData(encoder)) {
        return false;
    }
    const ImageKind* kind = imageKindFor(screenConnection().currentDeviceType);
    if (kind != nullptr && kind->traceSave != nullptr) {
        kind->traceSave(screenConnection().programData);
    }
    screenConnection().verifyAfterWrite = settingSwitches::isOn(settingSwitches::verifyAfterWrite);
    screenConnection().saveProgrammingData();
    return true;
}

const ImageKind* connectedKind() {
    return imageKindFor(screenConnection().currentDeviceType);
}

ReadKeeping _readKeeping;
// The image opened into programData is a backup: its write is a restore.
bool _backupOpened = false;
// The whole backup of what the connected device holds now: the read's, then each written
// image's; empty when there is none (a write is refused then).
QString _deviceBackup;
// What the last confirmed write could not keep, as the user's texts.
QStringList _writeProblems;

// The backup as data in the database as well, for colleagues sharing it; the file is the backup,
// so a database that fails is printed and the work carries on.
void keepImageInDatabase(const QString& backupPath) {
    try {
        backups::keepInDatabase(backupPath);
    } catch (const AppError& error) {
        console::printLine("Backup kept as a file only: " + QString::fromUtf8(error.what()));
    }
}

// Every image read completely is kept before anything is written to the device.
void keepBackup(const QByteArray& image) {
    try {
        _readKeeping.backupPath = backups::keep(screenConnection().serialNumber, image, scheduler().now());
        _deviceBackup = _readKeeping.backupPath;
        console::printLine("Backup: " + _readKeeping.backupPath);
    } catch (const AppError& error) {
        console::printLine(error.what());
        _readKeeping.problems << I18Manager::getStringOr("txtBackupFailed",
                                                         "The configuration read from the device "
                                                         "could not be kept as a backup:") +
                                     "\n" + QString::fromUtf8(error.what());
    }
}

// The image a confirmed write left on the device becomes its latest backup, marked as written.
void keepWrittenImage(const QByteArray& image) {
    _deviceBackup.clear();
    try {
        _deviceBackup = backups::keep(screenConnection().serialNumber, image, scheduler().now(),
                                      backups::Origin::written);
        console::printLine("Written image: " + _deviceBackup);
        keepImageInDatabase(_deviceBackup);
    } catch (const AppError& error) {
        console::printLine(error.what());
        _writeProblems << I18Manager::getStringOr(
                              "txtWrittenImageNotKept",
                              "The configuration written to the device could not be kept as "
                              "its latest backup:") +
                              "\n" + QString::fromUtf8(error.what());
    }
}

// Whether the last write was read back and found as written; nullopt until a read back.
std::optional<bool> _readBackMatched;

QString checkReadBack(const QByteArray& written, const QByteArray& readBack) {
    const QString problem = deviceImage::readBackProblem(written, readBack);
    _readBackMatched = problem.isEmpty();
    if (problem.isEmpty()) {
        userDialogs().setSaveCompletionText("Done! " + I18Manager::getStringOr("txtVerified", "verified"));
    }
    return problem;
}

// A pager's logbook as just read from it goes to its log file (after the decode, which gives
// the transmitter count that names the events).
void recordDeviceLogbook(const QByteArray& image) {
    const ImageKind* kind = connectedKind();
    if (kind == nullptr || kind->recordLogbook == nullptr) {
        return;
    }
    const QString fileName = logFileName(screenConnection().serialNumber);
    const QString path = logFilePath(fileName);
    QStringList historyProblems;
    if (kind->recordLogbook(image, connectedDevice(), historyProblems)) {
        _readKeeping.logFilePath = path;
    } else {
        _readKeeping.problems << I18Manager::getStringOr("txtLogFileFailed",
                                                         "The logbook read from the pager could "
                                                         "not be added to its log file:") +
                                     "\n" + (path.isEmpty() ? fileName : path);
        if (historyProblems.isEmpty()) {
            // The history is handed a read's entries only with their log lines.
            historyProblems << historyNotWritten(I18Manager::getStringOr(
                "txtHistoryWaitsForLogFile", "They wait for the log file: the next read "
                                             "that can write it adds them, while the pager "
                                             "still holds them."));
        }
    }
    _readKeeping.problems << historyProblems; // after the log file, which is written first
}

// The device name a written image holds, as its decoder shows it on the home tab (and in the
// window title); empty when the kind's layout has no device name.
QString storedDeviceName(const QByteArray& image) {
    const ImageKind* kind = connectedKind();
    if (kind == nullptr || kind->layout == nullptr) {
        return {};
    }
    for (const LayoutRegion& region : kind->layout()) {
        const FieldTable& fields = region.fields();
        for (size_t i = 0; region.recordName == nullptr && i < fields.size(); ++i) {
            if (qstrcmp(fields[i].name, "device name") == 0) {
                return readFields(image, region.base, {fields[i]}).front().text;
            }
        }
    }
    return {};
}

// The fields a confirmed write changed on the device, as the change list names them.
QStringList writtenChanges() {
    QStringList texts;
    try {
        for (const FieldChange& change : deviceImage::changesTo(screenConnection().programData)) {
            texts << change.text();
        }
    } catch (const AppError& error) {
        texts << QString::fromUtf8(error.what());
    }
    return texts;
}

// The device holds what was written: the home tab and the window title follow its name, and
// the image is kept as its latest backup.
void writeConfirmed() {
    _writeProblems.clear();
    const siteBook::Action action =
        std::exchange(_backupOpened, false) ? siteBook::Action::restore : siteBook::Action::write;
    keepWrittenImage(screenConnection().programData);
    const historyStore::WaitLimit databaseWaits(
        screenConnection().operationClock.limitMs()); // within the write's time-out
    const QString journalProblem =
        deviceJournal::note(action, storedDeviceName(screenConnection().programData), writtenChanges(),
                            std::exchange(_readBackMatched, std::nullopt).value_or(false));
    if (!journalProblem.isEmpty()) {
        _writeProblems << journalProblem;
    }
    deviceImage::remember(screenConnection().programData);
    mainModule::deviceNameController.setText(storedDeviceName(screenConnection().programData));
    if (screenConnection().refreshCallback) {
        screenConnection().refreshCallback();
    }
    if (!_writeProblems.isEmpty()) {
        userDialogs().showAlert(I18Manager::getString("AppName"), _writeProblems.join("\n\n"));
    }
}

// The read is shown first; what could not be kept on disk follows in one alert, then (once per
// device at no site) the offer to add it to a site.
void imageReadFromDevice() {
    _readKeeping = ReadKeeping();
    _backupOpened = false;
    _deviceBackup.clear();
    deviceImage::remember(screenConnection().programData);
    // Waiting for a database another program holds counts against the read's time-out (a wait
    // that is not needed is never cut short).
    const historyStore::WaitLimit databaseWaits(screenConnection().operationClock.limitMs());
    keepBackup(screenConnection().programData);
    displayProgramming(screenConnection().programData);
    {
        // The read's journal and its history are one write to the database (committed with the
        // history, or here).
        historyStore::Batch batch;
        const QString deviceName = storedDeviceName(screenConnection().programData);
        const QString backupPath = _readKeeping.backupPath;
        batch.defer([deviceName, backupPath] {
            QString problem = deviceJournal::note(siteBook::Action::read, deviceName);
            if (!backupPath.isEmpty() && problem.isEmpty()) {
                problem = deviceJournal::note(siteBook::Action::backup, deviceName, {backupPath});
                keepImageInDatabase(backupPath);
            }
            if (!problem.isEmpty()) {
                _readKeeping.problems << problem;
            }
        });
        recordDeviceLogbook(screenConnection().programData);
        try {
            batch.commit();
        } catch (const AppError& error) {
            console::printLine("Site journal: " + QString::fromUtf8(error.what()));
            _readKeeping.problems << I18Manager::getStringOr("txtJournalNotWritten",
                                                             "The device's entry in the site journal could "
                                                             "not be written:") +
                                         "\n" + QString::fromUtf8(error.what());
        }
    }
    if (screenConnection().refreshCallback) {
        screenConnection().refreshCallback();
    }
    if (!_readKeeping.problems.isEmpty()) {
        userDialogs().showAlert(I18Manager::getString("AppName"), _readKeeping.problems.join("\n\n"));
    }
    siteQuestion::afterRead(screenConnection().serialNumber);
}

// Records beyond the device's own transmitters may still hold another device's (a pager of
// 128 read before one of 16): cleared, so no check, list or report sees them.
void clearRecordsBeyond(int count) {
    TransmitterList& records = transmitterRecords::listTransmitters();
    for (size_t i = static_cast<size_t>(std::max(count, 0)); i < records.size(); ++i) {
        records[i] = Transmitter();
    }
}

} // namespace

const ReadKeeping& lastReadKeeping() {
    return _readKeeping;
}

const QStringList& lastWriteProblems() {
    return _writeProblems;
}

QString writeRefusal() {
    if (!_deviceBackup.isEmpty() && backups::holds(_deviceBackup, deviceImage::lastKnown())) {
        return {};
    }
    return I18Manager::getStringOr(
        "txtWriteNeedsBackup", "Nothing was written: there is no whole backup of what the device holds now. "
                               "Make room in the documents folder (or let the program write there), connect "
                               "again so that the device is read and kept, then save.");
}

void displayProgramming(const QByteArray& data) {
    imageEdit::forgetBaseline();
    const ImageKind* kind = connectedKind();
    if (kind != nullptr) {
        kind->decode(data, connectedDevice());
        clearRecordsBeyond(kind->learnSlotCount());
        captureEditBaseline(data);
    }
}

void captureEditBaseline(const QByteArray& decoded) {
    imageEdit::forgetBaseline();
    const ImageKind* kind = connectedKind();
    if (kind == nullptr || kind->screenValues == nullptr) {
        return;
    }
    dataToScreen();
    try {
        imageEdit::captureBaseline(decoded, kind->screenValues());
    } catch (const AppError& error) {
        // Not expected of decoded values; without a baseline a save writes every field.
        console::printLine(error.what());
    }
}

void openProgrammingImage(const QByteArray& image) {
    if (image.size() != screenConnection().programDataSize) {
        throw AppError(I18Manager::getString("txtFileWrongSize")
                           .arg(image.size())
                           .arg(screenConnection().programDataSize));
    }
    screenConnection().programData = image;
    _backupOpened = false;
    displayProgramming(image);
    windowRefresh::request();
}

void noteOpenedFile(const QString& path) {
    _backupOpened = backups::isBackupFile(path);
}

bool canSaveProgramming() {
    const ImageKind* kind = connectedKind();
    return kind != nullptr && kind->encodeImage != nullptr;
}

bool saveProgrammingFromScreens() {
    const ImageKind* kind = connectedKind();
    return kind != nullptr && encodeAndSend(kind->encodeImage);
}

QByteArray imageFromScreens() {
    const ImageKind* kind = connectedKind();
    if (kind == nullptr || kind->encodeImage == nullptr) {
        throw AppError("this kind of device has no encoder");
    }
    ensureRowsFilled();
    return kind->encodeImage(screenConnection().programData);
}

bool storeTransmittersFromScreens() {
    const ImageKind* kind = connectedKind();
    return kind != nullptr && storeIntoProgramData(kind->encodeTransmitters);
}

bool readReceiverWiFromScreen() {
    return storeTransmittersFromScreens();
}

bool readReceiverProgrammingFromScreen() {
    return saveProgrammingFromScreens();
}

bool readPagerProgrammingFromScreen() {
    return saveProgrammingFromScreens();
}

void DeviceEvents::connectionChanged() {
    // The screens' learn buttons reach the connection that starts.
    learnSenders::install({[](int row) { screenConnection().sendLearnCommand(row); },
                           [](int code) { screenConnection().sendScreenCommand(code); }});
    _readKeeping = ReadKeeping();
    _backupOpened = false;
    _deviceBackup.clear();
    deviceImage::forget();
    imageEdit::forgetBaseline();
}

void DeviceEvents::imageReceived() {
    imageReadFromDevice();
}

QString DeviceEvents::writeReadBack(const QByteArray& written, const QByteArray& readBack) {
    return checkReadBack(written, readBack);
}

void DeviceEvents::writeConfirmed() {
    ::writeConfirmed();
}

void DeviceEvents::learnReportReceived(const QByteArray& frame) {
    handleLearnReport(frame);
}

void DeviceEvents::connectionEnded() {
    _readKeeping = ReadKeeping();
    _backupOpened = false;
}

void DeviceEvents::firmwareUpdated() {
    deviceJournal::note(siteBook::Action::firmware, {});
}
