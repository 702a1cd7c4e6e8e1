#pragma once

#include "ui/tab_page.h"

#include <QTime>
#include <vector>

class QGridLayout;
class QLabel;
class QPushButton;
class QSlider;
class RadioGroup;

// The settings tab of a pager: the day and night section (start times, volumes, vibration,
// day/night profile), the security section (PIN code and the pager user's permissions) and
// the name section with the save button. All values live in the settingsTabPager module;
// refresh() re-reads them.
class SettingsPagerTab : public TabPage {
    Q_OBJECT
public:
    // Page width from which the day and night section shows its three columns side by side.
    static constexpr int threeColumnWidth = 700;

    explicit SettingsPagerTab(RedrawCallback redraw, QWidget* parent = nullptr);

    void refresh() override;
    bool threeColumns() const { return _threeColumns; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* dayNightMode();
    QWidget* securityMode();
    QWidget* nameSection();
    QPushButton* timeBox(const char* objectName, const char* captionKey, QTime& (*time)());
    QWidget* volumeSlider(const char* objectName, double& volume);
    void placeDayNightCells();
    // A value was stored: show it at once and let the window redraw.
    void valueStored();
    // The time editor in a small dialog captioned with the key's text; OK stores the time.
    void pickTime(const char* captionKey, QTime& (*time)());
    void save();

    QGridLayout* _dayNightGrid = nullptr;
    std::vector<QWidget*> _dayNightCells; // line by line, three per line; nullptr for an empty cell
    bool _threeColumns = true;
    std::vector<RadioGroup*> _groups;
    std::vector<std::pair<QSlider*, double*>> _sliders;
    std::vector<std::pair<QPushButton*, QTime& (*)()>> _timeBoxes;
};

// Makes the window show this page behind the pagers' "frm_settings1" tab.
void registerPagerSettingsPage();
