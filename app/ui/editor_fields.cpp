/*
 * Builds the editor's field widgets and their validators. The factories return new widgets without
 * a parent, bound by Qt connections to TextController or ChoiceList objects, so each widget
 * follows its holder until it is destroyed. Each validator is parented to the object passed in. A
 * name field combines a UTF-8 byte-limit validator with a minimum width computed from the same
 * limit.
 */
#include "ui/editor_fields.h"

#include "model/tab_row.h"
#include "ui/page_header.h"
#include "ui/text_binding.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr int nameFieldMargins = 8; // pixels: the line edit's own text margins and the cursor

// Refuses a text whose UTF-8 form would not fit the device's bytes: typing stops at the limit,
// a character that does not fit whole is not taken, and nothing typed is cut off when stored.
class Utf8BytesValidator : public QValidator {
public:
    Utf8BytesValidator(int maxBytes, QObject* parent) : QValidator(parent), _maxBytes(maxBytes) {}
    // The whole text is encoded on every edit: with 8 bytes allowed and 7 used, typing 'é' (two
    // bytes) makes 9, and the character is refused.
    State validate(QString& input, int&) const override {
        return input.toUtf8().size() <= _maxBytes ? Acceptable : Invalid;
    }

private:
    int _maxBytes;
};

// Accepts digits whose value stays within 0..highest.
class BoundedDigitsValidator : public QValidator {
public:
    BoundedDigitsValidator(int highest, QObject* parent) : QValidator(parent), _highest(highest) {}

    State validate(QString& input, int&) const override {
        // An empty text is acceptable, so the field can be cleared before a new value is typed.
        if (input.isEmpty()) {
            return Acceptable;
        }
        // Checking each character first refuses "-3" or "+5", which toInt would read as values
        // within the limit.
        for (const QChar c : input) {
            if (c < '0' || c > '9') {
                return Invalid;
            }
        }
        bool ok = false;
        // ok is false when the digits overflow int, as "9999999999" does, so such input is
        // refused.
        const int value = input.toInt(&ok);
        return ok && value <= _highest ? Acceptable : Invalid;
    }

private:
    int _highest;
};

void fillBox(QComboBox* box, const QStringList& entries, const QString& selected) {
    const QSignalBlocker block(box);
    box->clear();
    box->addItems(entries);
    box->setCurrentIndex(static_cast<int>(entries.indexOf(selected)));
}

} // namespace

QComboBox* choiceBox(ChoiceList& list, const QString& selected,
                     const std::function<void(const QString&)>& onChosen) {
    auto* box = new QComboBox;
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(8);
    fillBox(box, list.entries(), selected);
    // A refill keeps the user's choice, or selects the row's value once the list holds it.
    QObject::connect(&list, &ChoiceList::changed, box, [box, &list, selected] {
        // If the row's value "B" was missing from the list {A}, the box stays at index -1 until a
        // refill to {A, B} selects B; a picked entry is kept instead.
        fillBox(box, list.entries(), box->currentIndex() >= 0 ? box->currentText() : selected);
    });
    // activated is emitted only for a user's choice, not for the setCurrentIndex of a refill, so
    // onChosen hears only picks.
    QObject::connect(box, &QComboBox::activated, box, [box, onChosen](int) { onChosen(box->currentText()); });
    return box;
}

QLineEdit* boundField(TextController& controller) {
    auto* field = new QLineEdit;
    bindLineEdit(field, controller);
    return field;
}

QLineEdit* boundNameField(TextController& controller, int maxBytes) {
    auto* field = new QLineEdit;
    // Parented to the field, the validator is deleted together with it.
    field->setValidator(utf8BytesValidator(maxBytes, field));
    bindNameEdit(field, controller);
    // As wide as a name of maxBytes characters of ordinary width ('n'), frame and margins around.
    const int frame = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    // Example: maxBytes 16 gives the advance of sixteen 'n's, plus the frame width on both sides,
    // plus 8 pixels.
    field->setMinimumWidth(field->fontMetrics().horizontalAdvance(QString(maxBytes, QLatin1Char('n'))) +
                           2 * frame + nameFieldMargins);
    return field;
}

QValidator* utf8BytesValidator(int maxBytes, QObject* parent) {
    return new Utf8BytesValidator(maxBytes, parent);
}

QValidator* digitsValidator(int highest, QObject* parent) {
    return new BoundedDigitsValidator(highest, parent);
}

QValidator* wirelessIdValidator(QObject* parent) {
    // The validator accepts only a whole-text match: zero to six hex digits, so an empty field is
    // acceptable.
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Fa-f]{0,6}")), parent);
}

QWidget* labelled(const QString& caption, QWidget* field) {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* label = new QLabel(caption);
    label->setWordWrap(true);
    layout->addWidget(label);
    layout->addWidget(field);
    return box;
}

QLabel* lowBatteryMark(int height) {
    QPixmap picture = resourcePicture(QStringLiteral("images/low_battery.png"));
    auto* mark = new QLabel;
    mark->setObjectName(QStringLiteral("lowBatteryMark"));
    // A picture that fails to load leaves an empty label, so the caller still gets a widget to lay
    // out.
    if (!picture.isNull()) {
        picture = picture.scaledToHeight(height, Qt::SmoothTransformation);
        QPainter painter(&picture);
        // SourceIn keeps the picture's alpha and replaces its colours with the fill, so the icon's
        // shape becomes solid red.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(picture.rect(), QColor(0xd3, 0x2f, 0x2f));
        painter.end();
        mark->setPixmap(picture);
    }
    return mark;
}

QLabel* boundLabel(TextController& controller) {
    auto* label = new QLabel(controller.text());
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QObject::connect(&controller, &TextController::textChanged, label, &QLabel::setText);
    return label;
}

QPushButton* learnButton(TextController& caption) {
    auto* button = new QPushButton(caption.text());
    button->setObjectName(QStringLiteral("learnButton"));
    button->setCursor(Qt::PointingHandCursor);
    QObject::connect(&caption, &TextController::textChanged, button, &QPushButton::setText);
    return button;
}
