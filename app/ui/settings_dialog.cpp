/*
 * Builds the settings dialog and stores its contents when OK is pressed. The folder field is bound
 * to settingsBrowseController, so typing and the Browse picker both change that controller; the OK
 * handler reads the team URL, technician name and switches from their widgets. Storing follows a
 * fixed order: team URL, then text settings, then switches. Any failure shows an alert over the
 * dialog and leaves it open. openSettingsDialog reloads the controller before building the dialog.
 */
#include "ui/settings_dialog.h"

#include "core/app_error.h"
#include "core/main_state.h"
#include "core/platform_services.h"
#include "core/setting_switches.h"
#include "core/settings_file.h"
#include "i18n/i18n_manager.h"
#include "link/serial_trace.h"
#include "store/site_book.h"
#include "store/team_database.h"
#include "ui/alert_dialog.h"
#include "ui/language_text.h"
#include "ui/overlay_dialog.h"
#include "ui/team_sync_runner.h"
#include "ui/team_test.h"
#include "ui/text_binding.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <vector>

namespace {

// Minimum width of the folder field and the widest the team test texts may wrap to.
constexpr int dialogFieldWidth = 420; // pixels

// A rounded frame holding a small caption over a borderless field.
QFrame* labelledField(QLineEdit* field, const QString& caption) {
    auto* frame = new QFrame;
    // Every labelled field reuses the name folderFrame. The style set on each frame selects by
    // that name and strips the borders of the caption and field inside it.
    frame->setObjectName(QStringLiteral("folderFrame"));
    frame->setStyleSheet(
        QStringLiteral("QFrame#folderFrame { border: 1px solid #9aa8b4; border-radius: 8px; }"
                       "QFrame#folderFrame QLabel { color: #1b4f7a; font-size: 11px; border: none; }"
                       "QFrame#folderFrame QLineEdit { border: none; background: transparent; }"));
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(12, 6, 12, 6);
    layout->setSpacing(2);
    layout->addWidget(new QLabel(caption));
    layout->addWidget(field);
    return frame;
}

QCheckBox* switchBox(const SettingSwitch& entry) {
    // The box is named after its setting key and starts in the stored on/off state.
    auto* box = new QCheckBox(languageText(entry.captionKey));
    box->setObjectName(QString::fromLatin1(entry.settingKey));
    box->setChecked(settingSwitches::isOn(entry));
    return box;
}

// A text setting and the caption of its field.
struct TextSetting {
    QString key;
    QString value;
    // Key of the field's caption, inserted into the alert when the value cannot be stored.
    const char* captionKey;
};

// Stores the settings in turn; a value the file cannot hold is said in an alert over the dialog
// and stops there. Returns whether all were stored.
bool storeTexts(QDialog* dialog, const std::vector<TextSetting>& settings) {
    for (const TextSetting& setting : settings) {
        try {
            // Settings before a failing one stay stored; for example, if the technician name is
            // refused, SettingsFolder has already been written.
            settingsFile::saveToSettings(setting.key, setting.value);
        } catch (const settingsFile::SettingsValueError&) {
            showAlertDialog(dialog, languageText("AppName"),
                            languageText("txtSettingLineBreak").arg(languageText(setting.captionKey)));
            return false;
        }
    }
    return true;
}

// Stores the team database's URL: its password goes to libpq's password file, never into the
// settings file. A URL that names no server, or a file that cannot be written, is said in an
// alert over the dialog. Returns whether it was stored.
bool storeTeamUrl(QDialog* dialog, const QString& typed) {
    try {
        // A bad URL or an unwritable password file arrives as an AppError, whose text is shown
        // below the txtTeamDatabase caption.
        teamDatabase::storeUrl(typed);
        return true;
    } catch (const AppError& error) {
        showAlertDialog(dialog, languageText("AppName"),
                        languageText("txtTeamDatabase") + "\n" + QString::fromUtf8(error.what()));
        return false;
    }
}

} // namespace

QDialog* showSettingsDialog(QWidget* context) {
    auto* dialog = new OverlayDialog(context, true);
    dialog->setObjectName(QStringLiteral("settingsDialog"));
    dialog->setWindowTitle(languageText("frm_settings1"));

    auto* folder = new QLineEdit;
    folder->setObjectName(QStringLiteral("folderField"));
    folder->setMinimumWidth(dialogFieldWidth);
    // The field shows and edits the controller's text, so Browse, OK and openSettingsDialog all
    // work through the controller rather than the widget.
    bindLineEdit(folder, mainModule::settingsBrowseController);

    auto* browse = new QPushButton(languageText("frm_browse"));
    browse->setObjectName(QStringLiteral("browseButton"));
    QObject::connect(browse, &QPushButton::clicked, dialog, [dialog] {
        const QString picked =
            platform::folderPicker().pickFolder(I18Manager::getString(QStringLiteral("frm_datastorage")),
                                                mainModule::settingsBrowseController.text());
        if (!picked.isEmpty()) {
            mainModule::settingsBrowseController.setText(picked);
        }
        // Focus goes back to the dialog once the picker has returned.
        dialog->activateWindow();
    });

    auto* fieldRow = new QHBoxLayout;
    fieldRow->setSpacing(10);
    fieldRow->addWidget(labelledField(folder, languageText("frm_datastorage")), 1);
    fieldRow->addWidget(browse);

    // The stored URL has no password (see storeTeamUrl); one stored by hand is not shown.
    const QString shownTeam = teamDatabase::shownSetting(
        settingsFile::loadFromSettings(QString::fromLatin1(teamDatabase::settingKey)));
    auto* team = new QLineEdit(shownTeam);
    team->setObjectName(QStringLiteral("teamDatabaseField"));
    team->setPlaceholderText(languageText("txtTeamDatabaseHint"));
    auto* test = new QPushButton(languageText("txtTeamTest"));
    test->setObjectName(QStringLiteral("teamTestButton"));
    // Not an auto-default button, so it never becomes the button that Enter presses in the dialog.
    test->setAutoDefault(false);
    auto* testResult = new QLabel;
    testResult->setObjectName(QStringLiteral("teamTestResult"));
    // Plain text, so whatever the test reports is shown literally and never interpreted as rich
    // text.
    testResult->setTextFormat(Qt::PlainText);
    testResult->setWordWrap(true);
    testResult->setMaximumWidth(dialogFieldWidth);
    teamTest::connect(team, test, testResult);
    auto* teamRow = new QHBoxLayout;
    teamRow->setSpacing(10);
    teamRow->addWidget(labelledField(team, languageText("txtTeamDatabase")), 1);
    teamRow->addWidget(test);
    auto* teamLayout = new QVBoxLayout;
    teamLayout->setSpacing(4);
    teamLayout->addLayout(teamRow);
    teamLayout->addWidget(testResult);
    const QString environment = teamTest::environmentNote();
    if (!environment.isEmpty()) {
        auto* note = new QLabel(environment);
        note->setObjectName(QStringLiteral("teamEnvironmentNote"));
        note->setTextFormat(Qt::PlainText);
        note->setWordWrap(true);
        note->setMaximumWidth(dialogFieldWidth);
        teamLayout->addWidget(note);
    }

    auto* technician =
        new QLineEdit(settingsFile::loadFromSettings(QString::fromLatin1(siteBook::technicianKey)));
    technician->setObjectName(QStringLiteral("technicianField"));

    auto* switches = new QVBoxLayout;
    switches->setSpacing(6);
    QList<QCheckBox*> boxes;
    // The boxes are built in the order of settingSwitches::all(); the OK handler relies on this to
    // pair box i with entry i.
    for (const SettingSwitch* entry : settingSwitches::all()) {
        boxes << switchBox(*entry);
        switches->addWidget(boxes.last());
    }

    QDialogButtonBox* buttons = okCancelButtons();
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog,
                     [dialog, boxes, team, shownTeam, technician] {
                         // Surrounding spaces alone do not count as a change; for example, the
                         // shown URL typed again with a trailing space stores nothing.
                         const bool teamChanged = team->text().trimmed() != shownTeam;
                         // The URL is stored first; when it is refused, nothing else is stored and
                         // the dialog stays open.
                         if (teamChanged && !storeTeamUrl(dialog, team->text())) {
                             return;
                         }
                         std::vector<TextSetting> texts;
                         texts.push_back({QStringLiteral("SettingsFolder"),
                                          mainModule::settingsBrowseController.text(), "frm_datastorage"});
                         texts.push_back({QString::fromLatin1(siteBook::technicianKey),
                                          technician->text().trimmed(), "lbTechnician"});
                         // A refused text value also returns before any switch is stored, leaving
                         // the dialog open.
                         if (!storeTexts(dialog, texts)) {
                             return;
                         }
                         // A sync is requested only after every text setting has been stored, and
                         // only when the parent window has a TeamSyncRunner.
                         if (teamChanged) {
                             if (TeamSyncRunner* runner = TeamSyncRunner::of(dialog->parentWidget())) {
                                 runner->request(); // what waits here goes to the newly named server
                             }
                         }
                         // Switches are stored last and cannot fail here.
                         for (qsizetype i = 0; i < boxes.size(); ++i) {
                             settingSwitches::store(*settingSwitches::all()[static_cast<size_t>(i)],
                                                    boxes.at(i)->isChecked());
                         }
                         // Runs after the switches are stored, so the serial trace sees their new
                         // values.
                         serialTrace::followSetting();
                         dialog->accept();
                     });
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);

    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(16);
    layout->addWidget(dialogTitle(languageText("frm_settings1")));
    layout->addLayout(fieldRow);
    layout->addLayout(teamLayout);
    layout->addWidget(labelledField(technician, languageText("lbTechnician")));
    layout->addLayout(switches);
    layout->addWidget(buttons);

    dialog->present();
    return dialog;
}

QDialog* openSettingsDialog(QWidget* context) {
    // Reloading drops whatever an earlier, cancelled dialog left in the controller.
    mainModule::settingsBrowseController.setText(
        settingsFile::loadFromSettings(QStringLiteral("SettingsFolder")));
    return showSettingsDialog(context);
}
