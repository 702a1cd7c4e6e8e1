/*
 * Checks the Log file view of the logbook tab: a please-wait message until the scheduled read has
 * run, the five translated column headers, the low-battery picture only in the battery column of
 * battery events, column widths and full tool tips, a processor-time bound for 1000 lines, and a
 * re-read after lines are added. LogbookSession writes the serial's log file first; build then
 * makes a new tab, chooses the log-file view before showing it and runs the scheduled work that
 * reads the file and fills the grid.
 */
#include "device/screen_connection.h"
#include "image/log_file.h"
#include "link/connection.h"
#include "model/logbook_cells.h"
#include "ui/logbook_tab.h"
#include "ui_fixture.h"
#include <QTabWidget>

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>
#include <ctime>
#include <gtest/gtest.h>

namespace {

// A bound on processor time; AddressSanitizer makes the same work about three times as slow.
constexpr qint64 processorBoundMs(qint64 plainBuildMs) {
#ifdef __SANITIZE_ADDRESS__
    // A 100 ms bound becomes 300 ms under AddressSanitizer.
    return 3 * plainBuildMs;
#else
    return plainBuildMs;
#endif
}

QString text(const char* key) {
    return I18Manager::getString(key);
}

// Index 2 of the tab's views; a tab is switched to it before being shown.
constexpr int logFileView = 2; // the grid of the log file's lines

struct LogbookSession : WindowFixture {
    // A default argument is a null QByteArray and writes no file; any non-null array, even an
    // empty one, is written as the log file.
    explicit LogbookSession(const QByteArray& file = {}) {
        screenConnection().serialNumber = "PG16A500123";
        if (!file.isNull()) {
            QDir().mkpath(settingsFile::programFolderPath());
            writeFileBytes(logFilePath("PG16A500123.log"), file);
        }
    }
    // A fresh tab, as the window builds it, loaded from the file.
    LogbookTab* build() {
        tab = std::make_unique<LogbookTab>([] {});
        tab->views()->setCurrentIndex(logFileView);
        tab->resize(1300, 800);
        tab->show();
        // The tab reads its file in scheduled work, so the grid is filled only once runDue has
        // run.
        clock.runDue();
        return tab.get();
    }
    QString cell(int row, int column) const {
        return tab->grid()->model()->index(row, column).data().toString();
    }
    // True when the cell has decoration data, which is how the low-battery picture reaches it.
    bool picture(int row, int column) const {
        return !tab->grid()->model()->index(row, column).data(Qt::DecorationRole).isNull();
    }
    std::unique_ptr<LogbookTab> tab;
};

} // namespace

TEST(LogbookTab, ShowsPleaseWaitUntilTheFileIsReadThenTheHeaderAndLines) {
    LogbookSession session("27-02-26;21:04:11;Room 3 call; Pendant; Alarm\n");
    auto tab = std::make_unique<LogbookTab>([] {});
    // Right after construction the file is not read yet and the message label shows instead.
    EXPECT_FALSE(tab->loaded());
    EXPECT_EQ(tab->findChild<QLabel*>("logbookMessage")->text(), "Please Wait...");
    session.clock.runDue();
    ASSERT_TRUE(tab->loaded());
    auto* model = tab->grid()->model();
    EXPECT_EQ(model->columnCount(), 5);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), text("frm_number"));
    EXPECT_EQ(model->headerData(4, Qt::Horizontal).toString(),
              text("frm_repeater_label_battery_notification"));
    ASSERT_EQ(model->rowCount(), 1);
    // Date and time are joined with a space into column 1.
    EXPECT_EQ(model->index(0, 1).data().toString(), "27-02-26 21:04:11");
    // The fields after the name, " Pendant" and " Alarm", are trimmed and joined, each followed by
    // a space, giving "Pendant Alarm ".
    EXPECT_EQ(model->index(0, 3).data().toString(), "Pendant Alarm ");

    I18Manager().readFileContent("DEUTSCH");
    // A new tab takes its message from the language loaded when it is built.
    EXPECT_EQ(LogbookTab([] {}).findChild<QLabel*>("logbookMessage")->text(), "Bitte warten...");
}

TEST(LogbookTab, WithoutALogFileOneRowOfEmptyCells) {
    LogbookSession session;
    session.build();
    // Without a log file the grid still shows one row, with all five cells empty.
    ASSERT_EQ(session.tab->grid()->model()->rowCount(), 1);
    for (int column = 0; column < 5; ++column) {
        EXPECT_EQ(session.cell(0, column), "");
    }
}

TEST(LogbookTab, TheLowBatteryPictureShowsForBatteryEventsOnly) {
    LogbookSession english;
    const QString low = text("strLowBat");
    // Row 0 has the battery text in the name field, row 1 has it as an extra field after the
    // alarm, row 2 is a plain restore.
    const QByteArray file = QString("d;t;" + low + "; 10%; Alarm\n" + "d;t;Bed 5; Pendant; Alarm; " + low +
                                    "\n" + "d;t;Bed 5; Pendant; Restore\n")
                                .toUtf8();
    QDir().mkpath(settingsFile::programFolderPath());
    writeFileBytes(logFilePath("PG16A500123.log"), file);
    english.build();
    // Only row 0 gets the picture in column 4; the battery text in row 1's last field is not
    // enough.
    EXPECT_TRUE(english.picture(0, 4)) << "a battery event";
    EXPECT_FALSE(english.picture(1, 4)) << "low battery on another event";
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            EXPECT_FALSE(english.picture(row, column)) << row << "," << column;
        }
    }
}

TEST(LogbookTab, TheLowBatteryMarkOfOnePagerDoesNotShowOnTheNextOnesLines) {
    LogbookSession first;
    const QString low = text("strLowBat");
    QByteArray lines;
    for (int row = 0; row < 4; ++row) {
        lines +=
            (row == 2 ? "d;t;" + low + "; 20%; Alarm\n" : QString("d;t;Bed %1; Pendant; Alarm\n").arg(row))
                .toUtf8();
    }
    QDir().mkpath(settingsFile::programFolderPath());
    writeFileBytes(logFilePath("PG16A500123.log"), lines);
    first.build();
    ASSERT_TRUE(first.picture(2, 4));

    // Changing the serial and building again loads the other pager's file; none of its four lines
    // is a battery event, so no cell may keep the mark from row 2 of the first file.
    screenConnection().serialNumber = "PG16A500999";
    writeFileBytes(logFilePath("PG16A500999.log"), "d;t;Hall; Pendant; Restore\n"
                                                   "d;t;Hall; Pendant; Alarm\n"
                                                   "d;t;; Switched off; ; Alarm\n"
                                                   "d;t;Hall; Pendant; Alarm\n");
    first.build();
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 5; ++column) {
            EXPECT_FALSE(first.picture(row, column)) << row << "," << column;
        }
    }
}

TEST(LogbookTab, ColumnsTakeTheWidthOfTheirTextsAndLongTextsShowWholeInTheirToolTip) {
    LogbookSession session;
    I18Manager().readFileContent("FRANCAIS");
    // A long French event made of a menu line, the alarm text and the battery text, so the event
    // column would be cut at 800 pixels wide.
    const QString event = text("frm_pager_menu_line22") + "; " + text("strAlarm") + "; " + text("strLowBat");
    QDir().mkpath(settingsFile::programFolderPath());
    writeFileBytes(logFilePath("PG16A500123.log"),
                   ("01-03-24;09:05:07;Chambre 12 porte fenetre;" + event + "\n").toUtf8());
    session.tab = std::make_unique<LogbookTab>([] {});
    session.tab->views()->setCurrentIndex(logFileView);
    session.tab->resize(800, 600);
    session.tab->show();
    session.clock.runDue();
    QTableView* grid = session.tab->grid();
    EXPECT_LT(grid->columnWidth(0), grid->columnWidth(3)) << "the number column is narrow";
    EXPECT_GE(grid->columnWidth(1), grid->fontMetrics().horizontalAdvance("01-03-24 09:05:07"))
        << "the date and time are not cut";
    const QModelIndex cell = grid->model()->index(0, 3);
    // The tool tip holds the same full text as the cell, so a cut cell can still be read whole.
    EXPECT_EQ(cell.data(Qt::ToolTipRole).toString(), cell.data().toString());
    EXPECT_TRUE(cell.data().toString().contains(text("strLowBat")));
}

TEST(LogbookTab, AThousandLinesBuildQuicklyAndScroll) {
    QByteArray file;
    for (int k = 0; k < 1000; ++k) {
        // Days run 01 to 28 with two digits, so all 1000 lines have the form of a real date.
        file += QString("%1-02-26;21:04:11;Room %2 call; Pendant; Alarm\n")
                    .arg(k % 28 + 1, 2, 10, QChar('0'))
                    .arg(k)
                    .toUtf8();
    }
    LogbookSession session(file);
    QElapsedTimer timer;
    timer.start();
    session.tab = std::make_unique<LogbookTab>([] {});
    session.tab->views()->setCurrentIndex(logFileView);
    session.tab->resize(1300, 800);
    session.tab->show();
    // Lets the empty page be shown before the file is read, so emptyMs covers only building and
    // showing the tab.
    QApplication::processEvents();
    const qint64 emptyMs = timer.elapsed();
    // Processor time, which other work on a shared machine does not inflate as much as wall time.
    const std::clock_t start = std::clock();
    session.clock.runDue(); // reads the file and fills the grid
    QApplication::processEvents();
    const auto buildMs =
        static_cast<qint64>(1000.0 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC);
    ASSERT_EQ(session.tab->grid()->model()->rowCount(), 1000);
    QScrollBar* bar = session.tab->grid()->verticalScrollBar();
    timer.restart();
    for (int step = 0; step < 50; ++step) {
        // Fifty steps across the whole scroll range; repaint draws the grid at once at each step,
        // so scrollMs covers the drawing.
        bar->setValue(bar->maximum() * step / 50);
        session.tab->grid()->viewport()->repaint();
    }
    const qint64 scrollMs = timer.elapsed();
    std::printf(
        "logbook tab with 1000 lines: page shown %lld ms, file read and grid filled %lld ms processor time, "
        "50 scroll steps %lld ms\n",
        static_cast<long long>(emptyMs), static_cast<long long>(buildMs), static_cast<long long>(scrollMs));
    // Only the time to read the file and fill the grid has a bound; the page and scroll times are
    // printed.
    EXPECT_LT(buildMs, processorBoundMs(100));
    EXPECT_GT(bar->maximum(), 0);
}

TEST(LogbookTab, AReadWhileTheTabIsBuiltShowsTheNewLinesAtTheNextRefresh) {
    LogbookSession session("27-02-26;21:04:11;Room 3 call; Pendant; Alarm\n");
    session.build();
    ASSERT_EQ(session.tab->grid()->model()->rowCount(), 1);
    QDir().mkpath(settingsFile::programFolderPath());
    // appendLogFile adds a line to the same serial's file; after displayLog, refresh on the tab
    // shows it as a second row.
    appendLogFile({"27-02-26;21:06:40;Room 3 call; Pendant; Restore"}, "PG16A500123.log");
    displayLog("PG16A500123.log");
    session.tab->refresh();
    ASSERT_EQ(session.tab->grid()->model()->rowCount(), 2);
    EXPECT_EQ(session.cell(1, 3), "Pendant Restore ");
}
