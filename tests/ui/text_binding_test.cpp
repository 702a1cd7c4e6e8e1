#include "core/text_controller.h"
#include "ui/text_binding.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

TEST(NameBinding, APaddedNameShowsWithoutItsPaddingAndTypingAtTheEndExtendsIt) {
    TextController name(QStringLiteral("Room 12").leftJustified(20, ' '));
    QLineEdit field;
    bindNameEdit(&field, name);
    EXPECT_EQ(field.text(), "Room 12");

    field.setFocus();
    field.end(false);
    QTest::keyClicks(&field, " bed");
    EXPECT_EQ(field.text(), "Room 12 bed") << "a typed space is not taken away while typing";
    EXPECT_EQ(name.text(), "Room 12 bed");

    name.setText(QString(20, ' ')); // an erased slot
    EXPECT_EQ(field.text(), "");

    TextController folder(QStringLiteral("/data "));
    QLineEdit plain;
    bindLineEdit(&plain, folder);
    EXPECT_EQ(plain.text(), "/data ") << "other fields show their text unchanged";
}
