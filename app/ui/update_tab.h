#pragma once

#include "ui/tab_page.h"

class QLabel;
class QProgressBar;
class QPushButton;

// The firmware update page: the file chooser, the chosen file's name and size, the progress
// bar and the Update button, with the two instructions. Shows the firmware module state.
class UpdatePage : public TabPage {
    Q_OBJECT
public:
    explicit UpdatePage(RedrawCallback redraw, QWidget* parent = nullptr);
    void refresh() override;

private:
    QLabel* _chooseCaption;
    QPushButton* _browse;
    QLabel* _chosenFile;
    QProgressBar* _bar;
    QPushButton* _update;
    QLabel* _whileRunning;
    QLabel* _afterwards;
};

// Makes the main window build this page behind the "frm_update" tab.
void registerUpdatePage();
