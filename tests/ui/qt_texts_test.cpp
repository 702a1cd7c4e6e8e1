// Qt's own dialogs speak the program's language: the catalogue of Qt's texts follows the
// language chosen at start-up and at every switch; English where Qt has no catalogue.
#include "i18n/qt_translations.h"
#include "ui/main_menu.h"
#include "ui_fixture.h"

#include <QFileDialog>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

// The caption beside the folder list of Qt's own file chooser, as the chooser shows it.
QString lookInCaption() {
    QFileDialog chooser(nullptr, QString(), QString());
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    auto* label = chooser.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    return label == nullptr ? QString() : label->text();
}

} // namespace

TEST(QtTexts, TheFileChooserFollowsEveryLanguageSwitch) {
    WindowFixture fixture;
    ASSERT_EQ(lookInCaption(), "Look in:");
    const struct {
        const char* caption; // in the language menu
        const char* lookIn;  // Qt's text; English where Qt has no catalogue
        bool loaded;
    } cases[] = {
        {"Français", "Voir dans :", true}, {"Deutsch", "Suchen in:", true},    {"Norsk", "Look in:", false},
        {"Español", "Ver en:", true},      {"Nederlands", "Zoeken in:", true}, {"English", "Look in:", false},
    };
    for (const auto& [caption, lookIn, loaded] : cases) {
        QAction* action = fixture.window->mainMenu()->languageAction(QString::fromUtf8(caption));
        ASSERT_NE(action, nullptr) << caption;
        action->trigger();
        fixture.clock.runDue();
        EXPECT_EQ(lookInCaption(), QString::fromUtf8(lookIn)) << caption;
        EXPECT_EQ(qtTranslations::installed() != nullptr, loaded) << caption;
    }
}
