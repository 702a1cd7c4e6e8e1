#pragma once

#include "model/alarm_rules.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QLineEdit;

// Alarm line 0..2 of a row in the transmitter dialog. Refills every row's choice lists first.
// For receivers a line that redraws itself on each choice; for other kinds an empty element.
// onRemoved runs after the line's "Delete" button took a line away (lines 2 and 3 only).
QWidget* getAlarmNotificationLine(int line, TabRowRec& row, const std::function<void()>& onRemoved);

// The alert of two equal alarm lines, over the window that holds the transmitter dialog.
void showCombinationWarning(QWidget* dialog);

// One shown alarm line: relay, alarm type, notification with the alarm time beside it, and
// "Delete" for lines 2 and 3. A choice that makes two lines equal shows the combination
// warning; a relay choice is then set back.
class AlarmLineWidget : public QWidget {
    Q_OBJECT
public:
    AlarmLineWidget(int line, TabRowRec& row, const std::function<void()>& onRemoved);

    // Shows the line's values as the row holds them.
    void redraw();

private:
    void chosen(AlarmChoice which, const QString& text);

    int _line;
    TabRowRec& _row;
    QComboBox* _relay;
    QComboBox* _alarmType;
    QComboBox* _notification;
    QLineEdit* _alarmTime;
};
