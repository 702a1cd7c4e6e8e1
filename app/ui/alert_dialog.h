#pragma once

#include <QString>

class QDialog;
class QDialogButtonBox;
class QLabel;
class QWidget;

// A bold caption for the top of a dialog.
QLabel* dialogTitle(const QString& text);

// The buttons "frm_ok" (okButton, the default) and "frm_cancel" (cancelButton) in the
// user's language, with the accept and reject roles.
QDialogButtonBox* okCancelButtons();

// Opens a message over the window with one button "OK"; "OK", Escape or a click outside
// closes it. Returns at once with the open dialog (it deletes itself when closed).
QDialog* showAlertDialog(QWidget* context, const QString& title, const QString& message);
