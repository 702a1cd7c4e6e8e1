/*
 * Builds the repeater settings page from three radio-choice boxes and the name block, laid out by
 * a SettingsColumns body inside a scrolling area. Each radio group writes a variable of the
 * settingsTabRepeater module and calls choiceStored(). choiceStored() re-checks all three groups
 * through refresh() and asks the window to redraw. The name block's button hands saving to
 * saveWithProgress with saveProgrammingFromScreens.
 */
#include "ui/settings_repeater_tab.h"

#include "core/console.h"
#include "device/programming.h"
#include "model/repeater_settings.h"
#include "ui/save_dialog.h"
#include "ui/settings_columns.h"
#include "ui/settings_form.h"
#include "ui/tab_table.h"

#include <QFrame>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

using namespace settingsTabRepeater;

namespace {

// A framed box: the bold heading (followed by suffix) and the radio group of one setting.
QWidget* choiceBox(const char* objectName, const char* headingKey, const QString& suffix, RadioGroup* group) {
    QFrame* box = settingsBox(objectName);
    // The cast holds because settingsBox gives every box a vertical layout.
    auto* lines = static_cast<QVBoxLayout*>(box->layout());
    // The suffix follows the key's text, here a colon, and is kept at every retranslate().
    lines->addWidget(heading(headingKey, suffix));
    lines->addWidget(group);
    return box;
}

} // namespace

SettingsRepeaterTab::SettingsRepeaterTab(RedrawCallback redraw, QWidget* parent)
    : TabPage(std::move(redraw), parent) {
    setObjectName(QStringLiteral("repeaterSettingsPage"));
    const auto stored = [this] { choiceStored(); };
    // Each button's value is the enumeration value it writes into the module variable. The groups
    // are kept in members so refresh() can re-check them.
    _interval = enumRadioGroup(_messageIntervalTime,
                               {{"frm_repeater_message_interval_time_5", MessageIntervalTime::sec5},
                                {"frm_repeater_message_interval_time_10", MessageIntervalTime::sec10},
                                {"frm_repeater_message_interval_time_15", MessageIntervalTime::sec15},
                                {"frm_repeater_message_interval_time_20", MessageIntervalTime::sec20}},
                               stored);
    _burst = enumRadioGroup(_supervisionBurst,
                            {{"frm_repeater_supervision_burst_off", SupervisionBurst::off},
                             {"frm_repeater_supervision_burst_1x", SupervisionBurst::x1}},
                            stored);
    _battery = enumRadioGroup(_batteryNotification,
                              {{"frm_repeater_battery_notification_on", BatteryNotification::on},
                               {"frm_repeater_battery_notification_off", BatteryNotification::off}},
                              stored);
    // Left column: the message interval and the name block with its save button. Right column: the
    // supervision burst and the battery notification.
    _body = new SettingsColumns(
        "repeaterSettingsContent",
        {choiceBox("messageIntervalBox", "frm_repeater_label_message_interval_time", ":", _interval),
         nameBlock("frm_repeater", devNameController(), "btnSave", [this] { save(); })},
        {choiceBox("supervisionBurstBox", "frm_repeater_label_supervision_burst", ":", _burst),
         choiceBox("batteryNotificationBox", "frm_repeater_label_battery_notification", ":", _battery)});
    placeScrollingContent(this, _body, "repeaterSettingsArea");
    // Fills the captions and checks the buttons matching the module's current values.
    refresh();
}

void SettingsRepeaterTab::refresh() {
    retranslate(this);
    for (RadioGroup* group : {_interval, _burst, _battery}) {
        group->refresh();
    }
}

bool SettingsRepeaterTab::twoColumns() const {
    return _body->twoColumns();
}

void SettingsRepeaterTab::resizeEvent(QResizeEvent* event) {
    // The body decides from the page width whether its two columns sit side by side.
    _body->fitWidth(event->size().width());
    TabPage::resizeEvent(event);
}

void SettingsRepeaterTab::choiceStored() {
    refresh();
    requestRedraw();
}

void SettingsRepeaterTab::save() {
    saveWithProgress(window(), saveProgrammingFromScreens);
    console::printLine(QStringLiteral("Save button pressed!"));
}

void registerRepeaterSettingsPage() {
    // Registers a factory under PageKind::RepeaterSettings that builds a new page with the given
    // redraw callback.
    registerPageFactory(PageKind::RepeaterSettings, [](const TabPage::RedrawCallback& redraw) {
        return new SettingsRepeaterTab(redraw);
    });
}
