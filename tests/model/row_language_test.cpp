#include "image/receiver_codec.h"
#include "model/tab_row.h"
#include "model/transmitter_table.h"
#include "receiver_fixture.h"

#include <gtest/gtest.h>

// Rows hold the texts of the language they were filled in; a switch of language must not turn
// their choices into texts the encoders no longer know.
TEST(RowLanguage, ALanguageSwitchCarriesTheRowsChoicesOverAndEncodesTheSameBytes) {
    fixture::loadEnglish();
    QByteArray image = fixture::receiverImage();
    fixture::Slot slot;
    slot.zone = 1; // man-down
    slot.type = 5;
    slot.wiId = 0x123456;
    slot.lines = {3, 1, 1, 0, 1, 0, 0, 20, 0, 0, 0, 0};
    fixture::putSlot(image, 2, slot);
    fixture::decodeReceiver(image);
    dataToScreen();
    transmittersTab::tabRow(2).nameController.setText("Edited, not saved");
    const QByteArray english = encodeReceiverImage(image);

    I18Manager().readFileContent("DEUTSCH");
    initializeData();

    TabRowRec& row = transmittersTab::tabRow(2);
    EXPECT_EQ(row.zoneValue, fixture::text("frm_receiver_zone_3"));
    EXPECT_EQ(row.zoneController.text(), fixture::text("frm_receiver_zone_3"));
    EXPECT_EQ(row.typeValue, fixture::text("frm_pager_menu_line25"));
    EXPECT_TRUE(row.typeItems.entries().contains(row.typeValue));
    EXPECT_EQ(row.nameController.text(), "Edited, not saved") << "unsaved edits survive the switch";
    EXPECT_EQ(encodeReceiverImage(image), english);
}
