#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QWidget;

// A question about changes over the window: a title, a message, the changes one a line in a
// scrolling list, a confirm button and "frm_cancel". The confirm button runs onConfirm after
// the dialog closed; cancel or a click outside closes it without. Returns at once.
QDialog* showChangeListDialog(QWidget* context, const QString& title, const QString& message,
                              const QStringList& changes, const QString& confirmCaption,
                              std::function<void()> onConfirm);

// Changes the technician did not make, shown below the others as one line that opens to list
// them ("Menu texts in the current language: 38 lines").
struct FoldedChanges {
    QString caption;
    QStringList lines;
};
// The question above with a folded group below the changes (nothing folded when it is empty).
QDialog* showChangeListDialog(QWidget* context, const QString& title, const QString& message,
                              const QStringList& changes, const FoldedChanges& folded,
                              const QString& confirmCaption, std::function<void()> onConfirm);

// The "Show changes" step of a save: the changes the save would write, with "btnWrite" and
// "frm_cancel"; what the program fills on its own (a pager's menu texts) folded below. When the step is
// switched off in the settings, or nothing was read from the device yet, write runs at once. A value that
// cannot be stored runs write too, whose encoder then names it.
void confirmChangesThenWrite(QWidget* context, std::function<void()> write);

// The unsaved work, one text a change; a value that cannot be stored is named as a change of
// its own. Empty when the screens hold what the device holds (or before a read).
QStringList unsavedChangeTexts();

// Asks whether the listed changes may be lost; runs discard when the user confirms. Returns the
// question at once.
QDialog* askBeforeDiscarding(QWidget* context, const QStringList& changes, std::function<void()> discard);

// The guard of unsaved work: when the screens hold changes the device does not have, asks
// before discarding them (Exit, Break, opening a file); otherwise runs discard at once.
void confirmDiscardingChanges(QWidget* context, std::function<void()> discard);
