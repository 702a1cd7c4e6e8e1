/*
 * Takes the screenshots for one pager model. After reading the simulated device with code 7, it
 * rejects leftover overlay dialogs, then pictures the pager settings and logbook tabs at each
 * window size. It goes on to the logbook's views and report pages, the time picker, the
 * unsaved-changes question and the save dialog, both folded and unfolded. Each helper switches
 * tabs and calls settle() between a change and the next picture. Failures are ANDed into ok, so
 * one missing picture makes the result false while most later pictures are still taken; the window
 * ends on its first tab.
 */
#include "pager_screens.h"

#include "device/logbook_history.h"
#include "device/programming.h"
#include "device/screen_connection.h"
#include "link/connection.h"
#include "model/history_table.h"
#include "model/pager_settings.h"
#include "model/tab_row.h"
#include "model/transmitter.h"
#include "model/transmitter_table.h"
#include "report/history_pdf.h"
#include "store/history_store.h"
#include "ui/change_list_dialog.h"
#include "ui/history_view.h"
#include "ui/logbook_tab.h"
#include "ui/main_window.h"
#include "ui/overlay_dialog.h"
#include "ui/tab_table.h"

#include "report_pages.h"
#include "shots.h"
#include "simulated_device.h"

#include <QDialog>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace {

// The device code passed to readSimulatedDevice for these pictures.
constexpr int pagerNextGenCode = 7;

// The unsaved-work question after a technician changed a name, a switch, a volume and the PIN.
QDialog* showPagerEditQuestion(MainWindow& window) {
    using namespace settingsTabPager;
    ensureRowsFilled();
    transmittersTab::tabRow(2).nameController.setText(QStringLiteral("Room 12 bed"));
    // The vibration switch is set to the opposite of its current value, so it counts as changed
    // whatever the simulated pager holds.
    _vibrationDay = getVibrationDay() ? VibrationDay::off : VibrationDay::on;
    _changeVolumeBuzzer = ChangeVolumeBuzzer::no;
    buzzerVolumeDay = 4;
    setPINCode(QStringLiteral("4711"));
    // The dialog is returned open with an empty action, and the caller rejects it after taking its
    // picture.
    return askBeforeDiscarding(&window, unsavedChangeTexts(), [] {});
}

bool saveTimePicker(MainWindow& window, const QDir& folder, const QString& name) {
    TabPage* page = window.page(PageKind::PagerSettings);
    window.tabStrip()->setCurrentIndex(window.pageArea()->indexOf(page));
    settle();
    // Clicking dayTimeBox should open the picker, which is looked up by its object name; if none
    // opens, nothing is saved and false is returned.
    page->findChild<QPushButton*>(QStringLiteral("dayTimeBox"))->click();
    settle();
    QDialog* picker = openDialog(QStringLiteral("timePickerDialog"));
    if (picker == nullptr) {
        return false;
    }
    const bool saved = save(picker, folder, name);
    // The picker is rejected so the next picture starts without it.
    picker->reject();
    settle();
    return saved;
}

// The logbook tab's History view at two sizes, and the first two pages of its PDF report as
// pictures (pdftoppm, when installed).
bool saveHistoryScreens(MainWindow& window, const QDir& folder, const QString& prefix) {
    bool ok = true;
    // A week of reads: the simulated pager's logbook as read, then as it might have looked on
    // each of the six days after (the same calls, a day later and a little earlier or later).
    const QByteArray image = screenConnection().programData;
    // Seven records are stored: day 0 the logbook as read, days 1 to 6 altered copies.
    for (int day = 0; day < 7; ++day) {
        QByteArray later = image;
        // Each copy walks up to 1000 records of 8 bytes starting at offset 4224, stopping before a
        // record that would run past the end of the data.
        for (int k = 0; k < 1000 && 4224 + 8 * k + 8 <= later.size(); ++k) {
            const int at = 4224 + 8 * k;
            // Per day, byte +1 moves by 7 modulo 60, byte +5 becomes its value modulo 20 plus
            // day+1, capped at 28, and byte +0 moves by 5 modulo 24: on day 3, values 50, 15 and
            // 22 become 11, 19 and 13.
            later[at + 1] = static_cast<char>((static_cast<quint8>(later[at + 1]) + day * 7) % 60);
            later[at + 5] =
                static_cast<char>(std::min(28, static_cast<quint8>(later[at + 5]) % 20 + day + 1));
            later[at + 0] = static_cast<char>((static_cast<quint8>(later[at + 0]) + day * 5) % 24);
        }
        logbookHistory::recordHistory(day == 0 ? image : later, screenConnection().serialNumber,
                                      transmitterRecords::pagerTransmitterCount);
    }
    auto* logbook = qobject_cast<LogbookTab*>(window.page(PageKind::Logbook));
    if (logbook == nullptr) {
        return false;
    }
    // build() recreates the pages at each size, so the logbook pointer is fetched again after it.
    for (const QSize size : windowSizes()) {
        window.resize(size);
        window.build();
        logbook = qobject_cast<LogbookTab*>(window.page(PageKind::Logbook));
        window.tabStrip()->setCurrentIndex(window.pageArea()->indexOf(logbook));
        settle();
        for (const auto& [index, name] : {std::pair{0, "logbook_now"}, std::pair{1, "history"}}) {
            logbook->views()->setCurrentIndex(index);
            settle();
            ok &= save(&window, folder,
                       QStringLiteral("%1_%2_%3x%4").arg(prefix, name).arg(size.width()).arg(size.height()));
        }
    }
    HistoryView* view = logbook->history();
    HistoryReport report;
    report.serial = screenConnection().serialNumber.trimmed();
    report.pagerName = historyStore::pagerName(report.serial);
    report.times = view->answerTimes();
    report.events = view->table()->shownEvents();
    // The report is filled from the history view at the last window size. savePages drives
    // paintHistoryReport through the nextPage callback, and report, captured by reference,
    // outlives the call.
    ok &= savePages(folder, prefix + "_history_report", historyReportPageLayout(),
                    [&report](QPainter& painter, const std::function<void()>& nextPage) {
                        paintHistoryReport(report, painter, nextPage);
                    });
    return ok;
}

} // namespace

bool savePagerScreens(MainWindow& window, const QDir& folder, const QString& prefix) {
    readSimulatedDevice(pagerNextGenCode);
    // The pages are pictured without dialogs that earlier pictures left open.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<OverlayDialog*>(widget); dialog && dialog->isVisible()) {
            dialog->reject();
        }
    }
    settle();
    bool ok = true;
    for (const QSize size : windowSizes(true)) {
        window.resize(size);
        window.build();
        for (const auto& [kind, name] : {std::pair{PageKind::PagerSettings, "pager_settings"},
                                         std::pair{PageKind::Logbook, "logbook"}}) {
            TabPage* page = window.page(kind);
            window.tabStrip()->setCurrentIndex(window.pageArea()->indexOf(page));
            settle();
            // Names follow prefix_page_WIDTHxHEIGHT: prefix p at 1280x800 gives
            // p_logbook_1280x800.
            ok &= save(&window, folder,
                       QStringLiteral("%1_%2_%3x%4").arg(prefix, name).arg(size.width()).arg(size.height()));
        }
    }
    ok &= saveHistoryScreens(window, folder, prefix);
    // The dialogs after this are pictured at screenSize().
    window.resize(screenSize());
    window.build();
    ok &= saveTimePicker(window, folder, prefix + "_pager_time_picker");
    QDialog* question = showPagerEditQuestion(window);
    ok &= save(question, folder, prefix + "_pager_changes_dialog");
    question->reject();
    settle();
    // The save's question: the edits above, then the menu texts the program writes, folded.
    confirmChangesThenWrite(&window, [] {});
    if (QDialog* saving = openDialog(QStringLiteral("changeListDialog"))) {
        ok &= save(saving, folder, prefix + "_pager_save_dialog");
        // Clicking foldedChangesLine unfolds the menu texts for a second picture of the same
        // dialog; without that button only the folded picture is saved.
        if (auto* line = saving->findChild<QToolButton*>(QStringLiteral("foldedChangesLine"))) {
            line->click();
            ok &= save(saving, folder, prefix + "_pager_save_dialog_menu_texts");
        }
        saving->reject();
        settle();
    } else {
        // A missing save dialog makes the whole result false.
        ok = false;
    }
    window.tabStrip()->setCurrentIndex(0);
    return ok;
}
