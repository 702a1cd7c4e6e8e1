/*
 * Builds the card for one transmitter row. The constructor creates fields bound to the row's text
 * holders for name, wireless ID and learn button, lays them out either in one column or in a
 * two-row grid, and adds a summary grid and a round button that opens the transmitter dialog.
 * Bound widgets follow the row on their own. refresh re-reads everything else: language texts,
 * whether the ID field is enabled, the learn button's text and the battery mark. It runs once at
 * construction and again on every edit-mode change. summary stores each caption with its language
 * key in _summaryLines so that refresh can translate it again.
 */
#include "ui/transmitter_box.h"

#include "core/console.h"
#include "i18n/i18n_manager.h"
#include "model/learn_button.h"
#include "model/tab_row.h"
#include "model/transmitter.h"
#include "ui/edit_mode_keys.h"
#include "ui/editor_fields.h"
#include "ui/editor_kinds.h"
#include "ui/transmitter_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Diameter of the round dialog button. The border radius is half of it, 16 px, which turns the
// square into a circle. The icon is 10 px smaller, leaving 5 px on each side.
constexpr int roundButtonSize = 32;
// Height passed to lowBatteryMark for the card's mark. The dialog draws its mark at 24.
constexpr int batteryHeight = 16;

// White lines of a note sheet on the round button.
QIcon notesIcon() {
    QPixmap picture(40, 40);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    // Lines at y 12, 20 and 28 on the 40 px canvas. The last line stops at x 22 instead of 30.
    for (int y : {12, 20, 28}) {
        painter.drawLine(10, y, y == 28 ? 22 : 30, y);
    }
    return QIcon(picture);
}

QToolButton* roundDialogButton() {
    auto* button = new QToolButton;
    button->setObjectName(QStringLiteral("openDialogButton"));
    button->setIcon(notesIcon());
    button->setIconSize(QSize(roundButtonSize - 10, roundButtonSize - 10));
    button->setFixedSize(roundButtonSize, roundButtonSize);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QToolButton { background: #1976d2; border: none; border-radius: %1px; }"
                       "QToolButton:hover { background: #1565c0; }")
            .arg(roundButtonSize / 2));
    return button;
}

} // namespace

// The number label shows index + 1, so index 0 reads "1. ". The name field is bound with a limit
// of transmitterNameBytes.
TransmitterBox::TransmitterBox(TabRowRec& row, const EditorKind& kind, bool narrow, QWidget* parent)
    : QFrame(parent), _row(row), _number(new QLabel(QString("%1. ").arg(row.index + 1))),
      _battery(lowBatteryMark(batteryHeight)),
      _name(boundNameField(row.nameController, transmitterNameBytes)), _wiId(boundField(row.wiIdController)),
      _learn(learnButton(row.learnButtonController)) {
    // Object names carry the one-based number: transmitterBox1 for index 0.
    setObjectName(QStringLiteral("transmitterBox%1").arg(row.index + 1));
    setFrameShape(QFrame::StyledPanel);
    setStyleSheet(QStringLiteral(
        "TransmitterBox { background: white; border: 1px solid #d0d0d0; border-radius: 6px; }"));
    _number->setObjectName(QStringLiteral("rowNumber"));
    QFont bold = _number->font();
    bold.setBold(true);
    _number->setFont(bold);
    _name->setObjectName(QStringLiteral("nameField"));
    _wiId->setObjectName(QStringLiteral("wiIdField"));
    _wiId->setValidator(wirelessIdValidator(_wiId));

    // The index is copied by value into the lambda. LearnButtonPlace::box marks the press as
    // coming from the card, not from the dialog.
    const int index = row.index;
    connect(_learn, &QPushButton::clicked, this, [index] { pressLearnButton(index, LearnButtonPlace::box); });
    QToolButton* open = roundDialogButton();
    // The dialog gets the one-based number for its title and the top-level window as context.
    // showTransmitterDialog posts the opening to the scheduler, so the dialog appears after this
    // click handler has returned.
    connect(open, &QToolButton::clicked, this, [this] {
        showTransmitterDialog(_row.index + 1, _row, window());
        console::printLine(QString("showTransmitterDialog: %1").arg(_row.extraLines));
    });

    // Groups the number with the battery mark so the mark sits right after it. The stretch keeps
    // both on the left.
    auto* numberAndMark = new QWidget;
    auto* markLayout = new QHBoxLayout(numberAndMark);
    markLayout->setContentsMargins(0, 0, 0, 0);
    markLayout->setSpacing(2);
    markLayout->addWidget(_number);
    markLayout->addWidget(_battery);
    markLayout->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    QWidget* summaryArea = summary(kind);
    // Narrow: number with mark, name, ID and learn button are stacked, each on its own line.
    if (narrow) {
        for (QWidget* element : {numberAndMark, static_cast<QWidget*>(_name), static_cast<QWidget*>(_wiId),
                                 static_cast<QWidget*>(_learn)}) {
            layout->addWidget(element);
        }
    } else {
        // The number and the whole name on the first line, the wireless ID and its button below
        // the name: four boxes side by side leave a name of 20 characters no room beside them.
        auto* firstLines = new QGridLayout;
        firstLines->setHorizontalSpacing(6);
        firstLines->setVerticalSpacing(6);
        // A zero minimum width and an Ignored horizontal policy let the grid squeeze the ID field
        // and the button down to their column widths. Their size hints therefore never widen the
        // card beyond what the name row needs.
        for (QWidget* element : {static_cast<QWidget*>(_wiId), static_cast<QWidget*>(_learn)}) {
            element->setMinimumWidth(0);
            element->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        }
        // Room for the widest number, "128. ". Every card reserves this width, so the name column
        // starts at the same x whatever the row number.
        numberAndMark->setMinimumWidth(_number->fontMetrics().horizontalAdvance(QStringLiteral("128. ")));
        firstLines->addWidget(numberAndMark, 0, 0);
        firstLines->addWidget(_name, 0, 1, 1, 2);
        firstLines->addWidget(_wiId, 1, 1);
        firstLines->addWidget(_learn, 1, 2);
        // Stretches 3 and 4: the ID column gets three sevenths of the spare width and the learn
        // button four sevenths, while the name spans both columns.
        firstLines->setColumnStretch(1, 3);
        firstLines->setColumnStretch(2, 4);
        layout->addLayout(firstLines);
    }
    // The summary takes all spare width. The round button keeps its fixed size in the bottom-right
    // corner.
    auto* lastLine = new QHBoxLayout;
    lastLine->addWidget(summaryArea, 1);
    lastLine->addWidget(open, 0, Qt::AlignBottom | Qt::AlignRight);
    layout->addLayout(lastLine);
    // Connected before the first refresh, so the texts are filled now and again on every edit-mode
    // change.
    connect(&editModeNotifier(), &EditModeNotifier::changed, this, &TransmitterBox::refresh);
    refresh();
}

// Captions are created empty and filled by refresh, so a language change needs no rebuild. Value
// labels are bound to the row's text holders.
QWidget* TransmitterBox::summary(const EditorKind& kind) {
    auto* area = new QWidget;
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(2);
    struct Line {
        const char* key;
        TextController* shown;
        bool receiverOnly;
    };
    // Only the type line appears for every kind. Zone, relay, alarm type and notification appear
    // only when kind.receiverParts is set. The zone line has no language key and gets a fixed
    // caption in refresh.
    const Line lines[] = {{"lbType", &_row.typeController, false},
                          {nullptr, &_row.zoneController, true},
                          {"frm_lbRelayAcoustic", &_row.relayController1, true},
                          {"frm_lbAlarmType", &_row.alarmTypeController1, true},
                          {"frm_lbNotificationTime", &_row.notificationController1, true}};
    for (const Line& line : lines) {
        if (line.receiverOnly && !kind.receiverParts) {
            continue;
        }
        auto* caption = new QLabel;
        QFont bold = caption->font();
        bold.setBold(true);
        caption->setFont(bold);
        QLabel* value = boundLabel(*line.shown);
        // rowCount gives the row after those already filled, so skipped receiver lines leave no
        // gaps between the shown ones.
        const int at = grid->rowCount();
        grid->addWidget(caption, at, 0, Qt::AlignTop);
        grid->addWidget(value, at, 1, Qt::AlignTop);
        _summaryLines.push_back({caption, line.key});
    }
    // Only the value column stretches, so the captions stay as narrow as the widest of them.
    grid->setColumnStretch(1, 1);
    return area;
}

void TransmitterBox::refresh() {
    _name->setPlaceholderText(languageText("lbName"));
    _wiId->setPlaceholderText(languageText("lbWiID"));
    // When wiIdEnabled is false the field stays visible but takes no typing.
    _wiId->setEnabled(_row.wiIdEnabled);
    _learn->setText(_row.learnButtonController.text());
    _battery->setVisible(_row.lowBattery);
    for (const SummaryLine& line : _summaryLines) {
        line.caption->setText(line.key ? languageText(line.key) : QStringLiteral("Zone:"));
    }
}
