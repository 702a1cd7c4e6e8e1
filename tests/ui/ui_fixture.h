#pragma once

#include "core/platform_services.h"
#include "core/settings_file.h"
#include "i18n/i18n_manager.h"
#include "sim/simulated_port.h"
#include "test_support.h"
#include "ui/app_entry.h"
#include "ui/file_actions.h"
#include "ui/logbook_tab.h"
#include "ui/main_window.h"
#include "ui/print_tab.h"
#include "ui/settings_pager_tab.h"
#include "ui/settings_receiver_tab.h"
#include "ui/settings_repeater_tab.h"
#include "ui/transmitters_tab.h"
#include "ui/widget_user_dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QUrl>
#include <memory>
#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

// The window's dialogs, except that the offer to add a device to a site after a read is only
// counted, not shown: tests that do not look for it never meet it.
class QuietSiteQuestion : public WidgetUserDialogs {
public:
    void askForSite(const QString& serial, const QStringList&,
                    std::function<void(const SiteChoice&)>) override {
        askedFor << serial;
    }
    QStringList askedFor;
};

// A main window on the manual clock with English texts, a fresh documents folder and no serial
// ports (Connect scans an empty port list until Break). The site question is quiet (above).
struct WindowFixture {
    WindowFixture() : clock(installManualScheduler()) {
        I18Manager english;
        english.readFileContent("English");
        settingsFile::loadFromSettings("currentLanguage"); // creates the settings file, as start-up does
        sim::installSimulatedPorts();
        registerWindowParts();
        window = std::make_unique<MainWindow>();
        auto quiet = std::make_unique<QuietSiteQuestion>();
        siteQuestions = quiet.get();
        installUserDialogs(std::move(quiet));
        window->show();
    }

    // Runs the refresh that the window asked for.
    void redraw() {
        window->setStateCallBack();
        clock.runDue();
    }

    TemporaryDocuments documents;
    ManualScheduler& clock;
    std::unique_ptr<MainWindow> window;
    QuietSiteQuestion* siteQuestions = nullptr; // until a test installs other dialogs
};

// A folder picker that gives a canned answer and remembers the question.
class FakeFolderPicker : public platform::FolderPicker {
public:
    explicit FakeFolderPicker(QString answer) : _answer(std::move(answer)) {}
    QString pickFolder(const QString&, const QString& startFolder) override {
        askedWith = startFolder;
        return _answer;
    }
    QString askedWith;

private:
    QString _answer;
};

// A web opener that succeeds or fails and records the address.
class FakeWebOpener : public platform::WebOpener {
public:
    explicit FakeWebOpener(bool works, QUrl* opened) : _works(works), _opened(opened) {}
    bool openUrl(const QUrl& url) override {
        *_opened = url;
        return _works;
    }

private:
    bool _works;
    QUrl* _opened;
};

// Replaces a field's text by typing, as a user does.
inline void retypeField(QLineEdit* field, const QString& typed) {
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, typed);
}

// The visible top-level dialog with this object name, or nullptr.
template <class T = QDialog> inline T* openDialog(const char* name) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == name && widget->isVisible()) {
            return qobject_cast<T*>(widget);
        }
    }
    return nullptr;
}

// Answers the change list a save shows first with "Write" (or the question about unsaved
// changes with "Discard"); false when none was open.
inline bool confirmWrite() {
    QDialog* changes = openDialog("changeListDialog");
    if (changes == nullptr) {
        return false;
    }
    changes->findChild<QAbstractButton*>("confirmButton")->click();
    return true;
}

// Presses Enter in an open dialog, where its focus is (or on the dialog itself).
inline void pressEnterIn(QDialog* dialog) {
    QWidget* focused = dialog->focusWidget();
    QTest::keyClick(focused != nullptr ? focused : static_cast<QWidget*>(dialog), Qt::Key_Return);
}
