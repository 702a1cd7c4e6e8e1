/*
 * Shows one transmitter row in an overlay dialog. showTransmitterDialog posts the creation to the
 * scheduler and skips it if the window is gone by the time the task runs. redraw rebuilds the
 * content from the row whenever a choice changes, a line is added or removed, a learn press leaves
 * the dialog open, or the edit mode changes. The vertical scroll position survives each rebuild
 * through the shared transmittersTab::_scrollController. The close mark writes the screen back
 * with screenToData and closes the dialog only if that throws no InputError.
 */
#include "ui/transmitter_dialog.h"

#include "core/console.h"
#include "core/scheduler.h"
#include "core/window_refresh.h"
#include "device/screen_connection.h"
#include "i18n/i18n_manager.h"
#include "link/connection.h"
#include "model/alarm_rules.h"
#include "model/input_messages.h"
#include "model/learn_button.h"
#include "model/tab_row.h"
#include "model/transmitter.h"
#include "model/transmitter_table.h"
#include "ui/alarm_line.h"
#include "ui/alert_dialog.h"
#include "ui/edit_mode_keys.h"
#include "ui/editor_fields.h"
#include "ui/editor_kinds.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace transmittersTab {
// The scroll position of the transmitter dialogs (pixels from the top).
int _scrollController = 0;
} // namespace transmittersTab

namespace {

// The heading's font size. widthShare and heightShare are the parts of the window's width and
// height the content takes when the device kind sets no height of its own.
constexpr int titlePointSize = 24;
constexpr double widthShare = 0.3;
constexpr double heightShare = 0.8;
// Narrower than this the labels and choice boxes of an alarm line no longer fit side by side.
constexpr int smallestContentWidth = 340;
// Kept free on each side of the window, so the content is at most the window size minus 48 px in
// each direction.
constexpr int mainWindowMargin = 24;
// Highest value accepted by the RSSI field's digitsValidator.
constexpr int highestRssi = 255;

// A disabled field still shows its bound value. Pressing Return only prints the text to the
// console.
QLineEdit* idField(TextController& controller, bool editable, const char* name) {
    QLineEdit* field = boundField(controller);
    field->setObjectName(QString::fromLatin1(name));
    field->setEnabled(editable);
    QObject::connect(field, &QLineEdit::returnPressed, field, [field] { console::printLine(field->text()); });
    return field;
}

} // namespace

// QPointer becomes null if the window is destroyed before the posted task runs, so no dialog is
// built for a closed window. The row is captured by reference and must outlive the task.
void showTransmitterDialog(int rowNumber, TabRowRec& row, QWidget* context) {
    QPointer<QWidget> window(context);
    scheduler().post([window, rowNumber, &row] {
        if (window) {
            auto* dialog = new TransmitterDialog(rowNumber, row, window);
            dialog->present();
        }
    });
}

// screenToData runs before the refresh and the accept. On InputError the message goes to the
// console and to an alert over the dialog's parent, and the early return keeps the dialog open so
// the value can be corrected.
QToolButton* getCloseButton(QDialog* dialog) {
    auto* close = new QToolButton;
    close->setObjectName(QStringLiteral("closeMark"));
    close->setText(QStringLiteral("\u2715"));
    close->setCursor(Qt::PointingHandCursor);
    close->setStyleSheet(QStringLiteral("QToolButton { color: #d32f2f; font-size: 22px; font-weight: bold;"
                                        "  border: none; background: transparent; padding: 2px 6px; }"
                                        "QToolButton:hover { color: #b71c1c; }"));
    QObject::connect(close, &QToolButton::clicked, dialog, [dialog] {
        try {
            screenToData();
        } catch (const InputError& error) {
            console::printLine(error.what());
            showAlertDialog(dialog->parentWidget(), languageText("AppName"), QString::fromUtf8(error.what()));
            return;
        }
        windowRefresh::request();
        dialog->accept();
    });
    return close;
}

// From the top: close mark on the right, the title, then the scroll area taking the rest. The
// window title copies the heading; row 3 gets txtTransmitterTitle with 3 filled in.
TransmitterDialog::TransmitterDialog(int rowNumber, TabRowRec& row, QWidget* window)
    : OverlayDialog(window, true), _row(row), _scroll(new QScrollArea) {
    setObjectName(QStringLiteral("transmitterDialog"));
    setStyleSheet(QStringLiteral("TransmitterDialog { background: white; }"));
    auto* title = new QLabel(languageText("txtTransmitterTitle").arg(rowNumber));
    title->setObjectName(QStringLiteral("transmitterDialogTitle"));
    QFont font = title->font();
    font.setPointSize(titlePointSize);
    title->setFont(font);
    setWindowTitle(title->text());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 8, 8, 16);
    layout->setSpacing(4);
    layout->addWidget(getCloseButton(this), 0, Qt::AlignRight);
    layout->addWidget(title);
    // The content is resized to the scroll area and there is no horizontal bar, so the content's
    // width follows the fixed width and only vertical scrolling remains.
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Every scroll movement is stored globally, so a rebuild, and the next dialog opened, start at
    // the same position.
    connect(_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [](int value) { transmittersTab::_scrollController = value; });
    layout->addWidget(_scroll, 1);
    connect(&editModeNotifier(), &EditModeNotifier::changed, this, &TransmitterDialog::redraw);
    // redraw comes first because fitToWindow reads sizeHint with the content in place.
    redraw();
    fitToWindow();
}

// Without a parent widget nothing is sized. Example for a 1000x700 window with no kind height:
// width = min(max(300, 340), 952) = 340, height = 560. If the title and close mark need 100 px,
// then roomHeight = 700 - 48 - 100 = 552 < 560, so the height becomes 552.
void TransmitterDialog::fitToWindow() {
    const QWidget* window = parentWidget();
    const EditorKind* kind = editorKindFor(screenConnection().currentDeviceType);
    if (window == nullptr) {
        return;
    }
    const int roomWidth = window->width() - 2 * mainWindowMargin;
    const int width =
        std::min(std::max(static_cast<int>(window->width() * widthShare), smallestContentWidth), roomWidth);
    const int height = kind != nullptr && kind->dialogContentHeight > 0
                           ? kind->dialogContentHeight
                           : static_cast<int>(window->height() * heightShare);
    _scroll->setFixedSize(width, height);
    // Title and close mark above the content must stay on the window too.
    const int roomHeight = window->height() - 2 * mainWindowMargin - (sizeHint().height() - height);
    if (roomHeight < height) {
        // Never below 120 px, however little room the window leaves.
        _scroll->setFixedHeight(std::max(roomHeight, 120));
    }
}

void TransmitterDialog::redraw() {
    // Read before the old content is taken away. Removing it can move the scroll bar, and its
    // valueChanged would then overwrite the stored position.
    const int position = transmittersTab::_scrollController;
    QWidget* old = _scroll->takeWidget();
    if (old != nullptr) {
        // Deletion waits for the event loop because the redraw may have been triggered by a signal
        // from a widget inside the old content, such as a choice box or a button.
        old->hide();
        old->deleteLater();
    }
    _scroll->setWidget(content());
    _scroll->verticalScrollBar()->setValue(position);
}

QWidget* TransmitterDialog::choiceField(ChoiceList& list, QString& value, TextController& shown,
                                        const char* name, const char* labelKey) {
    // The callback stores the chosen text in both the row value and its shown holder, then
    // rebuilds. The rebuild schedules the box that fired it for deletion.
    QComboBox* box = choiceBox(list, value, [this, &value, &shown](const QString& chosen) {
        value = chosen;
        shown.setText(chosen);
        redraw();
    });
    box->setObjectName(QString::fromLatin1(name));
    return labelled(languageText(labelKey), box);
}

QWidget* TransmitterDialog::content() {
    // Receiver parts and the RSSI field depend on the connected device's kind. With no kind found,
    // neither appears.
    const EditorKind* kind = editorKindFor(screenConnection().currentDeviceType);
    const bool receiver = kind != nullptr && kind->receiverParts;
    const bool rssi = kind != nullptr && kind->rssiField;
    auto* area = new QWidget;
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 8, 0);
    layout->setSpacing(8);

    // The same mark as on the card, drawn at 24 instead of 16.
    if (_row.lowBattery) {
        layout->addWidget(lowBatteryMark(24), 0, Qt::AlignHCenter);
    }
    QLineEdit* name = boundNameField(_row.nameController, transmitterNameBytes);
    name->setObjectName(QStringLiteral("nameField"));
    layout->addWidget(labelled(languageText("frm_name2"), name));

    layout->addWidget(choiceField(_row.typeItems, _row.typeValue, _row.typeController, "typeBox", "lbType"));
    if (receiver) {
        layout->addWidget(choiceField(_row.zoneItems, _row.zoneValue, _row.zoneController, "zoneBox",
                                      "frm_receiver_zone_label"));
    }
    // The ID field takes typing only when the row allows it. The RSSI field below is enabled
    // likewise by rssiEnabled.
    QLineEdit* wiId = idField(_row.wiIdController, _row.wiIdEnabled, "wiIdField");
    wiId->setValidator(wirelessIdValidator(wiId));
    layout->addWidget(labelled(languageText("lbWiID"), wiId));
    if (rssi) {
        QLineEdit* rssiField = idField(_row.rssiController, _row.rssiEnabled, "rssiField");
        rssiField->setValidator(digitsValidator(highestRssi, rssiField));
        layout->addWidget(labelled(languageText("lbRssi"), rssiField));
    }

    QPushButton* learn = learnButton(_row.learnButtonController);
    // With autoDefault off, pressing Return in a field does not press the learn button.
    learn->setAutoDefault(false);
    const int index = _row.index;
    // When pressLearnButton returns true, the dialog closes with accept. Otherwise the content is
    // rebuilt to show the row's new state.
    connect(learn, &QPushButton::clicked, this, [this, index] {
        if (pressLearnButton(index, LearnButtonPlace::dialog)) {
            accept();
            return;
        }
        redraw();
    });
    layout->addWidget(learn);

    const auto lineRemoved = [this] { redraw(); };
    layout->addWidget(getAlarmNotificationLine(0, _row, lineRemoved));
    if (receiver) {
        auto* add = new QPushButton(languageText("frm_btnADD"));
        add->setObjectName(QStringLiteral("addLineButton"));
        add->setAutoDefault(false);
        connect(add, &QPushButton::clicked, this, [this] {
            // The new line starts on a combination no other line has.
            addAlarmLine(_row);
            redraw();
            // The new line is at the end; show it once the content has its new height.
            QPointer<QScrollArea> scroll(_scroll);
            // The QPointer skips the scroll if the dialog has already closed when the posted task
            // runs.
            scheduler().post([scroll] {
                if (scroll) {
                    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
                }
            });
        });
        layout->addWidget(add);
        for (int line = 1; line <= _row.extraLines; ++line) {
            layout->addWidget(getAlarmNotificationLine(line, _row, lineRemoved));
        }
    }
    // The stretch keeps the fields at the top when the content is shorter than the scroll area.
    layout->addStretch(1);
    return area;
}
