#pragma once

#include "link/connection_listener.h"

class Connection;

// The connection whose device the screens (or the command line's session) show. Its owner makes
// it, sets it here while it lives and clears it before it goes; the decoding, saving and
// learning of this layer act on it. Throws std::logic_error when none is set. UI thread.
Connection& screenConnection();
void setScreenConnection(Connection* connection);

// While it lives, the given connection is the one the screens show; the one before comes back
// after.
class ScreenConnectionScope {
public:
    explicit ScreenConnectionScope(Connection& connection);
    ~ScreenConnectionScope();
    ScreenConnectionScope(const ScreenConnectionScope&) = delete;
    ScreenConnectionScope& operator=(const ScreenConnectionScope&) = delete;

private:
    Connection* _previous;
};

// What this layer does with what the link finished: after a read it decodes, refreshes, backs
// up and records history and journal; it checks a read back, journals a confirmed write or
// firmware update, hands learn reports to the learning, and forgets what belonged to the
// previous device when a connection starts; it shows the work in the program's dialogs. Owners that need more
// events derive from it and call these first.
class DeviceEvents : public ConnectionListener {
public:
    void connectionChanged() override;
    void imageReceived() override;
    QString writeReadBack(const QByteArray& written, const QByteArray& readBack) override;
    void writeConfirmed() override;
    void learnReportReceived(const QByteArray& frame) override;
    void connectionEnded() override;
    void firmwareUpdated() override;

    // The work as the user follows it, in the program's dialogs (userDialogs()).
    void alert(const QString& title, const QString& message) override;
    bool isLoaderShowing() const override;
    void setLoaderMessage(const QString& message) override;
    void setLoaderProgress(int percent) override;
    void setLoaderDetail(const QString& detail) override;
    void closeLoader() override;
    bool isSaveDialogShowing() const override;
    void setSaveProgress(int percent) override;
    void closeSaveDialog(bool completed) override;
};
