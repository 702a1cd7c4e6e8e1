#pragma once

#include <QFrame>
#include <vector>

struct EditorKind;
class TabRowRec;
class QLabel;
class QLineEdit;
class QPushButton;

// The card of one shown row on the transmitters tab: number, name, wireless ID, learn button,
// a read-only summary and a round button that opens the transmitter dialog. Its fields are
// bound to the row's text holders, so they follow every change of the row. In the narrow
// layout every element takes the full width.
class TransmitterBox : public QFrame {
    Q_OBJECT
public:
    TransmitterBox(TabRowRec& row, const EditorKind& kind, bool narrow, QWidget* parent = nullptr);

    // Re-reads what is not bound: language texts, whether the ID takes typing, low battery.
    void refresh();

    TabRowRec& row() const { return _row; }

private:
    struct SummaryLine {
        QLabel* caption;
        const char* key; // language key; nullptr: the literal "Zone:"
    };

    QWidget* summary(const EditorKind& kind);

    TabRowRec& _row;
    QLabel* _number;
    QLabel* _battery;
    QLineEdit* _name;
    QLineEdit* _wiId;
    QPushButton* _learn;
    std::vector<SummaryLine> _summaryLines;
};
