#pragma once

#include "ui/tab_page.h"

class QBoxLayout;
class SettingsColumns;
class QLineEdit;
class QPushButton;
class RadioGroup;

// The settings tab of a receiver: the on/off button box with the name block and the store
// button on the left, the LED box and the delay box on the right (one column below the other
// on narrow windows). All values live in the settingsTab module; refresh() re-reads them.
class SettingsReceiverTab : public TabPage {
    Q_OBJECT
public:
    explicit SettingsReceiverTab(RedrawCallback redraw, QWidget* parent = nullptr);

    void refresh() override;
    bool twoColumns() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* onOffButtonBox();
    QWidget* onOffLedBox();
    QWidget* delayTimeBox();
    // A radio choice was stored: show it at once and let the window redraw.
    void choiceStored();
    void store();

    SettingsColumns* _body = nullptr;
    RadioGroup* _onOffButtons = nullptr;
    RadioGroup* _greenLedButtons = nullptr;
    RadioGroup* _redLedButtons = nullptr;
    QLineEdit* _pushTimeField = nullptr;
};

// Makes the window show this page behind the receivers' "frm_settings1" tab.
void registerReceiverSettingsPage();
