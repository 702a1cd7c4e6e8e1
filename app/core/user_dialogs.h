#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// The answer to "Add this device to a site?": the site's name (isNew: to be added first), or an
// empty name for "Not now".
struct SiteChoice {
    QString name;
    bool isNew = false;
};

// What the device link and the codecs need from the window's dialogs, without widgets: the
// main window installs an implementation on its dialogs; the command line one that prints.
// The default does nothing but print alerts to the console. UI thread only.
class UserDialogs {
public:
    virtual ~UserDialogs() = default;

    // A message the user must see (modal, with "OK").
    virtual void showAlert(const QString& title, const QString& message);

    // The "Connecting..." dialog: progress 0..100 while the image is read.
    virtual bool isLoaderShowing() const { return false; }
    // Replaces the message ("Loading data. Please wait..." while the image is read).
    virtual void setLoaderMessage(const QString& /*message*/) {}
    virtual void setLoaderProgress(int /*percent*/) {}
    // Lines under the message about the search for the device (the port tried, ports that did
    // not answer); empty text removes them.
    virtual void setLoaderDetail(const QString& /*detail*/) {}
    virtual void closeLoader() {}

    // The "Saving data..." dialog: progress 0..100 while the image is written.
    virtual bool isSaveDialogShowing() const { return false; }
    virtual void setSaveProgress(int /*percent*/) {}
    // completed: the device confirmed the last block (show "Done!"); otherwise close at once.
    virtual void closeSaveDialog(bool /*completed*/) {}
    // Replaces the text the save dialog shows when it completes ("Done!").
    virtual void setSaveCompletionText(const QString& /*text*/) {}

    // "Add this device to a site?" after a read of a device that is at no site and was never
    // asked about; `sites` are the names to choose from. Returns at once; `answered` runs once
    // with the choice when the user answers. The default (the command line) never asks.
    virtual void askForSite(const QString& /*serial*/, const QStringList& /*sites*/,
                            std::function<void(const SiteChoice&)> /*answered*/) {}

    // The technician's name for the journal entries this program writes. Returns at once;
    // `answered` runs once with the name as typed ("" when the user gave none). The default (the
    // command line, which takes --technician) never asks.
    virtual void askForTechnician(std::function<void(const QString&)> /*answered*/) {}
};

UserDialogs& userDialogs();
void installUserDialogs(std::unique_ptr<UserDialogs> dialogs);
