#include "ui/settings_receiver_tab.h"

#include "core/console.h"
#include "device/programming.h"
#include "model/receiver_settings.h"
#include "ui/page_header.h"
#include "ui/save_dialog.h"
#include "ui/settings_form.h"
#include "ui/tab_table.h"
#include "ui/text_binding.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QValidator>

using namespace settingsTab;

namespace {

constexpr int numberFieldWidth = 50;
constexpr int nameFieldWidth = 130;
constexpr int numberDigits = 2;     // every range ends below 100, so a typed value fits its byte
constexpr int deviceNameBytes = 16; // the device keeps 16 bytes of UTF-8
constexpr int pageMargin = 20;
constexpr int columnSpacing = 20;
constexpr int columnMaximumWidth = 620;
constexpr int subHeadingGap = 6;

// Refuses a name whose UTF-8 form would not fit the device, so nothing typed is cut off when
// the image is stored.
class DeviceNameValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        return input.toUtf8().size() <= deviceNameBytes ? Acceptable : Invalid;
    }
};

QLineEdit* fixedWidth(QLineEdit* field, int width) {
    field->setFixedWidth(width);
    return field;
}

// The page's number fields: two digits at most, 50 pixels wide.
QLineEdit* shortNumberField(TextController& controller, const char* objectName) {
    return fixedWidth(numberField(controller, objectName, numberDigits), numberFieldWidth);
}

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

QWidget* column(std::initializer_list<QWidget*> parts) {
    auto* widget = new QWidget;
    widget->setMaximumWidth(columnMaximumWidth);
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(columnSpacing);
    for (QWidget* part : parts) {
        layout->addWidget(part);
    }
    layout->addStretch(1);
    return widget;
}

QString pageStyle() {
    return QStringLiteral(
        "QLineEdit { background: white; border: 1px solid #9aa8b4; border-radius: 3px; padding: 2px 4px; }"
        "QLineEdit:focus { border-color: #2196f3; }"
        "QLineEdit:disabled { background: #e4e7ea; color: #8a939b; border-color: #c8d0d8; }"
        "QLineEdit#volumeField { background: #eef3f8; }"
        "QPushButton#frm_store { background: #1f5f8b; color: white; border: none; border-radius: 3px;"
        "  padding: 5px 16px; font-weight: 600; }"
        "QPushButton#frm_store:hover { background: #2a78ad; }"
        "QPushButton#frm_store:pressed { background: #174766; }"
        "QPushButton#frm_store:focus { outline: none; border: 2px solid #f0a030; }");
}

} // namespace

SettingsReceiverTab::SettingsReceiverTab(RedrawCallback redraw, QWidget* parent)
    : TabPage(std::move(redraw), parent) {
    setObjectName(QStringLiteral("receiverSettingsPage"));
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("receiverSettingsContent"));
    content->setStyleSheet(pageStyle());
    auto* outer = new QHBoxLayout(content);
    outer->setContentsMargins(pageMargin, pageMargin, pageMargin, pageMargin);
    _columns = new QBoxLayout(QBoxLayout::LeftToRight);
    _columns->setSpacing(columnSpacing);
    _columns->addWidget(column({onOffButtonBox(), nameBlock()}));
    _columns->addWidget(column({onOffLedBox(), delayTimeBox()}));
    outer->addStretch(0);
    outer->addLayout(_columns, 1);
    outer->addStretch(0);

    auto* area = new QScrollArea;
    area->setObjectName(QStringLiteral("receiverSettingsArea"));
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setStyleSheet(QStringLiteral("QScrollArea, #receiverSettingsContent { background: white; }"));
    area->setWidget(content);
    placeInPageFrame(this, area);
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

QWidget* SettingsReceiverTab::nameBlock() {
    auto* block = new QWidget;
    block->setObjectName(QStringLiteral("nameBlock"));
    auto* lines = new QVBoxLayout(block);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->addWidget(explanation("frm_receiver"));
    auto* name = new QLineEdit;
    name->setObjectName(QStringLiteral("devNameField"));
    name->setValidator(new DeviceNameValidator(name));
    setTextKey(name, "frm_receiver");
    bindNameEdit(name, devNameController());
    lines->addWidget(fixedWidth(name, nameFieldWidth), 0, Qt::AlignLeft);
    lines->addWidget(emptyLine());
    auto* storeButton = new QPushButton;
    storeButton->setObjectName(QStringLiteral("frm_store"));
    storeButton->setAutoDefault(false);
    storeButton->setMinimumWidth(nameFieldWidth);
    setTextKey(storeButton, "frm_store");
    connect(storeButton, &QPushButton::clicked, this, &SettingsReceiverTab::store);
    lines->addWidget(storeButton, 0, Qt::AlignLeft);
    return block;
}

void SettingsReceiverTab::refresh() {
    retranslate(this);
    for (RadioGroup* group : {_onOffButtons, _greenLedButtons, _redLedButtons}) {
        group->refresh();
    }
    // Greyed with its value kept unless the push-time mode is chosen.
    _pushTimeField->setEnabled(_onOffButton == OnOffButton::pushTime);
}

bool SettingsReceiverTab::twoColumns() const {
    return _columns->direction() == QBoxLayout::LeftToRight;
}

void SettingsReceiverTab::resizeEvent(QResizeEvent* event) {
    // Decided on the page's width, which a scroll bar coming or going does not change.
    _columns->setDirection(event->size().width() >= twoColumnWidth ? QBoxLayout::LeftToRight
                                                                   : QBoxLayout::TopToBottom);
    TabPage::resizeEvent(event);
}

void SettingsReceiverTab::choiceStored() {
    refresh();
    requestRedraw();
}

void SettingsReceiverTab::store() {
    saveWithProgress(window(), readReceiverPogrammingFormScreen);
    console::printLine(QStringLiteral("Save button pressed!"));
}

void registerReceiverSettingsPage() {
    registerPageFactory(PageKind::ReceiverSettings, [](const TabPage::RedrawCallback& redraw) {
        return new SettingsReceiverTab(redraw);
    });
}
