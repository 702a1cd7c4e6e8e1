#pragma once

#include "core/user_dialogs.h"

#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QWidget;

// "Add this device to a site?" over the window: the device's serial number, one field to choose
// a site from `sites` or type a new site's name, "btnAddToSite" (grey while the field is empty)
// and "btnNotNow". A click outside does not close it; Escape answers "Not now". `answered` runs
// once, after the dialog closed. Returns at once.
QDialog* askForSiteDialog(QWidget* context, const QString& serial, const QStringList& sites,
                          std::function<void(const SiteChoice&)> answered);
