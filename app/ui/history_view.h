#pragma once

#include "store/answer_times.h"
#include "store/history_event.h"

#include <QDate>
#include <QWidget>
#include <vector>

class HistoryTable;
class QChartView;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QStandardItemModel;
class QTableView;

// A pager's kept history: the filter row (transmitter, kind of event, dates, free text), the
// count shown, the sortable events, the answer times per transmitter as a table and two charts
// (alarms per hour of day; median and longest answer time per transmitter), and the exports of
// the shown events (CSV, PDF report). A click on a transmitter's answer row filters the events
// to it. UI thread.
class HistoryView : public QWidget {
    Q_OBJECT
public:
    explicit HistoryView(QWidget* parent = nullptr);

    // Reads the pager's events from the history store (taking its old log file over the first
    // time); an alert when the store cannot be read.
    void load(const QString& serialNumber);
    // Shows these events of the pager (its logbook as read now, say).
    void showEvents(const QString& serialNumber, std::vector<HistoryEvent> events);
    // Language texts anew.
    void retranslate();

    HistoryTable* table() const { return _table; }
    QTableView* events() const { return _events; }
    QTableView* answers() const { return _answers; }
    QComboBox* transmitterChoice() const { return _transmitter; }
    QComboBox* kindChoice() const { return _kind; }
    QLineEdit* search() const { return _search; }
    QDateEdit* fromDate() const { return _from; }
    QLabel* count() const { return _count; }
    const AnswerTimes& answerTimes() const { return _times; }

    void exportCsv();
    void exportPdf();

private:
    void fillTransmitters();
    void applyFilter();
    void showCount();
    void showAnswers();
    void answerClicked(int row);

    QString _serial;
    HistoryTable* _table;
    QTableView* _events;
    QTableView* _answers;
    QStandardItemModel* _answerRows;
    QChartView* _hoursChart;
    QChartView* _timesChart;
    QComboBox* _transmitter;
    QComboBox* _kind;
    QDateEdit* _from;
    QDateEdit* _to;
    QLineEdit* _search;
    QLabel* _count;
    QLabel* _fromLabel;
    QLabel* _toLabel;
    QLabel* _answersTitle;
    class QPushButton* _csvButton;
    class QPushButton* _pdfButton;
    AnswerTimes _times;
    QDate _firstDay; // of the events loaded
    QDate _lastDay;
    bool _filling = false;
};
