/*
 * Builds one alarm line of a row in the transmitter dialog. getAlarmNotificationLine refills the
 * choice lists, then builds an AlarmLineWidget only when the current device's editor kind has
 * receiver parts and the line exists in the row. The widget keeps a reference to the row and its
 * line index; every choice goes to chooseAlarmValue, which updates the row and reports a clashing
 * combination, and redraw then reads the values back, so the boxes always show what the row holds
 * rather than what was picked. The Delete button removes the line from the row, redraws and then
 * calls onRemoved.
 */
#include "ui/alarm_line.h"

#include "core/console.h"
#include "device/screen_connection.h"
#include "i18n/i18n_manager.h"
#include "link/connection.h"
#include "model/alarm_rules.h"
#include "model/choice_maps.h"
#include "model/row_filling.h"
#include "model/tab_row.h"
#include "ui/alert_dialog.h"
#include "ui/editor_fields.h"
#include "ui/editor_kinds.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int highestAlarmTime = 255; // seconds; one byte in the image
// Fixed width of the alarm time field, in pixels.
constexpr int alarmTimeWidth = 64;

void select(QComboBox* box, const TextToNumberMap& map, const QString& value) {
    // The stored value is first mapped to its shown text; when no item has that text, findText
    // gives -1 and the box shows no selection.
    box->setCurrentIndex(box->findText(selectItemByValue(map, value)));
}

} // namespace

QWidget* getAlarmNotificationLine(int line, TabRowRec& row, const std::function<void()>& onRemoved) {
    reloadDropDowns();
    const EditorKind* kind = editorKindFor(screenConnection().currentDeviceType);
    if (kind == nullptr || !kind->receiverParts || line > row.extraLines) {
        return new QWidget;
    }
    // The widget keeps a reference to row, so the row must outlive it.
    return new AlarmLineWidget(line, row, onRemoved);
}

AlarmLineWidget::AlarmLineWidget(int line, TabRowRec& row, const std::function<void()>& onRemoved)
    : _line(line), _row(row) {
    setObjectName(QStringLiteral("alarmLine%1").arg(line + 1));
    // These values only fill the boxes; the redraw at the end of the constructor sets the shown
    // selections.
    const RowLine values = rowLine(row, line);
    _relay = choiceBox(row.relayItems, values.relayValue,
                       [this](const QString& chosenText) { chosen(AlarmChoice::relay, chosenText); });
    _alarmType = choiceBox(row.alarmTypeItems, values.alarmTypeValue,
                           [this](const QString& chosenText) { chosen(AlarmChoice::alarmType, chosenText); });
    _notification =
        choiceBox(row.notificationItems, values.notificationValue,
                  [this](const QString& chosenText) { chosen(AlarmChoice::notification, chosenText); });
    _relay->setObjectName(QStringLiteral("relayBox"));
    _alarmType->setObjectName(QStringLiteral("alarmTypeBox"));
    _notification->setObjectName(QStringLiteral("notificationBox"));
    _alarmTime = boundField(values.alarmTimeController);
    _alarmTime->setObjectName(QStringLiteral("alarmTimeField"));
    _alarmTime->setValidator(digitsValidator(highestAlarmTime, _alarmTime));
    _alarmTime->setFixedWidth(alarmTimeWidth);
    // Enter only prints the field's text on the console.
    connect(_alarmTime, &QLineEdit::returnPressed, this, [this] { console::printLine(_alarmTime->text()); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 6, 0, 6);
    layout->setSpacing(6);
    layout->addWidget(labelled(languageText("frm_lbRelayAcoustic"), _relay));
    layout->addWidget(labelled(languageText("frm_lbAlarmType"), _alarmType));
    auto* notificationLine = new QHBoxLayout;
    notificationLine->setSpacing(8);
    notificationLine->addWidget(labelled(languageText("frm_lbNotificationTime"), _notification), 1);
    notificationLine->addWidget(_alarmTime, 0, Qt::AlignBottom);
    layout->addLayout(notificationLine);
    // Only lines after the first (index 1 and 2) get a Delete button.
    if (line > 0) {
        auto* remove = new QPushButton(languageText("btnDeleteLine"));
        remove->setObjectName(QStringLiteral("deleteLineButton"));
        remove->setAutoDefault(false);
        remove->setStyleSheet(QStringLiteral("QPushButton { background: #8b0000; color: white; border: none;"
                                             "  border-radius: 4px; padding: 6px 14px; }"));
        // onRemoved is captured by value, because the reference parameter does not outlive the
        // constructor.
        connect(remove, &QPushButton::clicked, this, [this, onRemoved] {
            removeAlarmLine(_row, _line);
            // After the removal this index may hold another line or nothing, so the widget reads
            // the row again.
            redraw();
            if (onRemoved) {
                onRemoved();
            }
        });
        layout->addWidget(remove, 0, Qt::AlignLeft);
    }
    redraw();
}

// Relay entries are matched by their text directly, while alarm type and notification go through
// their value maps.
void AlarmLineWidget::redraw() {
    using namespace transmittersTab;
    const RowLine values = rowLine(_row, _line);
    // A line without a relay (not in use between two lines in use) shows an empty relay box.
    _relay->setCurrentIndex(_relay->findText(values.relayValue));
    select(_alarmType, alarmTypeValItems, values.alarmTypeValue);
    select(_notification, notificationValItems, values.notificationValue);
    // Whether the time may be edited is decided by alarmTimeEditable for this row and line.
    _alarmTime->setEnabled(alarmTimeEditable(_row, _line));
}

void AlarmLineWidget::chosen(AlarmChoice which, const QString& chosenText) {
    // When chooseAlarmValue reports a clash the warning opens; redraw runs in either case, so the
    // boxes show what the row kept.
    if (chooseAlarmValue(_row, _line, which, chosenText)) {
        showCombinationWarning(window());
    }
    redraw();
}

void showCombinationWarning(QWidget* dialog) {
    // The warning goes over the transmitter dialog's parent when there is one, otherwise over the
    // dialog itself.
    showAlertDialog(dialog->parentWidget() ? dialog->parentWidget() : dialog, languageText("AppName"),
                    languageText("frm_receiver_alarm_combination_warning"));
}
