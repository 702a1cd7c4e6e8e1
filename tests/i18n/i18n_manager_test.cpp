/*
 * Tests the language texts. Language files are XML encoded with languageCipher and parsed for data
 * elements into a shared key-to-text map, read through the static I18Manager::getString. Loading
 * merges into that map, so a new file replaces only its own keys. A broken file throws and leaves
 * the map as it was, and an unknown language falls back to English with a console message. Each
 * shipped language is checked to hold every key listed in i18n/KEYS.txt. startLoading defers the
 * load to the installed scheduler.
 */
#include "core/app_error.h"
#include "i18n/i18n_manager.h"
#include "i18n/language_cipher.h"
#include "test_paths.h"
#include "test_support.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Builds a file the way the program reads it: the XML encoded with the test key, as Latin-1 text.
QString languageFile(const QByteArray& xml) {
    return QString::fromLatin1(languageCipher::encodeLanguageFile(xml, VEXO_TEST_I18N_KEY));
}

QStringList allKeys() {
    // One key per line; SkipEmptyParts drops the empty piece after a final newline.
    const QString text = QString::fromUtf8(readFileBytes(testPaths::sourceDir() + "/i18n/KEYS.txt"));
    return text.split('\n', Qt::SkipEmptyParts);
}

const QStringList languages{"DEUTSCH", "English", "Espanol", "Francais", "Nederlands", "Norsk"};

} // namespace

TEST(I18Manager, EmptyMapGivesEmptyTexts) {
    // With nothing loaded, an unknown key reads as an empty string, not as the key.
    EXPECT_EQ(I18Manager::getString("frm_home"), "");
}

TEST(I18Manager, ParsesDataElementsAtAnyDepthWithTextAndCdataJoined) {
    const auto elements =
        I18Manager::parseDocument("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                  "<root><group><data name=\"a\">one <!-- note --> two</data></group>"
                                  "<data name=\"b\">x<b>bold</b><![CDATA[<raw> & ]]>&amp;y</data>"
                                  "<data name=\"c\">  padded\n</data></root>");
    ASSERT_EQ(elements.size(), 3);
    // The comment is dropped but the spaces on both sides stay, giving two spaces. Child element
    // text, CDATA and entities are joined, and white space is never trimmed.
    EXPECT_EQ(elements[0].text, "one  two");
    EXPECT_EQ(elements[1].text, "xbold<raw> & &y");
    EXPECT_EQ(elements[2].text, "  padded\n");

    // An unclosed data element makes the parse throw AppError.
    EXPECT_THROW(I18Manager::parseDocument("<root><data name=\"a\">open</root>"), AppError);
}

TEST(I18Manager, WalkStopsAtAnElementWithoutName) {
    I18Manager manager;
    manager.loadFileText(languageFile("<r><data name=\"first\">1</data><data>nameless</data>"
                                      "<data name=\"later\">2</data></r>"));
    EXPECT_EQ(I18Manager::getString("first"), "1");
    // The nameless element ends the walk, so "later" is never stored.
    EXPECT_EQ(I18Manager::getString("later"), "");
}

TEST(I18Manager, ANewLanguageReplacesOnlyTheKeysItHolds) {
    I18Manager first;
    first.loadFileText(
        languageFile("<r><data name=\"frm_home\">Home</data><data name=\"only_first\">kept</data>"
                     "<data name=\"frm_home\">Home page</data></r>"));
    I18Manager second;
    second.loadFileText(languageFile("<r><data name=\"frm_home\">Start</data></r>"));

    // The second manager writes into the same static map: frm_home takes the newer text and
    // only_first stays from the first file.
    EXPECT_EQ(I18Manager::getString("frm_home"), "Start");
    EXPECT_EQ(I18Manager::getString("only_first"), "kept");
    EXPECT_EQ(I18Manager::getString("FRM_HOME"), "") << "keys are case-sensitive";
}

TEST(I18Manager, BrokenOrMissingFilesKeepThePreviousTexts) {
    ConsoleCapture console;
    I18Manager manager;
    ASSERT_FALSE(manager.readFileContent("English").isEmpty());
    const QString home = I18Manager::getString("frm_home");
    ASSERT_FALSE(home.isEmpty());

    // An unknown language gives the English asset in its place.
    EXPECT_EQ(manager.readFileContent("Klingon"), I18Manager::loadAsset("English")) << "English instead";
    EXPECT_TRUE(console.contains("The language \"Klingon\" is unknown or unreadable (Unable to load asset: "
                                 "res/KLINGON.i18n); English is used"));

    const QString valid = languageFile("<r><data name=\"frm_home\">Broken</data></r>");
    const QString brokenFiles[] = {
        valid.left(valid.size() / 2),                               // truncated
        "this is not a language file",                              // not Base64
        languageFile("<r><data name=\"frm_home\">Broken"),          // not XML
        languageFile("<r><data name=\"frm_home\">\xff</data></r>"), // not UTF-8
    };
    for (const QString& file : brokenFiles) {
        // Each broken file throws, and frm_home keeps the English text loaded above.
        EXPECT_ANY_THROW(manager.loadFileText(file));
        EXPECT_EQ(I18Manager::getString("frm_home"), home);
    }
}

TEST(I18Manager, LanguageNamesMapToUpperCaseResources) {
    EXPECT_EQ(I18Manager::resourcePath("English"), ":/res/ENGLISH.i18n");
    EXPECT_EQ(I18Manager::resourcePath("DEUTSCH"), ":/res/DEUTSCH.i18n");
    for (const QString& language : languages) {
        EXPECT_TRUE(QFile::exists(I18Manager::resourcePath(language))) << language.toStdString();
    }
}

TEST(I18Manager, EveryLanguageHoldsEveryKeyAndPagerMenuTextsFitTheirField) {
    const QStringList keys = allKeys();
    // A floor on the key count, so an empty or cut KEYS.txt fails here and not silently.
    ASSERT_GE(keys.size(), 161);
    for (const QString& language : languages) {
        const QString xml =
            languageCipher::decodeLanguageFile(I18Manager::loadAsset(language).toUtf8(), VEXO_TEST_I18N_KEY);
        QHash<QString, QString> texts;
        for (const auto& element : I18Manager::parseDocument(xml)) {
            ASSERT_TRUE(element.hasName) << language.toStdString();
            texts.insert(element.name, element.text);
        }
        for (const QString& key : keys) {
            EXPECT_FALSE(texts.value(key).isEmpty())
                << language.toStdString() << " lacks " << key.toStdString();
        }
        for (int line = 0; line <= 37; ++line) {
            const QString key = QString("frm_pager_menu_line%1").arg(line);
            EXPECT_LE(texts.value(key).toUtf8().size(), 20)
                << language.toStdString() << " " << key.toStdString();
        }
    }
}

TEST(I18Manager, KeyByValueGivesTheLastTextWithTheNumber) {
    const TextToNumberMap map{{"Pendant", 1}, {"Smoke", 2}, {"Pull cord", 1}};
    // Two texts share 1 and the expected one is "Pull cord", the last; a number with no text gives
    // an empty string.
    EXPECT_EQ(I18Manager::keyByValue(map, 1), "Pull cord");
    EXPECT_EQ(I18Manager::keyByValue(map, 2), "Smoke");
    EXPECT_EQ(I18Manager::keyByValue(map, 9), "");
}

TEST(I18Manager, StartLoadingFinishesInTheBackground) {
    ManualScheduler& clock = installManualScheduler();
    bool done = false;
    i18n::startLoading("Norsk", [&] { done = true; });
    // startLoading only schedules the work: until runDue, neither the callback nor the texts are
    // there.
    EXPECT_FALSE(done);
    EXPECT_EQ(I18Manager::getString("frm_home"), "");
    clock.runDue();
    EXPECT_TRUE(done);
    EXPECT_FALSE(I18Manager::getString("frm_home").isEmpty());
}
