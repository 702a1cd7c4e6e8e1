#pragma once

#include "ui/overlay_dialog.h"

class ChoiceList;
class TabRowRec;
class TextController;
class QScrollArea;
class QToolButton;

// Opens, after a zero delay, the transmitter dialog of a row (number 1..128) over the window.
void showTransmitterDialog(int rowNumber, TabRowRec& row, QWidget* context);

// The dialog's close mark: a red cross; a click writes every row back into its record,
// refreshes the window and closes the dialog. A value that cannot be stored shows an alert
// and the dialog stays open.
QToolButton* getCloseButton(QDialog* dialog);

// The whole of one row: name, type, zone or RSSI by device kind, wireless ID, learn button
// and the alarm lines. Every change inside redraws the dialog only; a click outside dismisses
// it without writing the rows back.
class TransmitterDialog : public OverlayDialog {
    Q_OBJECT
public:
    TransmitterDialog(int rowNumber, TabRowRec& row, QWidget* window);

    // Rebuilds the content from the row, keeping the scroll position.
    void redraw();

private:
    QWidget* content();
    // A labelled choice box that sets the row's value and its shown text, then redraws.
    QWidget* choiceField(ChoiceList& list, QString& value, TextController& shown, const char* name,
                         const char* labelKey);
    void fitToWindow();

    TabRowRec& _row;
    QScrollArea* _scroll;
};
