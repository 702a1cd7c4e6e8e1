#pragma once

#include "core/main_state.h"
#include "device/screen_connection.h"
#include "link/connection.h"
#include "link/frames.h"
#include "sim/simulated_device.h"
#include "ui/header_bar.h"
#include "ui/main_menu.h"
#include "ui/progress_dialog.h"
#include "ui/save_dialog.h"
#include "ui_fixture.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

// A file chooser that gives canned answers and remembers what it was asked.
class FakeFileChooser : public platform::FileChooser {
public:
    QString openAnswer;
    QString saveAnswer;
    QString suggestedName;
    QStringList extensions;
    int questions = 0;

    static FakeFileChooser& install() {
        auto chooser = std::make_unique<FakeFileChooser>();
        FakeFileChooser& installed = *chooser;
        platform::registerFileChooser(std::move(chooser));
        return installed;
    }
    QString chooseFileToOpen(const QString&, const QStringList& filter) override {
        ++questions;
        extensions = filter;
        return openAnswer;
    }
    QString chooseFileToSave(const QString&, const QString& suggested, const QStringList& filter) override {
        ++questions;
        suggestedName = suggested;
        extensions = filter;
        return saveAnswer;
    }
};

// A technician's session with the window and one simulated device.
struct DeviceSession : WindowFixture {
    explicit DeviceSession(sim::SimulatedDeviceSetup setup) : chooser(FakeFileChooser::install()) {
        device = sim::installSimulatedDevice(std::move(setup));
        original = device->image();
    }

    // Connect from the window and wait until the image has been read and the loader closed.
    void connectAndRead() {
        window->headerBar()->connectButton()->click();
        ASSERT_TRUE(clock.advanceUntil(deviceReadyForSave, 30000, 5));
        clock.advance(ProgressDialog::closeDelayMs);
    }

    // Presses Break and gives the connection time to end (unsaved work asks first).
    void breakConnection() {
        window->headerBar()->breakButton()->click();
        clock.advance(1000);
    }

    // Shows the page of that kind and gives it.
    TabPage* show(PageKind kind) {
        TabPage* shown = window->page(kind);
        window->tabStrip()->setCurrentIndex(window->pageArea()->indexOf(shown));
        return shown;
    }

    // Waits until a save that has started has sent its last block and been confirmed.
    bool waitForSaved() {
        return clock.advanceUntil(
            [] {
                const SerialStates state = screenConnection().currentSerialState;
                return state != SerialStates::COMSTATE_SEND_DATA &&
                       state != SerialStates::COMSTATE_WAIT_SEND_DATA;
            },
            20000, 5);
    }

    // The open alert's text, or an empty text.
    static QString alertMessage() {
        auto* alert = openDialog("alertDialog");
        auto* message = alert ? alert->findChild<QLabel*>("alertMessage") : nullptr;
        return message ? message->text() : QString();
    }

    FakeFileChooser& chooser;
    std::shared_ptr<sim::SimulatedDevice> device;
    QByteArray original;
};

// A session on one settings page: connectAndRead also brings the page to the front.
struct SettingsPageSession : DeviceSession {
    SettingsPageSession(sim::SimulatedDeviceSetup setup, PageKind kind)
        : DeviceSession(std::move(setup)), _kind(kind) {}

    void connectAndRead() {
        ASSERT_NO_FATAL_FAILURE(DeviceSession::connectAndRead());
        page = show(_kind);
        ASSERT_NE(page, nullptr);
    }

    template <class T = QLineEdit> T* find(const char* name) const {
        return page->findChild<T*>(QString::fromLatin1(name));
    }

    void retype(const char* fieldName, const QString& typed) { retypeField(find(fieldName), typed); }

    TabPage* page = nullptr;

private:
    PageKind _kind;
};
