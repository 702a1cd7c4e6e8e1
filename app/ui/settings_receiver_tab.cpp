/*
 * Builds the receiver settings page: a SettingsColumns body, inside a scrolling area, with the
 * on/off button box and the name block in one column and the LED and delay boxes in the other.
 * Radio groups write variables of the settingsTab module and call choiceStored(), which re-reads
 * all three groups through refresh() and asks the window to redraw. Number fields are bound to the
 * module's text controllers and take at most two digits. refresh() also greys the push-time field
 * unless the push-time mode is chosen. resizeEvent() leaves the choice between two columns and one
 * to the body.
 */
#include "ui/settings_receiver_tab.h"

#include "core/console.h"
#include "device/programming.h"
#include "model/receiver_settings.h"
#include "ui/save_dialog.h"
#include "ui/settings_columns.h"
#include "ui/settings_form.h"
#include "ui/tab_table.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>

using namespace settingsTab;

namespace {

constexpr int numberFieldWidth = 50;
constexpr int numberDigits = 2; // every range ends below 100, so a typed value fits its byte
constexpr int subHeadingGap = 6;

// Returns the field, so the width can be set inside the expression that builds it.
QLineEdit* fixedWidth(QLineEdit* field, int width) {
    field->setFixedWidth(width);
    return field;
}

// The page's number fields: two digits at most, 50 pixels wide.
QLineEdit* shortNumberField(TextController& controller, const char* objectName) {
    return fixedWidth(numberField(controller, objectName, numberDigits), numberFieldWidth);
}

// The cast holds because settingsBox gives every box a vertical layout.
QVBoxLayout* linesOf(QWidget* box) {
    return static_cast<QVBoxLayout*>(box->layout());
}

// A bold heading, its explanation and the radio group of the choice they describe.
RadioGroup* addChoice(QVBoxLayout* lines, const char* headingKey, const char* infoKey, RadioGroup* group) {
    lines->addWidget(heading(headingKey));
    lines->addWidget(explanation(infoKey));
    lines->addWidget(group);
    return group;
}

} // namespace

SettingsReceiverTab::SettingsReceiverTab(RedrawCallback redraw, QWidget* parent)
    : TabPage(std::move(redraw), parent) {
    setObjectName(QStringLiteral("receiverSettingsPage"));
    // The first list becomes the left column and the second the right. The name block's button
    // runs store().
    _body = new SettingsColumns(
        "receiverSettingsContent",
        {onOffButtonBox(), nameBlock("frm_receiver", devNameController(), "frm_store", [this] { store(); })},
        {onOffLedBox(), delayTimeBox()});
    placeScrollingContent(this, _body, "receiverSettingsArea");
    // Sets the captions, the radio checks and the push-time field's enabled state from the
    // module's current values.
    refresh();
}

QWidget* SettingsReceiverTab::onOffButtonBox() {
    QFrame* box = settingsBox("onOffButtonBox");
    QVBoxLayout* lines = linesOf(box);
    _onOffButtons = addChoice(lines, "frm_lbOnOffButton", "frm_lbOnOffButtonInfo",
                              enumRadioGroup(_onOffButton,
                                             {{"frm_rbOnOffButtonPress", OnOffButton::onOff},
                                              {"frm_rbOnOffButtonNotTunned", OnOffButton::cantTurnOff},
                                              {"frm_rbOnOffButtonPushTime", OnOffButton::pushTime}},
                                             [this] { choiceStored(); }));
    // Kept as a member because refresh() enables it only while the push-time mode is chosen.
    _pushTimeField = shortNumberField(onOffButtonController(), "pushTimeField");
    lines->addWidget(fieldWithText(_pushTimeField, "frm_lbOnOffButtonPushTimeInfo"));
    lines->addWidget(emptyLine());
    lines->addWidget(heading("frm_lbVolumeOptions"));
    lines->addWidget(explanation("frm_lbVolueOptionsInfo"));
    lines->addWidget(explanation("frm_lbBuzzerVol"));
    QLineEdit* volume = shortNumberField(volumeController(), "volumeField");
    lines->addWidget(fieldWithText(volume, "frm_lbOnOffButtonPushTimeInfo"));
    return box;
}

QWidget* SettingsReceiverTab::onOffLedBox() {
    QFrame* box = settingsBox("ledBox");
    QVBoxLayout* lines = linesOf(box);
    lines->addWidget(heading("frm_lbLed"));
    lines->addWidget(explanation("frm_lbLedInfo"));
    // A small gap separates the LED explanation from the first sub-heading below it.
    lines->addSpacing(subHeadingGap);
    _greenLedButtons = addChoice(lines, "frm_lblSwitchingOn", "frm_lbGreenLedInfo",
                                 enumRadioGroup(_greenLedOnOffButton,
                                                {{"frm_rbGreenLedContinously", GreenLedButton::ledOn},
                                                 {"frm_rbGreenLedAfter2Sec", GreenLedButton::ledOff}},
                                                [this] { choiceStored(); }));
    lines->addWidget(emptyLine());
    _redLedButtons = addChoice(lines, "frm_lbDuringAnAlarm", "frm_lblRedLedInfo",
                               enumRadioGroup(_redLedButton,
                                              {{"frm_rbRedLedRelayTime", RedLedButton::ledOnBuzzer},
                                               {"frm_rbRedLedContinously", RedLedButton::ledOnConfirm}},
                                              [this] { choiceStored(); }));
    return box;
}

QWidget* SettingsReceiverTab::delayTimeBox() {
    QFrame* box = settingsBox("delayBox");
    QVBoxLayout* lines = linesOf(box);
    lines->addWidget(heading("frm_lbDelaytimes"));
    // Both delays share one layout. Each entry pairs a caption key, its controller, the field's
    // object name and the text shown beside the field.
    const struct {
        const char* labelKey;
        TextController& controller;
        const char* fieldName;
        const char* infoKey;
    } delays[] = {
        {"frm_lbMenDownDelay", manDownDelayController(), "manDownDelayField", "frm_lbMenDownDelayInfo"},
        {"frm_lbWalkInDelay", walkInDelayController(), "walkInDelayField", "frm_lbWalkInDelayInfo"},
    };
    for (const auto& delay : delays) {
        lines->addWidget(explanation(delay.labelKey));
        QLineEdit* field = shortNumberField(delay.controller, delay.fieldName);
        lines->addWidget(fieldWithText(field, delay.infoKey));
    }
    return box;
}

void SettingsReceiverTab::refresh() {
    retranslate(this);
    // Only the radio groups are re-checked here, since the number fields take their text through
    // their controllers.
    for (RadioGroup* group : {_onOffButtons, _greenLedButtons, _redLedButtons}) {
        group->refresh();
    }
    // Greyed with its value kept unless the push-time mode is chosen.
    _pushTimeField->setEnabled(_onOffButton == OnOffButton::pushTime);
}

bool SettingsReceiverTab::twoColumns() const {
    return _body->twoColumns();
}

void SettingsReceiverTab::resizeEvent(QResizeEvent* event) {
    // The body decides from the page width whether its two columns sit side by side.
    _body->fitWidth(event->size().width());
    TabPage::resizeEvent(event);
}

void SettingsReceiverTab::choiceStored() {
    refresh();
    requestRedraw();
}

void SettingsReceiverTab::store() {
    saveWithProgress(window(), readReceiverProgrammingFromScreen);
    console::printLine(QStringLiteral("Save button pressed!"));
}

void registerReceiverSettingsPage() {
    // Registers a factory under PageKind::ReceiverSettings that builds a new page with the given
    // redraw callback.
    registerPageFactory(PageKind::ReceiverSettings, [](const TabPage::RedrawCallback& redraw) {
        return new SettingsReceiverTab(redraw);
    });
}
