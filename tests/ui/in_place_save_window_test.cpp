#include "random_image.h"
// In the window: a device whose memory holds arbitrary bytes is read and saved with no edit,
// and its memory stays as it was; one edit then changes only that field's bytes.

#include "device_session.h"
#include "test_support.h"

#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct KindCase {
    int code;
    int imageSize;
    PageKind settingsPage;
    const char* saveButton;
    int nameOffset; // the device name, 16 bytes
};

// A session with a device whose memory file holds random bytes.
struct RandomMemorySession : SettingsPageSession {
    RandomMemorySession(const KindCase& kind, const QString& memoryFile)
        : SettingsPageSession(setupFor(kind, memoryFile), kind.settingsPage), saveKey(kind.saveButton) {}

    static sim::SimulatedDeviceSetup setupFor(const KindCase& kind, const QString& memoryFile) {
        writeFileBytes(memoryFile, randomImage(static_cast<quint32>(kind.code) * 31, kind.imageSize));
        sim::SimulatedDeviceSetup setup;
        setup.code = kind.code;
        setup.serialNumber = "PN16B600124";
        setup.memoryFile = memoryFile;
        return setup;
    }

    // Save, "Write" in the change list when it shows changes, and wait until it was sent.
    void save() {
        find<QPushButton>(saveKey)->click();
        confirmWrite();
        ASSERT_TRUE(waitForSaved());
        // The check after the write reads the image back; the next save waits for it.
        ASSERT_TRUE(clock.advanceUntil(deviceReadyForSave, 60000, 5));
        clock.advance(3000);
    }

    const char* saveKey;
};

} // namespace

namespace {

// Read, save with no edit: the memory is unchanged (a pager's menu texts aside, which follow the
// program's language). Then one edit of the device name changes only the name's bytes.
void checkInPlaceSaves(const KindCase& kind, int menuStart = 0, int menuWidth = 0) {
    QTemporaryDir folder;
    const QString memoryFile = folder.filePath("memory.bin");
    RandomMemorySession session(kind, memoryFile);
    QByteArray before = readFileBytes(memoryFile);
    ASSERT_NO_FATAL_FAILURE(session.connectAndRead());

    ASSERT_NO_FATAL_FAILURE(session.save());
    QByteArray saved = readFileBytes(memoryFile);
    ASSERT_EQ(saved.size(), before.size());
    before.replace(menuStart, menuWidth, saved.mid(menuStart, menuWidth));
    EXPECT_EQ(saved.toHex(), before.toHex());

    session.retype("devNameField", "Lobby");
    ASSERT_NO_FATAL_FAILURE(session.save());
    const QByteArray after = readFileBytes(memoryFile);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.mid(kind.nameOffset, 16), QByteArray("Lobby").leftJustified(16, ' '));
    EXPECT_EQ(after.left(kind.nameOffset).toHex(), before.left(kind.nameOffset).toHex());
    EXPECT_EQ(after.mid(kind.nameOffset + 16).toHex(), before.mid(kind.nameOffset + 16).toHex());
}

} // namespace

TEST(InPlaceSaveWindow, ReceiverMemoryChangesOnlyWhereTheUserEdited) {
    checkInPlaceSaves({3, 780, PageKind::ReceiverSettings, "frm_store", 631});
}

TEST(InPlaceSaveWindow, RepeaterMemoryChangesOnlyWhereTheUserEdited) {
    checkInPlaceSaves({10, 780, PageKind::RepeaterSettings, "btnSave", 631});
}

TEST(InPlaceSaveWindow, PagerMemoryChangesOnlyWhereTheUserEdited) {
    checkInPlaceSaves({7, 12287, PageKind::PagerSettings, "btnSave", 3152}, 3200, 760);
}
