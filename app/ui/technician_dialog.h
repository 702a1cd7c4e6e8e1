#pragma once

#include <QString>
#include <functional>

class QDialog;
class QWidget;

// "Technician" over the window: the question for the name the journal entries carry, one field,
// "frm_ok" (grey while the field is empty) and "btnNotNow". A click outside does not close it;
// Escape answers "Not now". `answered` runs once after the dialog closed, with the name (trimmed),
// or "" for "Not now". Returns at once.
QDialog* askForTechnicianDialog(QWidget* context, std::function<void(const QString&)> answered);
