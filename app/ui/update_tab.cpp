/*
 * Builds the firmware update page as one column: a caption with a Browse button, the chosen file's
 * line, a progress bar, the Update button and two instruction lines. Everything it shows comes
 * from screenConnection(): chosenFirmware for the file line and fwProgress, a fraction, for the
 * bar. refresh rereads that state and every text from I18Manager, and each button's action ends
 * with a refresh. Browse goes through chooseFirmwareFile, which loads the file into the
 * connection; Update hands the window to confirmAndStartFirmwareUpdate and then also asks for a
 * redraw.
 */
#include "ui/update_tab.h"

#include "core/platform_services.h"
#include "core/user_dialogs.h"
#include "i18n/i18n_manager.h"
#include "link/firmware_file.h"
#include "link/firmware_format.h"
#include "link/firmware_states.h"
#include "link/work_loop.h"
#include "ui/firmware_guard.h"
#include "ui/language_text.h"
#include "ui/page_header.h"
#include "ui/tab_table.h"

#include "device/screen_connection.h"
#include "link/connection.h"
#include <QBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>

namespace {

constexpr int updatePageMargin = 30;
constexpr int barHeight = 30;
constexpr int barMaximumWidth = 700;
constexpr int progressSteps = 1000; // the bar's resolution

QPushButton* pageButton(const char* objectName) {
    auto* button = new QPushButton;
    button->setObjectName(QString::fromLatin1(objectName));
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumWidth(120);
    return button;
}

QLabel* textLine(const char* objectName) {
    auto* label = new QLabel;
    label->setObjectName(QString::fromLatin1(objectName));
    label->setWordWrap(true);
    label->setMaximumWidth(barMaximumWidth);
    return label;
}

// The platform's file chooser for the extensions of the connected kind, then the file is read.
// Cancelling changes nothing; a file that cannot be used is cleared and shown in an alert.
void chooseFirmwareFile(Connection& connection) {
    // The chooser's title is the same text as the page caption; the offered extensions come from
    // the firmware format of the connected device type.
    const QString path = platform::fileChooser().chooseFileToOpen(
        I18Manager::getString("frm_state2"), firmware::formatFor(connection.currentDeviceType).extensions);
    // An empty path means the chooser was cancelled: nothing is loaded and the refresh callback is
    // not called.
    if (path.isEmpty()) {
        return;
    }
    try {
        firmware::loadFirmwareFile(connection, path);
    } catch (const firmware::FirmwareFileError& error) {
        userDialogs().showAlert(appNameText(), QString::fromUtf8(error.what()));
    }
    if (connection.refreshCallback) {
        connection.refreshCallback();
    }
}

QString chosenFileText() {
    const std::optional<firmware::ChosenFile>& chosen = screenConnection().chosenFirmware;
    // With no file chosen the line is the txtFirmwareNoFile text alone.
    if (!chosen) {
        return languageText("txtFirmwareNoFile");
    }
    // The size goes through the current locale, so 524288 reads 524,288 in an English locale, and
    // fills %1 of the txtFirmwareFileSize text; the line is the file name, two spaces and that
    // text in parentheses.
    const QString size = languageText("txtFirmwareFileSize").arg(QLocale().toString(chosen->size));
    return chosen->name + QStringLiteral("  (") + size + ')';
}

} // namespace

UpdatePage::UpdatePage(RedrawCallback redraw, QWidget* parent)
    : TabPage(std::move(redraw), parent), _chooseCaption(textLine("chooseCaption")),
      _browse(pageButton("browseButton")), _chosenFile(textLine("chosenFile")), _bar(new QProgressBar),
      _update(pageButton("updateButton")), _whileRunning(textLine("whileRunningText")),
      _afterwards(textLine("afterwardsText")) {
    // The caption stays on one line beside the Browse button, unlike the other text lines, which
    // wrap at the bar's width.
    _chooseCaption->setWordWrap(false);
    _chosenFile->setStyleSheet(QStringLiteral("QLabel { color: #424242; }"));
    _bar->setObjectName(QStringLiteral("firmwareProgress"));
    // The bar counts in thousandths so its fill moves in fine steps while its label shows whole
    // percent.
    _bar->setRange(0, progressSteps);
    _bar->setFixedHeight(barHeight);
    _bar->setMaximumWidth(barMaximumWidth);
    _bar->setTextVisible(true);
    _bar->setAlignment(Qt::AlignCenter);
    _bar->setStyleSheet(QStringLiteral("QProgressBar { background: #bdbdbd; border: none; color: black; }"
                                       "QProgressBar::chunk { background: #a5d6a7; }"));

    auto* content = new QWidget;
    auto* lines = new QVBoxLayout(content);
    lines->setContentsMargins(updatePageMargin, updatePageMargin, updatePageMargin, updatePageMargin);
    lines->setSpacing(14);
    auto* chooseRow = new QHBoxLayout;
    chooseRow->setSpacing(12);
    chooseRow->addWidget(_chooseCaption);
    chooseRow->addWidget(_browse);
    chooseRow->addStretch(1);
    lines->addLayout(chooseRow);
    lines->addWidget(_chosenFile);
    lines->addWidget(_bar);
    auto* updateRow = new QHBoxLayout;
    updateRow->addWidget(_update);
    updateRow->addStretch(1);
    lines->addLayout(updateRow);
    lines->addSpacing(10);
    lines->addWidget(_whileRunning);
    lines->addWidget(_afterwards);
    lines->addStretch(1);
    placeInPageFrame(this, content);

    // The page is refreshed after the chooser closes, so the file line shows the new choice, or
    // the old one after a cancel.
    connect(_browse, &QPushButton::clicked, this, [this] {
        chooseFirmwareFile(screenConnection());
        refresh();
    });
    connect(_update, &QPushButton::clicked, this, [this] {
        confirmAndStartFirmwareUpdate(window());
        refresh();
        requestRedraw();
    });
    refresh();
}

void UpdatePage::refresh() {
    _chooseCaption->setText(I18Manager::getString(QStringLiteral("frm_state2")));
    _browse->setText(I18Manager::getString(QStringLiteral("frm_browse")));
    _chosenFile->setText(chosenFileText());
    // fwProgress is read as a fraction: 0.4567 gives the bar 456 of 1000 and the label "45 %",
    // both truncated rather than rounded.
    _bar->setValue(static_cast<int>(screenConnection().fwProgress * progressSteps));
    _bar->setFormat(QStringLiteral("%1 %").arg(static_cast<int>(screenConnection().fwProgress * 100)));
    _update->setText(I18Manager::getString(QStringLiteral("frm_update")));
    _whileRunning->setText(I18Manager::getString(QStringLiteral("frm_disconnectpager1")));
    _afterwards->setText(I18Manager::getString(QStringLiteral("frm_checkafterupdate")));
}

void registerUpdatePage() {
    registerPageFactory(PageKind::Update,
                        [](const TabPage::RedrawCallback& redraw) { return new UpdatePage(redraw); });
}
