#pragma once

#include "core/user_dialogs.h"

class QWidget;

// The user dialogs of the window: alerts on the main window, the loader and save progress
// dialogs kept in mainDialogs. Installed by the main window.
class WidgetUserDialogs : public UserDialogs {
public:
    void showAlert(const QString& title, const QString& message) override;

    bool isLoaderShowing() const override;
    void setLoaderMessage(const QString& message) override;
    void setLoaderProgress(int percent) override;
    void setLoaderDetail(const QString& detail) override;
    void closeLoader() override;

    bool isSaveDialogShowing() const override;
    void setSaveProgress(int percent) override;
    void closeSaveDialog(bool completed) override;
    void setSaveCompletionText(const QString& text) override;

    void askForSite(const QString& serial, const QStringList& sites,
                    std::function<void(const SiteChoice&)> answered) override;
    void askForTechnician(std::function<void(const QString&)> answered) override;
};

namespace widgetUserDialogs {
// The window dialogs open on (the main window of the last build); nullptr before it exists.
QWidget* globalContext();
void setGlobalContext(QWidget* window);
} // namespace widgetUserDialogs
