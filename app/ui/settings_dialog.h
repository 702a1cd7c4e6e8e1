#pragma once

class QDialog;
class QWidget;

// Opens the settings dialog over the window: the data storage folder field (bound to
// settingsBrowseController), "frm_browse" through the platform's folder picker, "frm_ok"
// stores the field under "SettingsFolder" and the check boxes of the on/off settings (verify
// after write, show changes, serial trace) under their keys, "frm_cancel" or a click outside closes without
// storing. The team database's URL (the setting "teamDatabase", with "Test": team_test.h) is stored
// on "frm_ok" too when it was changed, its password in libpq's password file (a URL that names no
// server is refused with an alert and the dialog stays; a changed one syncs at once), and so is
// the technician's name (the setting "technician"). Returns at once.
QDialog* showSettingsDialog(QWidget* context);

// The menu entry: reloads the field from "SettingsFolder" (empty when never stored), then opens
// the dialog.
QDialog* openSettingsDialog(QWidget* context);
