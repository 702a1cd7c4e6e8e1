#pragma once

#include "core/scheduler.h"
#include "ui/overlay_dialog.h"

#include <QPointer>

class QLabel;
class QProgressBar;
class QToolButton;
class BusySpinner;

// Progress of long work: a message, a spinner, a whole percentage 0..100 ("45/100" under the
// message once above 0) and a cancel mark that closes only the dialog (the work goes on). A
// click outside does not close it. At 100 it shows its completion text and closes itself
// 2500 ms later (scheduler time).
class ProgressDialog : public OverlayDialog {
    Q_OBJECT
public:
    static constexpr qint64 closeDelayMs = 2500;

    ProgressDialog(QWidget* window, const QString& message, const QString& completionText);
    ~ProgressDialog() override;

    void setMessage(const QString& message);
    // Smaller lines under the message (hidden while empty).
    void setDetail(const QString& detail);
    // The text shown at 100.
    void setCompletionText(const QString& text) { _completionText = text; }
    // Clamped to 0..100.
    void setValue(int percent);

    int value() const { return _value; }
    QString message() const;
    QString detail() const;
    QString valueText() const;

private:
    void complete();
    void showText(QLabel* label, const QString& text);

    QString _completionText;
    int _value = 0;
    bool _completed = false;
    Scheduler::TimerId _closeTimer = 0;
    BusySpinner* _spinner;
    QLabel* _message;
    QLabel* _detail;
    QProgressBar* _bar;
    QLabel* _valueText;
    QToolButton* _cancelMark;
};

namespace mainDialogs {
// The "Connecting..." dialog opened by the connect button, while it is open.
extern QPointer<ProgressDialog> loaderDialog;
// The "Saving data..." dialog of the last save started from a save button, while it is open.
extern QPointer<ProgressDialog> saveProgressDialog;
} // namespace mainDialogs

// Opens the "Connecting..." dialog over the window and keeps it in loaderDialog; an open one is
// reused. Completion text "Loading Done !".
ProgressDialog* showLoaderDialog(QWidget* context);
