/*
 * Supplies the building blocks of settings pages: boxes, headings, explanations, digit and name
 * fields, radio groups, a name-and-save block, and the scroll area holding a page. Translated
 * texts are tied to widgets through two dynamic properties, a language key and a suffix.
 * setTextKey sets them and showKeyedText turns them into text, and retranslate walks a widget tree
 * to apply them all again.
 */
#include "ui/settings_form.h"

#include "core/main_state.h"
#include "i18n/i18n_manager.h"
#include "ui/editor_fields.h"
#include "ui/page_header.h"
#include "ui/text_binding.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QValidator>

namespace {

constexpr const char* textKeyProperty = "textKey";
constexpr const char* textSuffixProperty = "textSuffix";
constexpr int boxMargin = 14;
constexpr int boxSpacing = 6;

void showKeyedText(QWidget* widget) {
    // Widgets that never got a key are left untouched.
    const QVariant key = widget->property(textKeyProperty);
    if (!key.isValid()) {
        return;
    }
    const QString text =
        I18Manager::getString(key.toString()) + widget->property(textSuffixProperty).toString();
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(text);
    } else if (auto* field = qobject_cast<QLineEdit*>(widget)) {
        field->setPlaceholderText(text);
    }
}

} // namespace

void setTextKey(QWidget* widget, const char* key, const QString& suffix) {
    widget->setProperty(textKeyProperty, QString::fromLatin1(key));
    widget->setProperty(textSuffixProperty, suffix);
    showKeyedText(widget);
}

void retranslate(QWidget* root) {
    showKeyedText(root);
    // findChildren searches recursively, so every descendant is reached, not only the direct
    // children.
    for (QWidget* child : root->findChildren<QWidget*>()) {
        showKeyedText(child);
    }
}

void placeScrollingContent(QWidget* page, QWidget* content, const char* objectName) {
    auto* area = new QScrollArea;
    area->setObjectName(QString::fromLatin1(objectName));
    // A resizable widget keeps the content as wide as the view; with the horizontal bar off, the
    // page only scrolls vertically.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The sheet selects the content by its object name, so the content needs one to get the white
    // background.
    area->setStyleSheet(QStringLiteral("QScrollArea, #%1 { background: white; }").arg(content->objectName()));
    area->setWidget(content);
    placeInPageFrame(page, area);
}

QFrame* settingsBox(const char* objectName) {
    auto* box = new QFrame;
    box->setObjectName(QString::fromLatin1(objectName));
    // Scoped by object name, so frames nested inside the box do not take on its border.
    box->setStyleSheet(QStringLiteral("QFrame#%1 { background: white; border: 1px solid #b9c4ce; "
                                      "border-radius: 4px; }")
                           .arg(box->objectName()));
    // The box comes with an empty vertical layout using 14-pixel margins and 6 pixels between
    // lines.
    auto* lines = new QVBoxLayout(box);
    lines->setContentsMargins(boxMargin, boxMargin, boxMargin, boxMargin);
    lines->setSpacing(boxSpacing);
    return box;
}

QLabel* heading(const char* key, const QString& suffix) {
    auto* label = new QLabel;
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setWordWrap(true);
    setTextKey(label, key, suffix);
    return label;
}

QLabel* explanation(const char* key) {
    auto* label = new QLabel;
    label->setWordWrap(true);
    setTextKey(label, key);
    return label;
}

QWidget* emptyLine() {
    auto* line = new QWidget;
    line->setFixedHeight(line->fontMetrics().height());
    return line;
}

namespace {

// Drops every character that is not a digit, typed or pasted; refuses more than maxDigits.
class DigitsValidator : public QValidator {
public:
    DigitsValidator(int maxDigits, QObject* parent) : QValidator(parent), _maxDigits(maxDigits) {}
    // Non-digits are removed in place, and the cursor moves back once for each character removed
    // before it. For example, "1a2b3" with the cursor at 4 becomes "123" with the cursor at 2. Any
    // count up to maxDigits, including empty, is Acceptable; with maxDigits 3, "1234" is Invalid
    // and the edit is refused.
    State validate(QString& input, int& position) const override {
        QString digits;
        for (int i = 0; i < input.size(); ++i) {
            const QChar c = input.at(i);
            if (c >= '0' && c <= '9') {
                digits += c;
            } else if (i < position) {
                --position;
            }
        }
        input = digits;
        return digits.size() <= _maxDigits ? Acceptable : Invalid;
    }

private:
    int _maxDigits;
};

} // namespace

QLineEdit* numberField(TextController& controller, const char* objectName, int maxDigits) {
    auto* field = new QLineEdit;
    field->setObjectName(QString::fromLatin1(objectName));
    // A fixed placeholder with no text key, so retranslate does not change it.
    field->setPlaceholderText(QStringLiteral("Number"));
    field->setValidator(new DigitsValidator(maxDigits, field));
    bindLineEdit(field, controller);
    return field;
}

QLineEdit* deviceNameField(TextController& controller, const char* objectName, const char* hintKey,
                           int maxBytes) {
    auto* field = new QLineEdit;
    field->setObjectName(QString::fromLatin1(objectName));
    field->setValidator(utf8BytesValidator(maxBytes, field));
    // The hint key becomes the placeholder and is retranslated along with the rest.
    setTextKey(field, hintKey);
    bindNameEdit(field, controller);
    return field;
}

QWidget* fieldWithText(QWidget* field, const char* textKey) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // The field stays at the top while the explanation, which gets the stretch, wraps beside it.
    layout->addWidget(field, 0, Qt::AlignTop);
    layout->addWidget(explanation(textKey), 1);
    return row;
}

RadioGroup::RadioGroup(const std::vector<Choice>& choices, std::function<int()> read,
                       std::function<void(int)> choose, QWidget* parent)
    : QWidget(parent), _group(new QButtonGroup(this)), _read(std::move(read)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (const Choice& choice : choices) {
        auto* button = new QRadioButton;
        button->setObjectName(QString::fromLatin1(choice.key));
        setTextKey(button, choice.key);
        // Each button's id is its choice's value, and idClicked passes that value to choose.
        _group->addButton(button, choice.value);
        layout->addWidget(button);
    }
    connect(_group, &QButtonGroup::idClicked, this,
            [choose = std::move(choose)](int value) { choose(value); });
    // Called once here so the current choice is shown from the start.
    refresh();
}

void RadioGroup::refresh() {
    // A value with no matching button changes nothing, so the previous check stays.
    if (QAbstractButton* chosen = _group->button(_read())) {
        chosen->setChecked(true);
    }
}

QRadioButton* RadioGroup::button(int value) const {
    return qobject_cast<QRadioButton*>(_group->button(value));
}

QWidget* nameBlock(const char* nameKey, TextController& name, const char* saveKey,
                   const std::function<void()>& save, int fieldWidth) {
    auto* block = new QWidget;
    block->setObjectName(QStringLiteral("nameBlock"));
    auto* lines = new QVBoxLayout(block);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->addWidget(explanation(nameKey));
    // The same key serves as the explanation above the field and as the field's hint.
    QLineEdit* field = deviceNameField(name, "devNameField", nameKey, mainModule::deviceNameBytes);
    field->setFixedWidth(fieldWidth);
    lines->addWidget(field, 0, Qt::AlignLeft);
    lines->addWidget(emptyLine());
    auto* saveButton = new QPushButton;
    // Named by saveKey, so the page style's frm_store and btnSave rules can reach it.
    saveButton->setObjectName(QString::fromLatin1(saveKey));
    saveButton->setAutoDefault(false);
    saveButton->setMinimumWidth(fieldWidth);
    setTextKey(saveButton, saveKey);
    // The button is the connection's context, so save stops being called once the button is
    // destroyed.
    QObject::connect(saveButton, &QPushButton::clicked, saveButton, save);
    lines->addWidget(saveButton, 0, Qt::AlignLeft);
    return block;
}
