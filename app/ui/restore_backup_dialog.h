#pragma once

class QDialog;
class QWidget;

// "Restore backup...": lists the connected device's backups with date and time, newest first;
// "frm_open1" opens the chosen one like a programming file (after asking about unsaved work),
// so nothing is sent until a save. Without backups it says so. Returns at once.
QDialog* showRestoreBackupDialog(QWidget* context);
