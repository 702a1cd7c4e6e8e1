#pragma once

#include <QWidget>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

class QButtonGroup;
class QFrame;
class QLabel;
class QLineEdit;
class QRadioButton;
class TextController;

// Building blocks of the device settings pages. Captions are language keys: a widget given a
// key shows its text now and again at every retranslate(), so a language switch reaches it at
// the next refresh. UI thread only.

// Remembers the key of a QLabel's or button's caption, or of a QLineEdit's hint, and shows
// its text, followed by suffix.
void setTextKey(QWidget* widget, const char* key, const QString& suffix = {});
// Shows the current language's text for every keyed widget under root (root included).
void retranslate(QWidget* root);

// A white scroll area (no frame, no horizontal scroll bar) named objectName around content,
// placed between the page header and footer of page.
void placeScrollingContent(QWidget* page, QWidget* content, const char* objectName);

// A framed white box with a vertical layout for its lines.
QFrame* settingsBox(const char* objectName);
// A bold caption; a wrapped explanation; an empty line of one text height.
QLabel* heading(const char* key, const QString& suffix = {});
QLabel* explanation(const char* key);
QWidget* emptyLine();

// A field for a whole number: hint "Number", drops every character but digits, typed or pasted,
// and takes at most maxDigits;
// bound both ways to the controller. Text set by the program is shown as it is.
QLineEdit* numberField(TextController& controller, const char* objectName, int maxDigits);
// A device name field: hint text of hintKey, bound to the controller without the name's
// padding, refusing text whose UTF-8 form is longer than maxBytes.
QLineEdit* deviceNameField(TextController& controller, const char* objectName, const char* hintKey,
                           int maxBytes);
// The device name block: the caption nameKey, a name field "devNameField" bound to the
// controller (hint nameKey, fieldWidth pixels wide, refusing names whose UTF-8 form passes the
// device's 16 bytes), an empty line and the save button (caption and object name saveKey, as
// wide as the field) that runs save.
inline constexpr int nameFieldWidth = 130;
QWidget* nameBlock(const char* nameKey, TextController& name, const char* saveKey,
                   const std::function<void()>& save, int fieldWidth = nameFieldWidth);

// The field with a wrapped text on its right.
QWidget* fieldWithText(QWidget* field, const char* textKey);

// Radio buttons, one under the other, for the values of one setting. Choosing a button hands
// its value to the choose function; refresh() checks the button of read().
class RadioGroup : public QWidget {
    Q_OBJECT
public:
    struct Choice {
        const char* key; // caption; also the button's object name
        int value;
    };

    RadioGroup(const std::vector<Choice>& choices, std::function<int()> read, std::function<void(int)> choose,
               QWidget* parent = nullptr);

    void refresh();
    QRadioButton* button(int value) const;

private:
    QButtonGroup* _group;
    std::function<int()> _read;
};

// A RadioGroup on an enumeration variable of a settings module: choosing stores the value in
// the variable, then calls chosen.
template <class Enum>
RadioGroup* enumRadioGroup(Enum& variable, std::initializer_list<std::pair<const char*, Enum>> choices,
                           const std::function<void()>& chosen) {
    std::vector<RadioGroup::Choice> items;
    for (const auto& [key, value] : choices) {
        items.push_back({key, static_cast<int>(value)});
    }
    return new RadioGroup(
        items, [&variable] { return static_cast<int>(variable); },
        [&variable, chosen](int value) {
            variable = static_cast<Enum>(value);
            if (chosen) {
                chosen();
            }
        });
}
