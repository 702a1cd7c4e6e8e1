#pragma once

#include "ui/tab_page.h"

class RadioGroup;
class SettingsColumns;

// The settings tab of a repeater: the message interval box and the name block with the save
// button on the left, the supervision burst box and the battery notification box on the right
// (one column below the other on narrow windows). All values live in the settingsTabRepeater
// module; refresh() re-reads them.
class SettingsRepeaterTab : public TabPage {
    Q_OBJECT
public:
    explicit SettingsRepeaterTab(RedrawCallback redraw, QWidget* parent = nullptr);

    void refresh() override;
    bool twoColumns() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void choiceStored();
    void save();

    SettingsColumns* _body = nullptr;
    RadioGroup* _interval = nullptr;
    RadioGroup* _burst = nullptr;
    RadioGroup* _battery = nullptr;
};

// Makes the window show this page behind the repeaters' "frm_settings1" tab.
void registerRepeaterSettingsPage();
