// The History view of the logbook tab: filters, count, answer times and charts, exports.
#include "core/main_state.h"
#include "device/screen_connection.h"
#include "device_session.h"
#include "link/connection.h"
#include "model/history_table.h"
#include "model/transmitter.h"
#include "pager_fixture.h"
#include "receiver_fixture.h"
#include "store/answer_times.h"
#include "store/history_store.h"
#include "ui/file_saving.h"
#include "ui/history_view.h"
#include "ui/logbook_tab.h"
#include "ui_fixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <ctime>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The serial under which storeEvents files its events and which each session sets as the connected
// device's serial, so the History view loads exactly those six events.
constexpr char serial[] = "PG16A500123";

// Builds one stored event: raw is eight bytes each equal to position + 1 and identity is the
// decimal position followed by raw, so every position gets its own identity; position 2 gives
// eight 0x03 bytes and identity "2" followed by them. A transmitter at or above 0 gets code 5, a
// negative one code 11.
HistoryEvent stored(int position, const char* occurred, int transmitter, bool alarm, const char* name,
                    bool lowBattery = false) {
    HistoryEvent event;
    event.raw = QByteArray(8, static_cast<char>(position + 1));
    event.identity = QByteArray::number(position) + event.raw;
    event.position = position;
    event.occurred = occurred;
    event.transmitter = transmitter;
    event.name = name;
    event.code = transmitter >= 0 ? 5 : 11;
    event.alarm = alarm;
    event.lowBattery = lowBattery;
    return event;
}

// Two rooms over two days, and a power event of the pager.
void storeEvents() {
    // Alarms sit at positions 0, 2 and 4, at hours 8, 22 and 3; positions 1 and 3 follow as
    // non-alarms from the same rooms, position 3 with low battery; position 5 has transmitter -1
    // and no name.
    historyStore::addEvents(serial, {
                                        stored(0, "2026-02-01T08:00:00", 0, true, "Room 1"),
                                        stored(1, "2026-02-01T08:04:00", 0, false, "Room 1"),
                                        stored(2, "2026-02-01T22:00:00", 2, true, "Room 3"),
                                        stored(3, "2026-02-01T22:01:00", 2, false, "Room 3", true),
                                        stored(4, "2026-02-02T03:00:00", 2, true, "Room 3"),
                                        stored(5, "2026-02-02T03:10:00", -1, false, ""),
                                    });
}

// The fake chooser is installed in the initializer, before any export asks for a file name. The
// serial is set and the events stored before the tab is built, then runDue lets the tab's
// scheduled work run before the History tab is chosen, and view is taken only after that.
struct HistorySession : WindowFixture {
    HistorySession() : chooser(FakeFileChooser::install()) {
        screenConnection().serialNumber = serial;
        storeEvents();
        tab = std::make_unique<LogbookTab>([] {});
        tab->resize(1300, 800);
        tab->show();
        clock.runDue();
        tab->views()->setCurrentIndex(1); // History: its events are read when it is looked at
        view = tab->history();
    }
    // Both read the events table's model, which follows the current filters and sort order, so
    // each check sees the rows as shown.
    int rows() const { return view->events()->model()->rowCount(); }
    QString cell(int row, int column) const {
        return view->events()->model()->index(row, column).data().toString();
    }

    FakeFileChooser& chooser;
    std::unique_ptr<LogbookTab> tab;
    HistoryView* view = nullptr;
};

} // namespace

TEST(HistoryView, ShowsEveryStoredEventAndTheFiltersNarrowThemWithTheirCount) {
    HistorySession session;
    HistoryView* view = session.view;
    EXPECT_EQ(session.tab->views()->count(), 3);
    EXPECT_EQ(session.tab->views()->tabText(1), "History");
    ASSERT_EQ(session.rows(), 6);
    EXPECT_EQ(session.cell(0, HistoryTable::timeColumn), "2026-02-01 08:00:00");
    EXPECT_EQ(session.cell(2, HistoryTable::numberColumn), "3");
    EXPECT_EQ(session.cell(2, HistoryTable::nameColumn), "Room 3");
    EXPECT_TRUE(session.cell(0, HistoryTable::eventColumn).endsWith(I18Manager::getString("strAlarm")));
    // The count gives the shown rows, then the stored total.
    EXPECT_EQ(view->count()->text(), "6 of 6 events");

    // findData(2) picks the entry whose item data is transmitter 2, Room 3, which leaves positions
    // 2, 3 and 4.
    view->transmitterChoice()->setCurrentIndex(view->transmitterChoice()->findData(2));
    EXPECT_EQ(session.rows(), 3);
    // Among those only positions 2 and 4 are alarms, while the total in the count stays 6.
    view->kindChoice()->setCurrentIndex(1); // alarms
    EXPECT_EQ(session.rows(), 2);
    EXPECT_EQ(view->count()->text(), "2 of 6 events");
    // From 2 February only position 4 is left, as positions 2 and 3 happened on 1 February.
    view->fromDate()->setDate(QDate(2026, 2, 2));
    EXPECT_EQ(session.rows(), 1);
    // Index 0 lifts the transmitter filter; with the from-date still on 2 February, the pager's
    // own events leave only position 5.
    view->transmitterChoice()->setCurrentIndex(0);
    view->kindChoice()->setCurrentIndex(4); // the pager's own events
    EXPECT_EQ(session.rows(), 1);
    view->kindChoice()->setCurrentIndex(0);
    view->fromDate()->setDate(QDate(2026, 2, 1));
    // The other filters are back at their first settings here; the lower-case "room 1" still
    // matches the two "Room 1" events, so the search ignores case.
    view->search()->setText("room 1");
    EXPECT_EQ(session.rows(), 2);
    view->search()->clear();

    // Sorting by name puts Room 3 last, whatever the time.
    view->events()->sortByColumn(HistoryTable::nameColumn, Qt::DescendingOrder);
    // In descending order "Room 3" comes before "Room 1" and before the empty name of position 5,
    // so row 0 holds it.
    EXPECT_EQ(session.cell(0, HistoryTable::nameColumn), "Room 3");
}

TEST(HistoryView, AnswerTimesShowAsATableAndChartsAndAClickOnATransmitterFiltersToIt) {
    HistorySession session;
    HistoryView* view = session.view;
    QAbstractItemModel* answers = view->answers()->model();
    // One row per transmitter that raised alarms: Room 1 and Room 3; the pager's own event at
    // position 5 gets no row.
    ASSERT_EQ(answers->rowCount(), 2);
    const auto answerCell = [&](int row, int column) {
        return answers->index(row, column).data().toString();
    };
    // Room 1: one alarm answered after 4 minutes; Room 3: two alarms, one answered after 1 minute.
    EXPECT_EQ(answerCell(0, 0), "1");
    // Times are written as minutes and seconds: the 08:00 alarm followed by the 08:04 event gives
    // 4:00.
    EXPECT_EQ(answerCell(0, 5), "4:00");
    EXPECT_EQ(answerCell(1, 1), "Room 3");
    EXPECT_EQ(answerCell(1, 2), "2");
    EXPECT_EQ(answerCell(1, 3), "1");
    EXPECT_EQ(answerCell(1, 4), "1");
    // The 22:00 alarm followed by the 22:01 event gives 1:00.
    EXPECT_EQ(answerCell(1, 6), "1:00");

    // Both charts are looked up by object name, so renaming them breaks these lookups.
    auto* hours = view->findChild<QChartView*>("alarmsByHourChart");
    ASSERT_NE(hours, nullptr);
    ASSERT_EQ(hours->chart()->series().size(), 1);
    QBarSet* perHour = static_cast<QBarSeries*>(hours->chart()->series().first())->barSets().first();
    // One bar per hour of the day; each of the three alarms, at 08:00, 22:00 and 03:00, adds one
    // to its hour.
    EXPECT_EQ(perHour->count(), 24);
    EXPECT_EQ(perHour->at(8), 1);
    EXPECT_EQ(perHour->at(22), 1);
    EXPECT_EQ(perHour->at(3), 1);
    auto* times = view->findChild<QChartView*>("answerTimesChart");
    // One bar set per transmitter row, Room 1 first, so Room 1's 4 minutes and Room 3's 1 minute
    // appear in the first and second set.
    const QList<QBarSet*> sets = static_cast<QBarSeries*>(times->chart()->series().first())->barSets();
    ASSERT_EQ(sets.size(), 2);
    EXPECT_EQ(sets[0]->at(0), 4) << "minutes";
    EXPECT_EQ(sets[1]->at(1), 1);

    // Emitting clicked on a cell of Room 3's row sets the transmitter filter to 2, which shows
    // Room 3's three events.
    view->answers()->clicked(answers->index(1, 3));
    EXPECT_EQ(view->transmitterChoice()->currentData().toInt(), 2);
    EXPECT_EQ(session.rows(), 4 - 1);
}

TEST(HistoryView, TheShownEventsAreExportedAsCsvAndAsAPdfReport) {
    HistorySession session;
    // With transmitter 0 chosen only Room 1's two events are shown, and both exports take the
    // shown rows only.
    session.view->transmitterChoice()->setCurrentIndex(session.view->transmitterChoice()->findData(0));
    const QString csv = QDir(settingsFile::programFolderPath()).filePath("shown.csv");
    // The fake chooser answers the save question with this path instead of asking the user.
    session.chooser.saveAnswer = csv;
    session.view->exportCsv();
    // Lines are split on CRLF; SkipEmptyParts drops the empty piece after the final line ending.
    const QStringList lines = QString::fromUtf8(readFileBytes(csv)).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << "the header and Room 1's two events";
    // Each row begins with the time, the transmitter number and the name; transmitter 0 is shown
    // as number 1, just as transmitter 2 shows as 3 in the table.
    EXPECT_TRUE(lines[1].startsWith("2026-02-01 08:00:00,1,Room 1,"));

    const QString pdf = QDir(settingsFile::programFolderPath()).filePath("shown.pdf");
    session.chooser.saveAnswer = pdf;
    session.view->exportPdf();
    // A PDF file begins with the "%PDF" signature.
    EXPECT_TRUE(readFileBytes(pdf).startsWith("%PDF"));
    // Cancelling the file question writes nothing.
    session.chooser.saveAnswer.clear();
    // With an empty answer exportPdf has no path to write to; the test only needs the call to
    // return.
    session.view->exportPdf();
}

// A language switch changes every text of the view at once, the count too; a single event is
// counted in the singular.
TEST(HistoryView, ALanguageSwitchChangesTheCountAndEveryCaptionAtOnce) {
    HistorySession session;
    session.view->transmitterChoice()->setCurrentIndex(session.view->transmitterChoice()->findData(2));
    // Room 3's three events out of six, checked in English before the switch.
    ASSERT_EQ(session.view->count()->text(), "3 of 6 events");
    // Collects the count, every label and button text, the kind choice's current text and the
    // first transmitter entry; empty texts are removed, as they read the same in every language.
    const auto captions = [&session] {
        QStringList texts{session.view->count()->text()};
        for (const QLabel* label : session.view->findChildren<QLabel*>()) {
            texts << label->text();
        }
        for (const QAbstractButton* button : session.view->findChildren<QAbstractButton*>()) {
            texts << button->text();
        }
        texts << session.view->kindChoice()->currentText() << session.view->transmitterChoice()->itemText(0);
        texts.removeAll(QString());
        return texts;
    };
    const QStringList english = captions();

    // The German file is loaded, then refresh on the tab gives the views the chance to apply the
    // new texts.
    I18Manager().readFileContent("DEUTSCH");
    session.tab->refresh();
    EXPECT_EQ(session.view->count()->text(), "3 von 6 Ereignissen");
    for (const QString& text : captions()) {
        // A text counts as still English only if it is unchanged and has three letters in a row,
        // so numbers, times and short marks may stay the same in both languages.
        EXPECT_FALSE(english.contains(text) && text.contains(QRegularExpression("[A-Za-z]{3}")))
            << "still in English: " << text.toStdString();
    }

    // A second serial with a single event; load reads that serial's events into the view, which
    // puts the count in the singular.
    historyStore::addEvents("PG16A500124", {stored(0, "2026-02-01T08:00:00", 0, true, "Room 1")});
    session.view->load("PG16A500124");
    EXPECT_EQ(session.view->count()->text(), "1 von 1 Ereignis");
}

// The suggested file names: the serial number without its padding, a word in the user's
// language, no doubled or outer separators.
TEST(HistoryView, TheSuggestedNameHasNoDoubledSeparatorsAndIsInTheUsersLanguage) {
    HistorySession session;
    // The trailing spaces are added after the session is built, so the suggested name has to trim
    // them itself.
    screenConnection().serialNumber = "PG16A7001  ";
    session.view->exportPdf();
    // The name is built in the fixture's documents folder from the trimmed serial, a hyphen, the
    // translated word and the extension.
    EXPECT_EQ(session.chooser.suggestedName, session.documents.path() + "/PG16A7001-history.pdf");
    I18Manager().readFileContent("DEUTSCH");
    session.view->exportCsv();
    // With German loaded the word becomes "Verlauf" while the serial part is unchanged.
    EXPECT_EQ(session.chooser.suggestedName, session.documents.path() + "/PG16A7001-Verlauf.csv");

    const struct {
        const char* name;
        const char* suggested;
    } cases[] = {
        {"PG16A7001  -history", "PG16A7001-history.pdf"},
        {"-history", "history.pdf"},
        {"A__B--C_-D", "A_B-C-D.pdf"},
        {"Care Home \u2014 East", "Care_Home_East.pdf"},
        {"  ", "vexo.pdf"},
    };
    // Traced: "PG16A7001  -history" loses the spaces before the hyphen, a leading hyphen is
    // dropped, "__" and "--" shrink to one, the mixed "_-" becomes "-", the spaces and dash in
    // "Care Home — East" become single underscores, and an all-blank name falls back to "vexo".
    for (const auto& [name, suggested] : cases) {
        EXPECT_EQ(suggestedSaveName(QString::fromUtf8(name), "pdf"),
                  session.documents.path() + "/" + suggested)
            << name;
    }
}

// 100,000 stored events: a filter change, with the answer times, stays under 100 ms of
// processor time.
TEST(HistoryView, AFilterChangeOverAHundredThousandEventsTakesUnderATenthOfASecond) {
    // Each event has position k mod 1000, one of 40 transmitters and alternates alarm and
    // non-alarm; times are 420 s apart, so they come in order and no two share a time.
    fixture::loadEnglish();
    std::vector<HistoryEvent> events;
    for (int k = 0; k < 100000; ++k) {
        HistoryEvent event = stored(k % 1000, "", k % 40, k % 2 == 0, "");
        event.occurred = QDateTime(QDate(2025, 1, 1), QTime(0, 0)).addSecs(k * 420LL).toString(Qt::ISODate);
        event.name = QString("Room %1").arg(k % 40 + 1);
        events.push_back(event);
    }
    // The table is timed without any widget, so only filtering and the answer times are measured.
    HistoryTable table;
    table.setEvents(std::move(events));
    HistoryFilter filter;
    // Each change builds on the filter left by the one before: transmitter 7, then alarms only as
    // well, then the text too, and the last one resets everything with a fresh filter.
    for (const auto& change : std::vector<std::function<void(HistoryFilter&)>>{
             [](HistoryFilter& f) { f.transmitter = 7; }, [](HistoryFilter& f) { f.kinds = alarmEvents; },
             [](HistoryFilter& f) { f.text = "room 1"; }, [](HistoryFilter& f) { f = HistoryFilter(); }}) {
        change(filter);
        // std::clock measures processor time, which other work on the machine inflates less than
        // wall time.
        const std::clock_t start = std::clock();
        table.setFilter(filter);
        answerTimes(table.shownInGivenOrder());
        const double ms = 1000.0 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
#ifdef __SANITIZE_ADDRESS__
        EXPECT_LT(ms, 300.0);
#else
        EXPECT_LT(ms, 100.0);
#endif
    }
}

// "This pager now" shows the logbook of the image read, in the language of the moment.
TEST(HistoryView, ThisPagerNowShowsTheImagesLogbookInTheCurrentLanguage) {
    // A bare window fixture, as this test builds its own tab from a pager image rather than from
    // stored events.
    WindowFixture window;
    fixture::loadEnglish();
    QByteArray image = fixture::pagerImage();
    fixture::putLogbook(image, {fixture::logEntry(9, 5, 7, 26, 3, 1, 2, 0x85),
                                fixture::logEntry(9, 6, 0, 26, 3, 1, 2, 0x05),
                                fixture::logEntry(10, 0, 0, 26, 3, 1, 0, 0x0D)});
    // The tab reads its logbook from the screen connection's program data, so the serial, the
    // image, its size and the transmitter count are all set before the tab is built.
    screenConnection().serialNumber = serial;
    screenConnection().programData = image;
    screenConnection().programDataSize = fixture::pagerSize;
    transmitterRecords::pagerTransmitterCount = 16;
    LogbookTab tab([] {});
    tab.resize(1300, 800);
    tab.show();
    window.clock.runDue();
    // A refresh after the first load, so "This pager now" has read the image before its rows are
    // checked.
    tab.refresh();
    QAbstractItemModel* now = tab.now()->events()->model();
    ASSERT_EQ(now->rowCount(), 3);
    EXPECT_EQ(now->index(0, HistoryTable::timeColumn).data().toString(), "2026-03-01 09:05:07");
    EXPECT_TRUE(now->index(0, HistoryTable::eventColumn)
                    .data()
                    .toString()
                    .endsWith(I18Manager::getString("strAlarm")));
    ASSERT_EQ(tab.now()->answers()->model()->rowCount(), 1);
    // Minutes and seconds, as in the stored-events tests, for the one transmitter that raised an
    // alarm.
    EXPECT_EQ(tab.now()->answers()->model()->index(0, 5).data().toString(), "0:53");

    I18Manager().readFileContent("DEUTSCH");
    // After German is loaded the test calls initializeData and then refresh; the same model
    // pointer taken earlier then serves the rows in the new language.
    initializeData();
    tab.refresh();
    EXPECT_EQ(tab.views()->tabText(0), "Dieser Pager jetzt");
    EXPECT_TRUE(now->index(0, HistoryTable::eventColumn)
                    .data()
                    .toString()
                    .endsWith(I18Manager::getString("strAlarm")));
    // Row 2 holds the image's third entry, which must start with the power-up text in German.
    EXPECT_TRUE(now->index(2, HistoryTable::eventColumn)
                    .data()
                    .toString()
                    .startsWith(I18Manager::getString("frm_power_up")))
        << now->index(2, HistoryTable::eventColumn).data().toString().toStdString();
}
