/*
 * Tests the receiver settings page of a "Next Gen." receiver in its window. SettingsPageFixture
 * sets the device type, redraws and puts the page in front. Tests then either decode a crafted
 * receiver image, set the settingsTab module state directly, or send real clicks and key events to
 * widgets. They check the widgets and the module's controllers, getters and enum globals against
 * each other, so a change on either side must show on the other after the step the test names. The
 * last test measures the boxes' layout at several window sizes in English and German.
 */
#include "device/screen_connection.h"
#include "link/connection.h"
#include "model/receiver_settings.h"
#include "receiver_fixture.h"
#include "ui/settings_form.h"
#include "ui/settings_receiver_tab.h"
#include "ui_fixture.h"

#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace settingsTab;

namespace {

// The window with a receiver's tabs and the receiver settings page in front.
struct SettingsPageFixture : WindowFixture {
    SettingsPageFixture() {
        // English is loaded first, because the tests compare captions such as "Number", "Save" and
        // "Receiver name".
        fixture::loadEnglish();
        // The device type is set before the redraw, so the window builds a receiver's pages.
        screenConnection().currentDeviceType = DeviceType::RECEIVER_NEXT_GEN;
        redraw();
        page = dynamic_cast<SettingsReceiverTab*>(window->page(PageKind::ReceiverSettings));
        // The tests rely on tab index 2 being this page among the receiver's tabs.
        window->tabStrip()->setCurrentIndex(2);
        // Lets the tab switch and layout take effect before any test reads geometry or visibility.
        QApplication::processEvents();
    }

    // A missing widget gives a non-fatal failure naming it and returns nullptr, so callers that
    // use the result at once stop there.
    template <class T = QLineEdit> T* find(const char* name) const {
        T* widget = page->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QRadioButton* radio(const char* key) const { return find<QRadioButton>(key); }

    SettingsReceiverTab* page = nullptr;
};

// A click on the button's mark (a radio button takes clicks on its mark and caption only).
void choose(QRadioButton* button) {
    // x = 8 lands on the mark, at half the height, since a click on the button's blank middle
    // would be ignored.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

// Typed text that QTest::keyClicks cannot spell (it knows Latin-1 keys only).
void typeText(QWidget* field, const QString& text) {
    // Key_unknown with the character as the event text makes the field handle it like typed text,
    // so its input filter sees it.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    // sendEvent delivers the event at once, so the field's text is up to date when the next line
    // reads it.
    QApplication::sendEvent(field, &press);
}

} // namespace

TEST(ReceiverSettingsPage, ShowsTheDecodedValuesClampedAndTrimmed) {
    SettingsPageFixture window;
    ASSERT_NE(window.page, nullptr);
    const struct {
        const char* what;
        char onOff, pushTime, volume, green, red, manDown, walkIn;
        QByteArray name;
        QString shownPushTime, shownVolume, shownManDown, shownWalkIn, shownName;
        const char* onOffChoice;
        const char* greenChoice;
        const char* redChoice;
    } cases[] = {
        {"above every range", 2, char(200), 11, 3, 0, 70, char(255), "  Hall A  ", "10", "10", "60", "10",
         "Hall A", "frm_rbOnOffButtonPushTime", "frm_rbGreenLedAfter2Sec", "frm_rbRedLedRelayTime"},
        {"below every range", 7, 0, 0, 0, 9, 3, 0, "Gate", "0", "1", "5", "0", "Gate",
         "frm_rbOnOffButtonPress", "frm_rbGreenLedContinously", "frm_rbRedLedContinously"},
        {"cannot be turned off", 1, 4, 5, 0, 0, 30, 2, "", "4", "5", "30", "2", "",
         "frm_rbOnOffButtonNotTunned", "frm_rbGreenLedContinously", "frm_rbRedLedRelayTime"},
    };
    for (const auto& known : cases) {
        SCOPED_TRACE(known.what);
        QByteArray image = fixture::receiverImage();
        const char settings[] = {known.onOff, known.pushTime, known.volume, known.green,
                                 known.red,   known.manDown,  known.walkIn};
        // The seven setting bytes start at 608 in this order: onOff, pushTime, volume, green, red,
        // manDown, walkIn. For example, in the first case pushTime 200 shows 10, volume 11 shows
        // 10, manDown 70 shows 60 and walkIn 255 shows 10, while in the second volume 0 shows 1
        // and manDown 3 shows 5.
        image.replace(608, 7, QByteArray(settings, 7));
        // The name takes 16 bytes at 631, and the page shows it with the surrounding spaces
        // trimmed.
        fixture::putText(image, 631, 16, known.name);
        fixture::decodeReceiver(image, 9);
        window.redraw();

        EXPECT_EQ(window.find("pushTimeField")->text(), known.shownPushTime);
        EXPECT_EQ(window.find("volumeField")->text(), known.shownVolume);
        EXPECT_EQ(window.find("manDownDelayField")->text(), known.shownManDown);
        EXPECT_EQ(window.find("walkInDelayField")->text(), known.shownWalkIn);
        EXPECT_EQ(window.find("devNameField")->text(), known.shownName);
        for (const char* key : {known.onOffChoice, known.greenChoice, known.redChoice}) {
            EXPECT_TRUE(window.radio(key)->isChecked()) << key;
        }
        // Only onOff byte 2, the push-time choice, leaves the push-time field editable.
        EXPECT_EQ(window.find("pushTimeField")->isEnabled(), known.onOff == 2);
    }
}

TEST(ReceiverSettingsPage, RadioChoicesStoreTheSettingAndOnlyPushTimeEnablesItsField) {
    SettingsPageFixture window;
    QLineEdit* pushTime = window.find("pushTimeField");
    ASSERT_FALSE(pushTime->isEnabled()) << "onOff is chosen at start";

    const struct {
        const char* key;
        std::function<bool()> stored;
        bool pushTimeEditable;
    } choices[] = {
        {"frm_rbOnOffButtonPushTime", [] { return _onOffButton == OnOffButton::pushTime; }, true},
        {"frm_rbOnOffButtonNotTunned", [] { return _onOffButton == OnOffButton::cantTurnOff; }, false},
        {"frm_rbOnOffButtonPress", [] { return _onOffButton == OnOffButton::onOff; }, false},
        {"frm_rbGreenLedAfter2Sec", [] { return _greenLedOnOffButton == GreenLedButton::ledOff; }, false},
        {"frm_rbGreenLedContinously", [] { return _greenLedOnOffButton == GreenLedButton::ledOn; }, false},
        {"frm_rbRedLedContinously", [] { return _redLedButton == RedLedButton::ledOnConfirm; }, false},
        {"frm_rbRedLedRelayTime", [] { return _redLedButton == RedLedButton::ledOnBuzzer; }, false},
    };
    for (const auto& choice : choices) {
        SCOPED_TRACE(choice.key);
        choose(window.radio(choice.key));
        EXPECT_TRUE(choice.stored());
        // The radio updates the field's state at once; runDue then lets the scheduled redraw run,
        // which must keep both the choice and the field state.
        EXPECT_EQ(pushTime->isEnabled(), choice.pushTimeEditable) << "at once, before the redraw";
        window.clock.runDue();
        EXPECT_TRUE(window.radio(choice.key)->isChecked()) << "the redraw keeps the choice";
        EXPECT_EQ(pushTime->isEnabled(), choice.pushTimeEditable);
    }

    // A greyed field keeps its value and takes no typing; choosing pushTime makes it editable.
    choose(window.radio("frm_rbOnOffButtonPushTime"));
    // Typed while the field is editable; after the field is greyed, "3" is ignored and the
    // controller still holds 7.
    retypeField(pushTime, "7");
    choose(window.radio("frm_rbOnOffButtonNotTunned"));
    QTest::keyClicks(pushTime, "3");
    EXPECT_EQ(pushTime->text(), "7");
    EXPECT_EQ(onOffButtonController().text(), "7");
    choose(window.radio("frm_rbOnOffButtonPushTime"));
    EXPECT_TRUE(pushTime->isEnabled());
    EXPECT_EQ(pushTime->text(), "7");

    // The page shows what the module holds after a refresh, whoever changed it.
    _onOffButton = OnOffButton::cantTurnOff;
    _redLedButton = RedLedButton::ledOnConfirm;
    window.redraw();
    EXPECT_TRUE(window.radio("frm_rbOnOffButtonNotTunned")->isChecked());
    EXPECT_TRUE(window.radio("frm_rbRedLedContinously")->isChecked());
    EXPECT_FALSE(pushTime->isEnabled());
}

TEST(ReceiverSettingsPage, NumberFieldsTakeDigitsOnly) {
    SettingsPageFixture window;
    // pushTime is chosen so that its field, the first one below, accepts typing.
    _onOffButton = OnOffButton::pushTime;
    window.redraw();
    const struct {
        const char* field;
        TextController& controller;
    } fields[] = {
        {"pushTimeField", onOffButtonController()},
        {"volumeField", volumeController()},
        {"manDownDelayField", manDownDelayController()},
        {"walkInDelayField", walkInDelayController()},
    };
    for (const auto& known : fields) {
        SCOPED_TRACE(known.field);
        QLineEdit* field = window.find(known.field);
        EXPECT_EQ(field->placeholderText(), "Number");
        // "a-4 .x" keeps only "4"; "+1e" keeps "1", the Arabic-Indic four is dropped, and "9"
        // makes "19".
        retypeField(field, "a-4 .x");
        EXPECT_EQ(field->text(), "4");
        retypeField(field, "+1e");
        typeText(field, QString::fromUtf8("\u0664")); // an Arabic-Indic four is no digit here
        QTest::keyClicks(field, "9");
        EXPECT_EQ(field->text(), "19");
        EXPECT_EQ(known.controller.text(), "19") << "typing reaches the module state";
        // Fields stop at two digits, so a third keystroke leaves "19".
        QTest::keyClicks(field, "5");
        EXPECT_EQ(known.controller.text(), "19") << "no value of a field has three digits";
        retypeField(field, "");
        EXPECT_EQ(known.controller.text(), "") << "a cleared field is stored as 0";
    }
    // walkIn is the last field cleared in the loop, so its getter reads the empty field as 0.
    EXPECT_EQ(getWalkInDelay(), 0);

    // Text the program sets is shown as it is, even beyond what typing allows.
    volumeController().setText("300");
    EXPECT_EQ(window.find("volumeField")->text(), "300");
}

TEST(ReceiverSettingsPage, NameBlockEditsTheDeviceNameWithinItsSixteenBytes) {
    SettingsPageFixture window;
    QLineEdit* name = window.find("devNameField");
    auto* store = window.find<QPushButton>("frm_store");
    EXPECT_EQ(name->placeholderText(), "Receiver name");
    EXPECT_EQ(store->text(), "Save");
    EXPECT_TRUE(store->isEnabled());
    bool labelled = false;
    for (const QLabel* label : name->parentWidget()->findChildren<QLabel*>()) {
        labelled |= label->text() == "Receiver name";
    }
    EXPECT_TRUE(labelled);

    retypeField(name, "Lobby 2");
    EXPECT_EQ(devNameController().text(), "Lobby 2");
    EXPECT_EQ(getDeviceName(), "Lobby 2");
    retypeField(name, "Main Entrance East");
    // "Main Entrance East" has 18 characters and is cut to its first 16.
    EXPECT_EQ(getDeviceName(), "Main Entrance Ea") << "the device keeps 16 bytes";
    retypeField(name, "");
    for (const QChar letter : QString::fromUtf8("Gr\u00fc\u00dfe \u00c4\u00d6\u00dc\u00e4\u00f6\u00fc")) {
        // Letters are typed one at a time, so the byte limit is checked after each letter and the
        // name stops taking letters after the first lowercase umlaut.
        typeText(name, letter);
    }
    EXPECT_EQ(getDeviceName(), QString::fromUtf8("Gr\u00fc\u00dfe \u00c4\u00d6\u00dc\u00e4"))
        << "two bytes per umlaut: 15 bytes fit, the next umlaut would make 17";

    // A name set by the program is shown with its leading and trailing spaces removed.
    setDeviceName("  Ward 3 ");
    EXPECT_EQ(name->text(), "Ward 3");

    I18Manager().readFileContent("DEUTSCH");
    window.redraw();
    // The button caption follows the language only after a redraw.
    EXPECT_EQ(store->text(), "Speichern");
    EXPECT_EQ(window.radio("frm_rbOnOffButtonPress")->text(), fixture::text("frm_rbOnOffButtonPress"));
}

TEST(ReceiverSettingsPage, BoxesNeitherOverlapNorLeaveTheWindowAtEverySize) {
    SettingsPageFixture window;
    const char* parts[] = {"onOffButtonBox", "nameBlock", "ledBox", "delayBox"};
    const struct {
        QSize size;
        bool twoColumns;
    } sizes[] = {{{800, 600}, true}, {{1300, 800}, true}, {{1920, 1080}, true}, {{480, 640}, false}};
    for (const char* language : {"English", "DEUTSCH"}) {
        I18Manager().readFileContent(language);
        for (const auto& known : sizes) {
            SCOPED_TRACE(QString("%1 %2x%3")
                             .arg(language)
                             .arg(known.size.width())
                             .arg(known.size.height())
                             .toStdString());
            // Each size is applied, redrawn and laid out before measuring, so the geometry is
            // current.
            window.window->resize(known.size);
            window.redraw();
            QApplication::processEvents();
            EXPECT_EQ(window.page->twoColumns(), known.twoColumns);
            auto* area = window.page->findChild<QScrollArea*>();
            QWidget* content = area->widget();
            // Activating the content's layout now places the boxes before they are measured.
            content->layout()->activate();
            std::vector<QRect> placed;
            for (const char* name : parts) {
                auto* part = window.find<QWidget>(name);
                // Rectangles are taken in the content widget's coordinates, so every box is
                // compared in one frame.
                const QRect rect(part->mapTo(content, QPoint()), part->size());
                EXPECT_GE(rect.left(), 0) << name;
                EXPECT_LE(rect.right(), area->viewport()->width()) << name << " is cut off on the right";
                EXPECT_GE(part->width(), part->minimumSizeHint().width()) << name;
                EXPECT_GE(part->height(), part->minimumSizeHint().height()) << name;
                // Each box is compared with every box placed before it, so any two overlapping
                // boxes fail.
                for (const QRect& other : placed) {
                    EXPECT_FALSE(rect.intersects(other)) << name;
                }
                placed.push_back(rect);
            }
            for (const QLabel* label : content->findChildren<QLabel*>()) {
                // A label shorter than its heightForWidth would clip its wrapped text, which
                // matters most in German.
                EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                    << "text cut off: " << label->text().toStdString();
            }
        }
    }
}
