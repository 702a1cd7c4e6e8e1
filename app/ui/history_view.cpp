/*
 * Shows one pager's event history: a HistoryTable model behind a sortable table view, filter
 * widgets above it, and an answer-time table with two bar charts below. load reads the store and
 * hands the events to showEvents, which sets the date range and the transmitter list with _filling
 * raised, then applies the filter once. Every filter widget calls applyFilter, which pushes a
 * HistoryFilter into the table. The table's shownChanged signal recomputes the answer times and
 * charts. Every slot body runs inside errorGuard::run.
 */
#include "ui/history_view.h"

#include "core/error_guard.h"
#include "device/logbook_history.h"
#include "model/history_rows.h"
#include "model/history_table.h"
#include "report/history_pdf.h"
#include "store/history_store.h"
#include "ui/app_alert.h"
#include "ui/file_saving.h"
#include "ui/language_text.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QValueAxis>
#include <algorithm>
#include <cmath>

namespace {

// Fixed height of every table row, and the unit for both tables' minimum heights.
constexpr int rowHeight = 24;

// A kind-of-event choice: its language key and the kinds bits stored as the combo item's data. The
// first entry carries 0 with the all-events caption.
struct KindChoice {
    const char* key;
    unsigned kinds;
};
constexpr KindChoice kindChoices[] = {{"txtAllEvents", 0},
                                      {"txtKindAlarm", alarmEvents},
                                      {"txtKindRestore", restoreEvents},
                                      {"txtKindLowBattery", lowBatteryEvents},
                                      {"txtKindPager", pagerEvents}};

// Takes the first ten characters as an ISO date, so a value that begins with yyyy-MM-dd gives that
// day. Any other text gives an invalid QDate.
QDate dateOf(const QString& occurred) {
    return QDate::fromString(occurred.left(10), Qt::ISODate);
}

// An empty placeholder chart with the same margins and legend placement that showBars uses;
// showBars replaces it on first use.
QChartView* chartView(const char* objectName) {
    auto* chart = new QChart;
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setAnimationOptions(QChart::NoAnimation);
    auto* view = new QChartView(chart);
    view->setObjectName(QString::fromLatin1(objectName));
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumHeight(130);
    return view;
}

// Replaces the chart's series with bars of these sets over these categories.
void showBars(QChartView* view, const QString& title, const QStringList& categories,
              const QList<QBarSet*>& sets) {
    // A new chart each time: axes of the last one never linger.
    auto* chart = new QChart;
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setAnimationOptions(QChart::NoAnimation);
    // setChart releases the previous chart without deleting it, so the old chart is deleted here
    // once the view has switched.
    QChart* old = view->chart();
    view->setChart(chart);
    delete old;
    chart->setTitle(title);
    auto* series = new QBarSeries;
    // Starting at 1 keeps the axis at least 0 to 1 when there are no sets or every value is zero.
    double highest = 1;
    for (QBarSet* set : sets) {
        series->append(set);
        for (int i = 0; i < set->count(); ++i) {
            highest = std::max(highest, set->at(i));
        }
    }
    chart->addSeries(series);
    auto* x = new QBarCategoryAxis;
    x->append(categories);
    // Whole-number steps of 1, 2 or 5 times a power of ten, about four of them.
    double step = 1;
    // Example: highest 37 passes steps 1, 2 and 5 and stops at 10, since 3.7 is not above 5. The
    // axis then runs 0 to 40 with five ticks. The '2' test turns 2 into 5 and 20 into 50; every
    // other step doubles.
    while (highest / step > 5) {
        step *= (QString::number(step).startsWith('2') ? 2.5 : 2);
    }
    auto* y = new QValueAxis;
    const double steps = std::ceil(highest / step);
    y->setRange(0, steps * step);
    y->setTickCount(static_cast<int>(steps) + 1);
    y->setLabelFormat(QStringLiteral("%.0f"));
    QFont small = x->labelsFont();
    small.setPointSizeF(7);
    x->setLabelsFont(small);
    y->setLabelsFont(small);
    x->setTruncateLabels(false);
    y->setTruncateLabels(false);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
    // A single set needs no legend.
    chart->legend()->setVisible(sets.size() > 1);
}

} // namespace

HistoryView::HistoryView(QWidget* parent)
    : QWidget(parent), _table(new HistoryTable(this)), _events(new QTableView), _answers(new QTableView),
      _answerRows(new QStandardItemModel(this)), _hoursChart(chartView("alarmsByHourChart")),
      _timesChart(chartView("answerTimesChart")), _transmitter(new QComboBox), _kind(new QComboBox),
      _from(new QDateEdit), _to(new QDateEdit), _search(new QLineEdit), _count(new QLabel),
      _fromLabel(new QLabel), _toLabel(new QLabel), _answersTitle(new QLabel), _csvButton(new QPushButton),
      _pdfButton(new QPushButton) {
    setObjectName(QStringLiteral("historyView"));
    _transmitter->setObjectName(QStringLiteral("historyTransmitter"));
    _kind->setObjectName(QStringLiteral("historyKind"));
    _from->setObjectName(QStringLiteral("historyFrom"));
    _to->setObjectName(QStringLiteral("historyTo"));
    _search->setObjectName(QStringLiteral("historySearch"));
    _count->setObjectName(QStringLiteral("historyCount"));
    _events->setObjectName(QStringLiteral("historyEvents"));
    _answers->setObjectName(QStringLiteral("answerTimesTable"));
    _csvButton->setObjectName(QStringLiteral("historyCsv"));
    _pdfButton->setObjectName(QStringLiteral("historyPdf"));
    for (QDateEdit* edit : {_from, _to}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    _search->setClearButtonEnabled(true);
    _transmitter->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    _kind->setSizeAdjustPolicy(QComboBox::AdjustToContents);

    for (QTableView* view : {_events, _answers}) {
        view->verticalHeader()->hide();
        view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view->verticalHeader()->setDefaultSectionSize(rowHeight);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setWordWrap(false);
        view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        view->setStyleSheet(QStringLiteral(
            "QTableView { background: white; gridline-color: #c8d0d8; border: 1px solid #c8d0d8; }"
            "QHeaderView::section { background: #eef3f8; border: none; border-right: 1px solid #c8d0d8;"
            "  border-bottom: 1px solid #c8d0d8; padding: 3px; font-weight: 600; }"));
    }
    _events->setModel(_table);
    _events->setSortingEnabled(true);
    // Events start in ascending time order.
    _events->sortByColumn(HistoryTable::timeColumn, Qt::AscendingOrder);
    _events->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Columns fit their texts as far as the lines in view show them; the event takes the rest.
    _events->horizontalHeader()->setResizeContentsPrecision(0);
    _events->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    _events->horizontalHeader()->setSectionResizeMode(HistoryTable::eventColumn, QHeaderView::Stretch);
    _answers->setModel(_answerRows);
    _answers->setSelectionBehavior(QAbstractItemView::SelectRows);
    _answers->setSelectionMode(QAbstractItemView::SingleSelection);
    _answers->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    _answers->horizontalHeader()->setStretchLastSection(true);

    auto* choices = new QHBoxLayout;
    choices->addWidget(_transmitter);
    choices->addWidget(_kind);
    choices->addWidget(_fromLabel);
    choices->addWidget(_from);
    choices->addWidget(_toLabel);
    choices->addWidget(_to);
    choices->addStretch(1);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(_search, 1);
    searchRow->addWidget(_count);
    searchRow->addWidget(_csvButton);
    searchRow->addWidget(_pdfButton);
    auto* filters = new QVBoxLayout;
    filters->addLayout(choices);
    filters->addLayout(searchRow);

    auto* answerPane = new QWidget;
    auto* answerLayout = new QVBoxLayout(answerPane);
    answerLayout->setContentsMargins(0, 0, 0, 0);
    answerLayout->addWidget(_answersTitle);
    answerLayout->addWidget(_answers, 2);
    auto* charts = new QHBoxLayout;
    charts->addWidget(_hoursChart);
    charts->addWidget(_timesChart);
    answerLayout->addLayout(charts, 3);

    auto* split = new QSplitter(Qt::Vertical);
    split->addWidget(_events);
    split->addWidget(answerPane);
    // At first the events get three fifths of the height and the answer pane two fifths. Neither
    // pane can be collapsed, and the minimum heights keep four event rows and three answer rows
    // visible.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    split->setChildrenCollapsible(false);
    _answers->setMinimumHeight(3 * rowHeight);
    _events->setMinimumHeight(4 * rowHeight);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(filters);
    layout->addWidget(split, 1);

    // Every filter widget runs the same guarded applyFilter, which returns at once while _filling
    // is set.
    const auto guarded = [this] { errorGuard::run([this] { applyFilter(); }); };
    connect(_transmitter, qOverload<int>(&QComboBox::currentIndexChanged), this, guarded);
    connect(_kind, qOverload<int>(&QComboBox::currentIndexChanged), this, guarded);
    connect(_from, &QDateEdit::dateChanged, this, guarded);
    connect(_to, &QDateEdit::dateChanged, this, guarded);
    connect(_search, &QLineEdit::textChanged, this, guarded);
    // Answer times follow the shown rows, so they are recomputed whenever the table's shown set
    // changes, not only after applyFilter.
    connect(_table, &HistoryTable::shownChanged, this,
            [this] { errorGuard::run([this] { showAnswers(); }); });
    connect(_answers, &QTableView::clicked, this, [this](const QModelIndex& index) {
        errorGuard::run([this, index] { answerClicked(index.row()); });
    });
    connect(_csvButton, &QPushButton::clicked, this, [this] { errorGuard::run([this] { exportCsv(); }); });
    connect(_pdfButton, &QPushButton::clicked, this, [this] { errorGuard::run([this] { exportPdf(); }); });
    // Fills the kind choices and all captions. With no events yet, the transmitter combo gets just
    // its all-transmitters item.
    retranslate();
}

void HistoryView::load(const QString& serialNumber) {
    _serial = serialNumber.trimmed();
    std::vector<HistoryEvent> events;
    // Reads the events first. If the pager's old log file has not yet been taken into the store,
    // takes it, naming the transmitters already known from the stored events, and reads again so
    // those events appear.
    try {
        events = historyStore::events(_serial);
        if (!historyStore::logFileTaken(_serial)) {
            logbookHistory::takeLogFileOnce(_serial, logbookHistory::knownNames(events));
            events = historyStore::events(_serial);
        }
    } catch (const historyStore::StoreError& error) {
        showAppAlert(languageText("txtHistoryNotWritten") + "\n" + QString::fromUtf8(error.what()));
    }
    showEvents(serialNumber, std::move(events));
}

void HistoryView::showEvents(const QString& serialNumber, std::vector<HistoryEvent> events) {
    _serial = serialNumber.trimmed();
    // _filling stops the date and transmitter changes below from filtering the table one by one;
    // applyFilter runs once at the end.
    _filling = true;
    QDate first;
    QDate last;
    // first and last become the earliest and latest parseable days; events without one leave them
    // untouched.
    for (const HistoryEvent& event : events) {
        const QDate day = dateOf(event.occurred);
        if (day.isValid()) {
            first = first.isValid() ? std::min(first, day) : day;
            last = last.isValid() ? std::max(last, day) : day;
        }
    }
    const QDate today = QDate::currentDate();
    for (QDateEdit* edit : {_from, _to}) {
        edit->setDateRange(QDate(2000, 1, 1), QDate(2099, 12, 31));
    }
    // With no dated events both ends fall back to today, so From and To equal the bounds and no
    // date limit applies.
    _firstDay = first.isValid() ? first : today;
    _lastDay = last.isValid() ? last : today;
    _from->setDate(first.isValid() ? first : today);
    _to->setDate(last.isValid() ? last : today);
    _table->setEvents(std::move(events));
    fillTransmitters();
    _filling = false;
    applyFilter();
    // Called directly as well, so the answer times match the new events whether or not the table
    // signals a change.
    showAnswers();
}

void HistoryView::fillTransmitters() {
    // The current choice survives the refill as a transmitter number, with -1 for all. An empty
    // combo has no data and counts as all.
    const int chosen = _transmitter->currentData().isValid() ? _transmitter->currentData().toInt() : -1;
    // std::map keeps one entry per transmitter, sorted by number.
    std::map<int, QString> names;
    for (const HistoryEvent& event : _table->events()) {
        if (event.fromTransmitter()) {
            // A later non-empty name replaces an earlier one; an empty name keeps what was there.
            names[event.transmitter] = event.name.isEmpty() ? names[event.transmitter] : event.name;
        }
    }
    // Clearing and adding items changes the current index. Raising _filling keeps those changes
    // from filtering, and the earlier flag is restored because showEvents may already have raised
    // it.
    const bool wasFilling = _filling;
    _filling = true;
    _transmitter->clear();
    _transmitter->addItem(languageText("txtAllTransmitters"), -1);
    for (const auto& [number, name] : names) {
        // Shown one-based, stored zero-based: transmitter 0 appears as 1.
        _transmitter->addItem(QString("%1  %2").arg(number + 1).arg(name), number);
    }
    // A transmitter no longer present makes findData return -1, so the choice falls back to all
    // (index 0).
    _transmitter->setCurrentIndex(std::max(0, _transmitter->findData(chosen)));
    _filling = wasFilling;
}

void HistoryView::retranslate() {
    const bool wasFilling = _filling;
    _filling = true;
    // On the constructor's call the combo is still empty and currentIndex is -1, so the first
    // choice is taken.
    const int kind = std::max(0, _kind->currentIndex());
    _kind->clear();
    for (const KindChoice& choice : kindChoices) {
        _kind->addItem(languageText(choice.key), choice.kinds);
    }
    _kind->setCurrentIndex(kind);
    // The first call finds no items and adds the all item; later calls only retitle it, which
    // keeps the transmitters listed.
    if (_transmitter->count() > 0) {
        _transmitter->setItemText(0, languageText("txtAllTransmitters"));
    } else {
        _transmitter->addItem(languageText("txtAllTransmitters"), -1);
    }
    _filling = wasFilling;
    _fromLabel->setText(languageText("txtFrom"));
    _toLabel->setText(languageText("txtTo"));
    _search->setPlaceholderText(languageText("txtSearch"));
    _csvButton->setText(languageText("txtExportCsv"));
    _pdfButton->setText(languageText("txtExportPdf"));
    _answersTitle->setText("<b>" + languageText("txtAnswerTimes") + "</b>");
    // Event texts and headers follow the language.
    std::vector<HistoryEvent> events = _table->events();
    _table->setEvents(std::move(events));
    showCount();
    showAnswers();
}

void HistoryView::applyFilter() {
    if (_filling) {
        return;
    }
    HistoryFilter filter;
    // An empty combo has no data and gives -1, the all-transmitters value.
    filter.transmitter = _transmitter->currentData().isValid() ? _transmitter->currentData().toInt() : -1;
    // The all-events choice gives 0.
    filter.kinds = _kind->currentData().toUInt();
    // The whole range of the events is no limit: events of unknown time show too.
    filter.from = _from->date() > _firstDay ? _from->date() : QDate();
    // Example: with events from the 3rd to the 20th and From moved to the 5th, the lower limit is
    // the 5th and there is no upper limit, since To still equals the last day.
    filter.to = _to->date() < _lastDay ? _to->date() : QDate();
    filter.text = _search->text().trimmed();
    _table->setFilter(filter);
    showCount();
}

void HistoryView::showCount() {
    const auto total = static_cast<qint64>(_table->events().size());
    // countedText picks the wording by the total. Its first placeholder takes the shown count and
    // the second the total.
    _count->setText(countedText("txtEventsShownOf", total).arg(_table->shownCount()).arg(total));
}

void HistoryView::showAnswers() {
    // Every event may answer a shown alarm (a restore after the shown period's end, one the
    // filter hides); only the shown ones count.
    const std::vector<const HistoryEvent*> shown = _table->shownInGivenOrder(); // in address order
    // These are pointers into the table's own events, so they compare equal to those in shown.
    // binary_search needs shown sorted by address, which shownInGivenOrder supplies.
    std::vector<const HistoryEvent*> all;
    all.reserve(_table->events().size());
    for (const HistoryEvent& event : _table->events()) {
        all.push_back(&event);
    }
    // answerTimes sees every event but counts as shown only those the predicate finds.
    _times = ::answerTimes(all, [&shown](const HistoryEvent& event) {
        return std::binary_search(shown.begin(), shown.end(), &event);
    });
    const QStringList headers{languageText("frm_number"),       languageText("frm_name2"),
                              languageText("txtAlarms"),        languageText("txtAnswered"),
                              languageText("txtUnanswered"),    languageText("txtMedianAnswer"),
                              languageText("txtLongestAnswer"), languageText("strLowBat")};
    // clear also drops the header labels, so they are set again right after it.
    _answerRows->clear();
    _answerRows->setHorizontalHeaderLabels(headers);
    QBarSet* medians = new QBarSet(languageText("txtMedianAnswer"));
    QBarSet* longest = new QBarSet(languageText("txtLongestAnswer"));
    QStringList numbers;
    for (const TransmitterAnswers& row : _times.transmitters) {
        // The longest time becomes an optional double so that durationText and the bar set both
        // take it.
        const std::optional<double> longestSeconds =
            row.longestSeconds ? std::optional<double>(static_cast<double>(*row.longestSeconds))
                               : std::nullopt;
        QList<QStandardItem*> cells;
        for (const QString& cell :
             {QString::number(row.number), row.name, QString::number(row.alarms),
              QString::number(row.answered), QString::number(row.unanswered), durationText(row.medianSeconds),
              durationText(longestSeconds), QString::number(row.lowBattery)}) {
            cells << new QStandardItem(cell);
        }
        // Stores the zero-based number, the form used as transmitter combo data, for
        // answerClicked; the cell itself shows row.number.
        cells.first()->setData(row.number - 1, Qt::UserRole);
        _answerRows->appendRow(cells);
        numbers << QString::number(row.number);
        // Bars are in minutes; a transmitter without a value gets a zero bar.
        medians->append(row.medianSeconds.value_or(0) / 60.0);
        longest->append(longestSeconds.value_or(0) / 60.0);
    }
    QBarSet* alarms = new QBarSet(languageText("txtAlarms"));
    QStringList hours;
    for (int hour = 0; hour < 24; ++hour) {
        // Every third hour is named, so the names fit narrow charts; the others stay distinct.
        hours << (hour % 3 == 0 ? QString::number(hour) : QString(hour, QChar(0x200B)));
        alarms->append(_times.alarmsByHour[static_cast<size_t>(hour)]);
    }
    showBars(_hoursChart, languageText("txtAlarmsByHour"), hours, {alarms});
    showBars(_timesChart, languageText("txtAnswerTimesChart") + " (min)", numbers, {medians, longest});
}

void HistoryView::answerClicked(int row) {
    // A click on any cell uses its row's first item. A row outside the model gives null, and
    // nothing changes.
    const QStandardItem* first = _answerRows->item(row, 0);
    if (first == nullptr) {
        return;
    }
    // Setting the transmitter combo runs applyFilter through its index signal. A number not in the
    // combo leaves the choice as it is.
    const int index = _transmitter->findData(first->data(Qt::UserRole).toInt());
    if (index >= 0) {
        _transmitter->setCurrentIndex(index);
    }
}

void HistoryView::exportCsv() {
    const QString path =
        chooseSavePath("txtExportCsv", languageText("txtHistoryFileName"), QStringLiteral("csv"));
    // An empty path means no file was chosen. Only the shown events are written, and the saved
    // alert appears only when writing succeeded.
    if (!path.isEmpty() && writeChosenFile(path, historyCsv(_table->shownEvents()))) {
        showAppAlert(languageText("txtHistorySaved").arg(path));
    }
}

void HistoryView::exportPdf() {
    const QString path =
        chooseSavePath("txtExportPdf", languageText("txtHistoryFileName"), QStringLiteral("pdf"));
    if (path.isEmpty()) {
        return;
    }
    HistoryReport report;
    report.serial = _serial;
    try {
        report.pagerName = historyStore::pagerName(_serial);
    } catch (const historyStore::StoreError&) {
        // the report names the serial number only
    }
    // A period line appears only when a date limit applies; it shows the two edit boxes' dates.
    if (_table->filter().from.isValid() || _table->filter().to.isValid()) {
        report.period = _from->date().toString(Qt::ISODate) + " – " + _to->date().toString(Qt::ISODate);
    }
    // _times is the summary from the last showAnswers, so it covers the shown events.
    report.times = _times;
    report.events = _table->shownEvents();
    if (writeChosenFile(path, historyReportPdf(report))) {
        showAppAlert(languageText("txtHistorySaved").arg(path));
    }
}
