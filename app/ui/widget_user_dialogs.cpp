/*
 * Implements the UserDialogs interface with widgets: alerts and questions open on a window held in
 * a QPointer, and progress calls go to the loader and save dialogs kept in mainDialogs. Each call
 * that needs a dialog or the window does nothing when it is absent, so core code can report
 * progress whether or not a dialog is open.
 */
#include "ui/widget_user_dialogs.h"

#include "ui/alert_dialog.h"
#include "ui/progress_dialog.h"
#include "ui/site_question_dialog.h"
#include "ui/technician_dialog.h"

#include <QDialog>
#include <QPointer>

namespace {

// Held as a QPointer, so it reads nullptr once the window is destroyed.
QPointer<QWidget> _globalContext;

// A dialog that exists but is hidden counts as not showing.
bool showing(const QPointer<ProgressDialog>& dialog) {
    return dialog && dialog->isVisible();
}

} // namespace

namespace widgetUserDialogs {

QWidget* globalContext() {
    return _globalContext;
}

void setGlobalContext(QWidget* window) {
    _globalContext = window;
}

} // namespace widgetUserDialogs

void WidgetUserDialogs::showAlert(const QString& title, const QString& message) {
    showAlertDialog(widgetUserDialogs::globalContext(), title, message);
}

bool WidgetUserDialogs::isLoaderShowing() const {
    return showing(mainDialogs::loaderDialog);
}

void WidgetUserDialogs::setLoaderMessage(const QString& message) {
    if (mainDialogs::loaderDialog) {
        mainDialogs::loaderDialog->setMessage(message);
    }
}

void WidgetUserDialogs::setLoaderProgress(int percent) {
    if (mainDialogs::loaderDialog) {
        mainDialogs::loaderDialog->setValue(percent);
    }
}

void WidgetUserDialogs::setLoaderDetail(const QString& detail) {
    if (mainDialogs::loaderDialog) {
        mainDialogs::loaderDialog->setDetail(detail);
    }
}

void WidgetUserDialogs::closeLoader() {
    if (mainDialogs::loaderDialog) {
        mainDialogs::loaderDialog->accept();
    }
}

bool WidgetUserDialogs::isSaveDialogShowing() const {
    return showing(mainDialogs::saveProgressDialog);
}

void WidgetUserDialogs::setSaveProgress(int percent) {
    if (mainDialogs::saveProgressDialog) {
        mainDialogs::saveProgressDialog->setValue(percent);
    }
}

void WidgetUserDialogs::setSaveCompletionText(const QString& text) {
    if (mainDialogs::saveProgressDialog) {
        mainDialogs::saveProgressDialog->setCompletionText(text);
    }
}

void WidgetUserDialogs::closeSaveDialog(bool completed) {
    if (!mainDialogs::saveProgressDialog) {
        return;
    }
    if (completed) {
        mainDialogs::saveProgressDialog->setValue(100); // completion text, closes itself
    } else {
        // Not completed: the dialog closes at once, without its completion text.
        mainDialogs::saveProgressDialog->accept();
    }
}

void WidgetUserDialogs::askForSite(const QString& serial, const QStringList& sites,
                                   std::function<void(const SiteChoice&)> answered) {
    QWidget* window = widgetUserDialogs::globalContext();
    // Without a window the question is not asked and answered is never called.
    if (window == nullptr) {
        return;
    }
    // A question still open from an earlier read of the same device is answer enough.
    for (auto* open : window->findChildren<QDialog*>(QStringLiteral("siteQuestionDialog"))) {
        // Only a visible dialog named siteQuestionDialog whose serial property equals this serial
        // counts as already asking.
        if (open->isVisible() && open->property("serial").toString() == serial) {
            return;
        }
    }
    // The serial is stored on the dialog so the search above finds it on the next request for the
    // same device.
    askForSiteDialog(window, serial, sites, std::move(answered))->setProperty("serial", serial);
}

void WidgetUserDialogs::askForTechnician(std::function<void(const QString&)> answered) {
    if (QWidget* window = widgetUserDialogs::globalContext()) {
        // With no window, nothing is shown and answered is never called.
        askForTechnicianDialog(window, std::move(answered));
    }
}
