/*
 * Checks that terminalText turns each C0 control, DEL and C1 control into a \xNN code of its
 * value, while printable text, non-ASCII letters, the no-break space U+00A0 and %1 stay as they
 * are.
 */
#include "core/terminal_text.h"

#include <gtest/gtest.h>

TEST(TerminalText, ControlCharactersShowAsTheirCodesAndEverythingElseStays) {
    const struct {
        QString text;
        QString shown;
    } cases[] = {
        {"PN64B600124", "PN64B600124"},
        {"\x1B[2J", "\\x1B[2J"},                        // clear the screen
        {"a\tb\rc\bd\x07", "a\\x09b\\x0Dc\\x08d\\x07"}, // tab, return, backspace, bell
        {QString(QChar(0)) + "x", "\\x00x"},
        {"\x7F", "\\x7F"},                          // DEL
        {QString(QChar(0x9B)) + "31m", "\\x9B31m"}, // C1 escape
        {QString(QChar(0x85)), "\\x85"},            // C1 next line
        {QString::fromUtf8("Türruf € \xC2\xA0%1"),
         QString::fromUtf8("Türruf € \xC2\xA0%1")}, // A0 is no control
        {"two\nlines", "two\\x0Alines"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(terminalText(c.text), c.shown) << c.text.toStdString();
    }
    // terminalLines keeps the newline as a line break but still codes every other control, here
    // the trailing ESC.
    EXPECT_EQ(terminalLines("two\nlines\x1B"), "two\nlines\\x1B");
}
