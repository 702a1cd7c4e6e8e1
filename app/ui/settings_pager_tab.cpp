/*
 * Builds the pager settings page from three framed sections stacked in a scrolling area, with each
 * control bound to a variable of the settingsTabPager module. Radio groups, volume sliders and
 * time boxes write their variable directly, then call valueStored(). valueStored() re-reads every
 * value through refresh() and asks the window to redraw. While the page is built, each group,
 * slider and time box is recorded in a member list, so refresh() can reload them later. The day
 * and night section keeps its nine grid cells in _dayNightCells, so resizeEvent() can switch them
 * between three columns and one when the width crosses threeColumnWidth.
 */
#include "ui/settings_pager_tab.h"

#include "core/console.h"
#include "device/programming.h"
#include "model/pager_settings.h"
#include "ui/alert_dialog.h"
#include "ui/language_text.h"
#include "ui/save_dialog.h"
#include "ui/settings_columns.h"
#include "ui/settings_form.h"
#include "ui/tab_table.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QSlider>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <cmath>

using namespace settingsTabPager;

namespace {

constexpr int pageMargin = 20;
constexpr int sectionSpacing = 20;
constexpr int sectionMaximumWidth = 900;
constexpr int fieldWidth = 160;
// Shared by the time box captions and the picker's editor, so both show hours and minutes on a
// 24-hour clock.
constexpr const char* timeFormat = "HH:mm";

// A caption over its control.
QWidget* captioned(QWidget* caption, QWidget* control) {
    // The caption sits above, and the control sits below, kept at its own width on the left rather
    // than stretched across the cell.
    auto* cell = new QWidget;
    auto* lines = new QVBoxLayout(cell);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->addWidget(caption);
    lines->addWidget(control, 0, Qt::AlignLeft);
    return cell;
}

QWidget* captioned(const char* key, QWidget* control) {
    return captioned(explanation(key), control);
}

// The on value gets the "frm_to" caption and comes first, so it is the upper button of the group.
template <class Enum>
RadioGroup* onOffGroup(Enum& variable, Enum on, Enum off, const std::function<void()>& stored) {
    return enumRadioGroup(variable, {{"frm_to", on}, {"frm_from", off}}, stored);
}

template <class Enum>
RadioGroup* yesNoGroup(Enum& variable, Enum yes, Enum no, const std::function<void()>& stored) {
    return enumRadioGroup(variable, {{"frm_yes", yes}, {"frm_no", no}}, stored);
}

// Sets the object name and hands the group back, so a group can be named in the same expression
// that builds it.
RadioGroup* named(RadioGroup* group, const char* objectName) {
    group->setObjectName(QString::fromLatin1(objectName));
    return group;
}

// The time boxes on top of the settings pages' style.
QString pageStyle() {
    // The added rules select on the timeBox property that timeBox() sets, so other push buttons on
    // the page keep the plain settings style.
    return settingsPageStyle() +
           QStringLiteral("QPushButton[timeBox=\"true\"] { background: white; border: 1px solid #9aa8b4; "
                          "border-radius: 3px;"
                          "  padding: 4px 14px; font-size: 15px; }"
                          "QPushButton[timeBox=\"true\"]:hover { border-color: #2196f3; }");
}

} // namespace

SettingsPagerTab::SettingsPagerTab(RedrawCallback redraw, QWidget* parent)
    : TabPage(std::move(redraw), parent) {
    setObjectName(QStringLiteral("pagerSettingsPage"));
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("pagerSettingsContent"));
    content->setStyleSheet(pageStyle());
    auto* sections = new QVBoxLayout(content);
    sections->setContentsMargins(pageMargin, pageMargin, pageMargin, pageMargin);
    sections->setSpacing(sectionSpacing);
    // The sections are built in this order, which is also the order in which their radio groups
    // enter _groups. Each section is capped at 900 pixels wide.
    for (QWidget* section : {dayNightMode(), securityMode(), nameSection()}) {
        section->setMaximumWidth(sectionMaximumWidth);
        sections->addWidget(section);
    }
    // The stretch takes the spare height, so the sections stay at the top of the page.
    sections->addStretch(1);

    placeScrollingContent(this, content, "pagerSettingsArea");
    // Fills in the captions, radio checks, slider positions and time box texts, none of which the
    // widgets were given while they were built.
    refresh();
}

QWidget* SettingsPagerTab::dayNightMode() {
    QFrame* box = settingsBox("dayNightBox");
    auto* grid = new QWidget;
    _dayNightGrid = new QGridLayout(grid);
    _dayNightGrid->setContentsMargins(0, 0, 0, 0);
    _dayNightGrid->setHorizontalSpacing(sectionSpacing);
    _dayNightGrid->setVerticalSpacing(sectionSpacing);
    // Every radio group below calls this after it has written its variable.
    const auto stored = [this] { valueStored(); };
    RadioGroup* dayNight = named(onOffGroup(_dayNight, DayNight::on, DayNight::off, stored), "dayNightGroup");
    RadioGroup* vibrationByDay =
        named(onOffGroup(_vibrationDay, VibrationDay::on, VibrationDay::off, stored), "vibrationDayGroup");
    RadioGroup* vibrationByNight = named(
        onOffGroup(_vibrationNight, VibrationNight::on, VibrationNight::off, stored), "vibrationNightGroup");
    _groups.insert(_groups.end(), {dayNight, vibrationByDay, vibrationByNight});
    _dayNightCells = {
        captioned("frm_day", timeBox("dayTimeBox", "frm_day", initialTimeDay)),
        captioned("frm_night", timeBox("nightTimeBox", "frm_night", initialTimeNight)),
        captioned("frm_daynight_profile", dayNight),
        captioned("frm_lbBuzzerVol", volumeSlider("volumeDaySlider", buzzerVolumeDay)),
        captioned("frm_lbBuzzerVol", volumeSlider("volumeNightSlider", buzzerVolumeNight)),
        nullptr,
        captioned("frm_vibration", vibrationByDay),
        captioned("frm_vibration", vibrationByNight),
        nullptr,
    };
    // _threeColumns starts true, so the first placement is the three-column grid; resizeEvent()
    // switches it later.
    placeDayNightCells();
    box->layout()->addWidget(grid);
    return box;
}

QWidget* SettingsPagerTab::securityMode() {
    QFrame* box = settingsBox("securityBox");
    box->layout()->addWidget(heading("frm_safeguard"));
    auto* grid = new QWidget;
    auto* lines = new QGridLayout(grid);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setHorizontalSpacing(sectionSpacing);
    // Equal stretch splits the width in half between the explanation column and the control
    // column.
    lines->setColumnStretch(0, 1);
    lines->setColumnStretch(1, 1);
    // At most pinLength digits can be typed, and the text passes through the PIN controller both
    // ways.
    QLineEdit* pin = numberField(pinCodeController(), "pinCodeField", pinLength);
    pin->setFixedWidth(fieldWidth);
    const auto stored = [this] { valueStored(); };
    const std::pair<const char*, QWidget*> rows[] = {
        {"frm_settingpincode", captioned("frm_pincode", pin)},
        {"frm_volumebuzzset",
         named(yesNoGroup(_changeVolumeBuzzer, ChangeVolumeBuzzer::yes, ChangeVolumeBuzzer::no, stored),
               "changeVolumeBuzzerGroup")},
        {"frm_vibrationsetting", named(yesNoGroup(_changeVibrationIntensity, ChangeVibrationIntensity::yes,
                                                  ChangeVibrationIntensity::no, stored),
                                       "changeVibrationIntensityGroup")},
        {"frm_chanelmanage", named(yesNoGroup(_learnAndDeleteTransmitters, LearnAndDeleteTransmitters::yes,
                                              LearnAndDeleteTransmitters::no, stored),
                                   "learnAndDeleteTransmittersGroup")},
        {"frm_disablepager", named(yesNoGroup(_pagerShutDown, PagerShutDown::yes, PagerShutDown::no, stored),
                                   "pagerShutDownGroup")},
    };
    int line = 0;
    for (const auto& [key, control] : rows) {
        // Only radio groups need re-checking from the module. The PIN cell is a plain captioned
        // widget, and the cast gives null for it.
        if (auto* group = qobject_cast<RadioGroup*>(control)) {
            _groups.push_back(group);
        }
        // Both cells are aligned to the top, so a long wrapped explanation does not push its
        // control down to the middle of the line.
        lines->addWidget(explanation(key), line, 0, Qt::AlignTop);
        lines->addWidget(control, line, 1, Qt::AlignTop | Qt::AlignLeft);
        ++line;
    }
    box->layout()->addWidget(grid);
    return box;
}

QWidget* SettingsPagerTab::nameSection() {
    QFrame* box = settingsBox("pagerNameBox");
    QWidget* block = nameBlock(
        "frm_pagername", devNameController(), "btnSave", [this] { save(); }, fieldWidth);
    // The field is found by the object name nameBlock gives it. textEdited fires only on user
    // edits, not when the program sets the text, so only typed changes are logged.
    connect(block->findChild<QLineEdit*>(QStringLiteral("devNameField")), &QLineEdit::textEdited, this,
            [](const QString& text) { console::printLine(QStringLiteral("Changed: ") + text); });
    box->layout()->addWidget(block);
    return box;
}

QPushButton* SettingsPagerTab::timeBox(const char* objectName, const char* captionKey, QTime& (*time)()) {
    auto* button = new QPushButton;
    button->setObjectName(QString::fromLatin1(objectName));
    button->setProperty("timeBox", true);
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoDefault(false);
    // The time getter is captured, so one picker serves both the day box and the night box.
    connect(button, &QPushButton::clicked, this, [this, captionKey, time] { pickTime(captionKey, time); });
    // Recorded so that refresh() can rewrite the button's text from the getter.
    _timeBoxes.emplace_back(button, time);
    return button;
}

QWidget* SettingsPagerTab::volumeSlider(const char* objectName, double& volume) {
    auto* cell = new QWidget;
    auto* line = new QHBoxLayout(cell);
    line->setContentsMargins(0, 0, 0, 0);
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setObjectName(QString::fromLatin1(objectName));
    // There is one tick per step from 0 to highestVolume, and a page step of 1 makes a click
    // beside the handle move a single step.
    slider->setRange(0, highestVolume);
    slider->setPageStep(1);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setMinimumWidth(fieldWidth);
    auto* value = new QLabel;
    value->setObjectName(QString::fromLatin1(objectName) + "Value");
    // Wide enough for two digits, so the slider does not shift when the number goes from 9 to 10.
    value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("00")));
    line->addWidget(slider, 1);
    line->addWidget(value);
    // The slider writes its whole step into the double variable, and refresh() later reads it back
    // rounded.
    connect(slider, &QSlider::valueChanged, this, [this, &volume, value](int step) {
        volume = step;
        value->setText(QString::number(step));
        valueStored();
    });
    // Recorded so that refresh() can move the slider to the variable's current value.
    _sliders.emplace_back(slider, &volume);
    return cell;
}

// Every cell is taken out of the grid first, so a cell that moves is not left at its old position
// as well.
void SettingsPagerTab::placeDayNightCells() {
    for (QWidget* cell : _dayNightCells) {
        if (cell != nullptr) {
            _dayNightGrid->removeWidget(cell);
        }
    }
    int stacked = 0;
    for (size_t i = 0; i < _dayNightCells.size(); ++i) {
        QWidget* cell = _dayNightCells[i];
        if (cell == nullptr) {
            continue;
        }
        const int line = static_cast<int>(i / 3);
        const int column = static_cast<int>(i % 3);
        if (_threeColumns) {
            _dayNightGrid->addWidget(cell, line, column, Qt::AlignTop);
        } else {
            _dayNightGrid->addWidget(cell, stacked++, 0, Qt::AlignTop);
        }
    }
    // In three columns all three share the width. In one column only column 0 stretches, and the
    // empty columns 1 and 2 take no width.
    for (int column = 0; column < 3; ++column) {
        _dayNightGrid->setColumnStretch(column, _threeColumns || column == 0 ? 1 : 0);
    }
}

void SettingsPagerTab::refresh() {
    retranslate(this);
    for (RadioGroup* group : _groups) {
        group->refresh();
    }
    for (const auto& [slider, volume] : _sliders) {
        // Blocks valueChanged while the value is set. Otherwise the slider's handler would store
        // the value again and call valueStored(), which calls refresh() in turn.
        const QSignalBlocker quiet(slider);
        // The stored volume is a double, and lround rounds halves away from zero, so 2.5 shows as
        // step 3.
        const int step = static_cast<int>(std::lround(*volume));
        slider->setValue(step);
        // The value label is the only QLabel in the slider's cell, so findChild on the cell finds
        // it.
        slider->parentWidget()->findChild<QLabel*>()->setText(QString::number(step));
    }
    for (const auto& [button, time] : _timeBoxes) {
        // Rewritten from the getter on every refresh, so a time picked in the dialog shows as soon
        // as valueStored() runs.
        button->setText(time().toString(QString::fromLatin1(timeFormat)));
    }
}

void SettingsPagerTab::resizeEvent(QResizeEvent* event) {
    // For example, a width of 699 gives one column and 700 gives three. The cells are only moved
    // when the mode flips, not on every resize.
    const bool wide = event->size().width() >= threeColumnWidth;
    if (wide != _threeColumns) {
        _threeColumns = wide;
        placeDayNightCells();
    }
    TabPage::resizeEvent(event);
}

void SettingsPagerTab::valueStored() {
    refresh();
    requestRedraw();
}

void SettingsPagerTab::pickTime(const char* captionKey, QTime& (*time)()) {
    // WA_DeleteOnClose frees the dialog once it closes. open() returns at once, so the remaining
    // work happens in the accepted handler.
    auto* dialog = new QDialog(window());
    dialog->setObjectName(QStringLiteral("timePickerDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const QString caption = languageText(captionKey);
    dialog->setWindowTitle(caption);
    auto* lines = new QVBoxLayout(dialog);
    lines->addWidget(dialogTitle(caption));
    auto* editor = new QTimeEdit(time());
    editor->setObjectName(QStringLiteral("timeEdit"));
    editor->setDisplayFormat(QString::fromLatin1(timeFormat));
    lines->addWidget(editor);
    QDialogButtonBox* buttons = okCancelButtons();
    lines->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // The QPointer turns null if the page is deleted while the dialog is still open, so the
    // handler does not call into a destroyed page.
    QPointer<SettingsPagerTab> page(this);
    connect(dialog, &QDialog::accepted, dialog, [page, editor, time] {
        // Only hour and minute are kept, so the stored time always has zero seconds. The variable
        // is written even if the page is gone.
        time() = QTime(editor->time().hour(), editor->time().minute());
        if (page) {
            page->valueStored();
        }
    });
    dialog->open();
}

void SettingsPagerTab::save() {
    saveWithProgress(window(), readPagerProgrammingFromScreen);
    console::printLine(QStringLiteral("Save button pressed!"));
}

void registerPagerSettingsPage() {
    // Registers a factory under PageKind::PagerSettings that builds a new page with the given
    // redraw callback.
    registerPageFactory(PageKind::PagerSettings,
                        [](const TabPage::RedrawCallback& redraw) { return new SettingsPagerTab(redraw); });
}
