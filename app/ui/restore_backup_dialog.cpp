/*
 * Builds the backup picker. It lists the backups found for the connected device's serial number,
 * and each row shows the backup's time and carries its file path. On Open or a double click, the
 * chosen path goes to openProgrammingFileAt. With no backups, it shows an alert instead and
 * returns that alert.
 */
#include "ui/restore_backup_dialog.h"

#include "core/app_error.h"
#include "device/backups.h"
#include "device/programming.h"
#include "device/screen_connection.h"
#include "i18n/i18n_manager.h"
#include "link/connection.h"
#include "ui/alert_dialog.h"
#include "ui/file_actions.h"
#include "ui/language_text.h"
#include "ui/overlay_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int listWidth = 360;  // pixels
constexpr int listHeight = 260; // pixels

} // namespace

QDialog* showRestoreBackupDialog(QWidget* context) {
    // Backups are looked up by the serial number of the current screen connection, the same number
    // that is shown under the title.
    const QList<backups::Backup> found = backups::list(screenConnection().serialNumber);
    const QString title = languageText("frm_restorebackup");
    if (found.isEmpty()) {
        return showAlertDialog(context, title, languageText("txtNoBackups"));
    }

    auto* dialog = new OverlayDialog(context, true);
    dialog->setObjectName(QStringLiteral("restoreBackupDialog"));
    dialog->setWindowTitle(title);

    auto* list = new QListWidget;
    list->setObjectName(QStringLiteral("backupList"));
    list->setFixedSize(listWidth, listHeight);
    for (const backups::Backup& backup : found) {
        // Rows keep the order backups::list returns. The visible text is only the date and time;
        // the path travels in the user role.
        auto* item =
            new QListWidgetItem(backup.madeAt.toString(QStringLiteral("yyyy-MM-dd  HH:mm:ss")), list);
        item->setData(Qt::UserRole, backup.path);
    }
    // Selecting the first row means currentItem is set when Open is pressed, and the list is never
    // empty here.
    list->setCurrentRow(0);

    auto* buttons = new QDialogButtonBox;
    QPushButton* open =
        buttons->addButton(I18Manager::getString(QStringLiteral("frm_open1")), QDialogButtonBox::AcceptRole);
    open->setObjectName(QStringLiteral("openButton"));
    open->setDefault(true);
    QPushButton* cancel =
        buttons->addButton(I18Manager::getString(QStringLiteral("frm_cancel")), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    const auto openChosen = [dialog, list] {
        const QString path = list->currentItem()->data(Qt::UserRole).toString();
        // The dialog is accepted before the file is opened, so it has already closed when
        // openProgrammingFileAt runs.
        dialog->accept();
        openProgrammingFileAt(path);
    };
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, openChosen);
    QObject::connect(list, &QListWidget::itemDoubleClicked, dialog, openChosen);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);

    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);
    layout->addWidget(dialogTitle(title));
    auto* device = new QLabel(screenConnection().serialNumber);
    device->setObjectName(QStringLiteral("backupDevice"));
    layout->addWidget(device);
    layout->addWidget(list);
    layout->addWidget(buttons);

    dialog->present();
    return dialog;
}
