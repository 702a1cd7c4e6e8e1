// Times the pager history with 100,000 stored events: storing them, reading them back, filling
// the history table, each kind of filter change (the figure to keep under 100 ms) and the answer
// times; and the search of a full logbook that moved on (under 20 ms). Uses a temporary documents folder;
// prints one line per figure.
#include "i18n/i18n_manager.h"
#include "image/logbook.h"
#include "model/choice_maps.h"
#include "model/history_table.h"
#include "store/answer_times.h"
#include "store/history_store.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <functional>

namespace {

constexpr int eventCount = 100000;

std::vector<HistoryEvent> madeEvents() {
    std::vector<HistoryEvent> events;
    events.reserve(eventCount);
    for (int k = 0; k < eventCount; ++k) {
        HistoryEvent event;
        const int minute = k * 7; // about five weeks of a busy home
        event.raw = QByteArray(8, '\0');
        event.raw[0] = static_cast<char>(k & 0xFF);
        event.raw[1] = static_cast<char>((k >> 8) & 0xFF);
        event.raw[2] = static_cast<char>((k >> 16) & 0xFF);
        event.position = k % 1000;
        event.identity = QByteArray::number(k) + event.raw;
        event.occurred =
            QDateTime(QDate(2025, 1, 1), QTime(0, 0)).addSecs(minute * 60LL).toString(Qt::ISODate);
        event.transmitter = k % 40;
        event.name = QString("Room %1").arg(k % 40 + 1);
        event.code = k % 9;
        event.alarm = (k / 40) % 2 == 0;
        event.lowBattery = k % 97 == 0;
        events.push_back(event);
    }
    return events;
}

double timed(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QTemporaryDir documents;
    qputenv("VEXO_DOCUMENTS_DIR", documents.path().toUtf8());
    I18Manager().readFileContent("English");
    initializeData();
    QTextStream out(stdout);
    const auto print = [&out](const char* what, double ms) {
        out << QString("%1 %2 ms\n").arg(QString::fromLatin1(what), -44).arg(ms, 8, 'f', 1);
    };

    const std::vector<HistoryEvent> events = madeEvents();
    print("store 100,000 events (one transaction)",
          timed([&] { historyStore::addEvents("PG28BENCH", events); }));
    print("store them again (none added)", timed([&] { historyStore::addEvents("PG28BENCH", events); }));
    std::vector<HistoryEvent> stored;
    print("read them back", timed([&] { stored = historyStore::events("PG28BENCH"); }));
    HistoryTable table;
    print("fill the table (texts in English)", timed([&] { table.setEvents(stored); }));

    struct Change {
        const char* what;
        std::function<void(HistoryFilter&)> apply;
    };
    const Change changes[] = {
        {"filter: one transmitter", [](HistoryFilter& f) { f.transmitter = 7; }},
        {"filter: alarms only", [](HistoryFilter& f) { f.kinds = alarmEvents; }},
        {"filter: one week",
         [](HistoryFilter& f) {
             f.from = QDate(2025, 1, 8);
             f.to = QDate(2025, 1, 14);
         }},
        {"filter: free text \"room 1\"", [](HistoryFilter& f) { f.text = "room 1"; }},
        {"filter: free text matching nothing", [](HistoryFilter& f) { f.text = "xyzzy"; }},
        {"filter: cleared", [](HistoryFilter& f) { f = HistoryFilter(); }},
    };
    double slowest = 0;
    HistoryFilter filter;
    for (const Change& change : changes) {
        change.apply(filter);
        const double ms = timed([&] {
            table.setFilter(filter);
            answerTimes(table.shownInGivenOrder());
        });
        slowest = std::max(slowest, ms);
        print(change.what, ms);
    }
    print("sort by name", timed([&] { table.sort(HistoryTable::nameColumn, Qt::AscendingOrder); }));
    print("slowest filter change with answer times", slowest);

    // A full logbook read again after it moved on: the search for where the kept entries went,
    // on the worst input (every entry equal but the last) and on a plain shift by one.
    const auto logbookOf = [](int first, bool equal) {
        RawLogbook logbook;
        logbook.count = logbook::mostLines;
        for (int k = 0; k < logbook::mostLines; ++k) {
            const int n = equal && k + 1 < logbook::mostLines ? 0 : first + k;
            logbook.entries.push_back({k, QByteArray::number(n).rightJustified(logbook::entrySize, '0')});
        }
        return logbook;
    };
    double overlap = 0;
    for (const bool equal : {false, true}) {
        const RawLogbook before = logbookOf(0, equal);
        const RawLogbook after = logbookOf(1, equal);
        overlap = std::max(overlap, timed([&] {
                               if (newEntries(before, after).size() != 1) {
                                   std::fprintf(stderr, "logbook overlap search: wrong result\n");
                               }
                           }));
    }
    print("logbook overlap search, 1000 entries", overlap);
    return slowest < 100 && overlap < 20 ? 0 : 1;
}
