/*
 * Builds receiver and pager images from the simulated defaults, edits single slot fields with
 * writeField, and checks how unionOf merges the transmitters of several devices into one SiteList
 * (a reference device, the transmitters in order, differences and problems) and how apply writes
 * that list back into one device's image. apply returns the new image with the 1-based slot
 * numbers it renamed or added and the transmitters it refused, each with a reason. The helpers
 * turn results into sets so a test can check membership without depending on order. Each test
 * loads the English texts before calling unionOf or apply.
 */
#include "device/site_transmitters.h"
#include "i18n/i18n_manager.h"
#include "image/image_changes.h"
#include "image/pager_layout.h"
#include "image/receiver_layout.h"
#include "model/choice_maps.h"
#include "sim/default_images.h"
#include "test_support.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <tuple>

using namespace siteTransmitters;

namespace {

// Model codes used both for the simulated default images and for every DeviceImage and Target
// below, so each image is decoded as the model it came from.
constexpr int receiverCode = 3;
constexpr int pagerCode = 5;

// The choice lists decide which types and zones a device accepts.
void loadEnglish() {
    I18Manager().readFileContent("ENGLISH");
    initializeData();
}

// Slot fields of either kind, written as the device stores them.
void putReceiverSlot(QByteArray& image, int slot, size_t field, quint32 number) {
    // Only the number member is set; the field descriptor is picked from slotFields by index, so
    // field must be one of the receiverLayout slot constants.
    FieldValue value;
    value.number = number;
    writeField(image, receiverLayout::slotStart(slot), receiverLayout::slotFields()[field], value);
}

void putReceiverName(QByteArray& image, int slot, const QString& name) {
    FieldValue value;
    value.text = name;
    writeField(image, receiverLayout::slotStart(slot), receiverLayout::slotFields()[receiverLayout::slotName],
               value);
}

// A pager keeps a transmitter's ID and type in an entry record and its name in a separate name
// record, both found by the same 0-based index.
void putPagerEntry(QByteArray& image, int index, quint32 wiId, quint32 type, const QString& name) {
    FieldValue id;
    id.number = wiId;
    FieldValue kind;
    kind.number = type;
    FieldValue text;
    text.text = name;
    writeField(image, pagerLayout::entryStart(index), pagerLayout::entryFields()[pagerLayout::entryWiId], id);
    writeField(image, pagerLayout::entryStart(index), pagerLayout::entryFields()[pagerLayout::entryType],
               kind);
    writeField(image, pagerLayout::nameStart(index), pagerLayout::nameFields()[0], text);
}

// Clears the ID, type and name of every entry and leaves all other default bytes unchanged; a zero
// ID is what these tests treat as a free slot.
QByteArray emptyPager() {
    QByteArray image = sim::defaultsForCode(pagerCode).image;
    for (int i = 0; i < pagerLayout::entryCount; ++i) {
        putPagerEntry(image, i, 0, 0, {});
    }
    return image;
}

// The simulated receiver: 1a2b3c "Room 12 bed" (type 0), 4d5e6f "Room 14 pull cord" (type 3, zone 2,
// relay 1, alarm type 1, 60 s), a0b0c, 123456, 654321 in slots 1..5.
DeviceImage receiver(const QString& serial = "RX0001", const QString& lastWrite = {}) {
    // An empty lastWrite marks a device that was never written, which the reference choice ranks
    // after any written device.
    return {serial, DeviceType::RECEIVER, receiverCode, sim::defaultsForCode(receiverCode).image, lastWrite};
}

// The simulated pager's six transmitters, 1a2b3c named "Room 3 call", in slots 1..6 of 16.
DeviceImage pager(const QString& serial, const QString& lastWrite = {}) {
    return {serial, DeviceType::PAGER, pagerCode, sim::defaultsForCode(pagerCode).image, lastWrite};
}

// Returns a pointer into list.transmitters, valid only while list lives and is unchanged, or
// nullptr when no transmitter has the ID.
const SiteTransmitter* find(const SiteList& list, quint32 wiId) {
    for (const SiteTransmitter& transmitter : list.transmitters) {
        if (transmitter.wiId == wiId) {
            return &transmitter;
        }
    }
    return nullptr;
}

// Keys each difference by kind, by the ID in lowercase hex without padding joined to the serial
// (0x1A2B3C in PG1600001 gives "1a2b3c PG1600001"), and by its value; being a set, it also
// collapses repeated differences.
std::set<std::tuple<int, QString, QString>> differencesOf(const SiteList& list) {
    std::set<std::tuple<int, QString, QString>> found;
    for (const Difference& difference : list.differences) {
        found.insert({difference.kind, QString::number(difference.wiId, 16) + " " + difference.serial,
                      difference.value});
    }
    return found;
}

// Byte offsets where the images differ.
std::set<int> changedBytes(const QByteArray& before, const QByteArray& after) {
    std::set<int> changed;
    // Only the common length is compared; a change in size has to be checked separately.
    for (int i = 0; i < std::min(before.size(), after.size()); ++i) {
        if (before[i] != after[i]) {
            changed.insert(i);
        }
    }
    return changed;
}

// True when every offset lies in some half-open [start, start + length) range; for example, range
// {100, 20} covers 100 to 119. An empty offset set is always within.
bool within(const std::set<int>& offsets, const std::vector<std::pair<int, int>>& ranges) {
    return std::all_of(offsets.begin(), offsets.end(), [&ranges](int offset) {
        return std::any_of(ranges.begin(), ranges.end(), [offset](const std::pair<int, int>& range) {
            return offset >= range.first && offset < range.first + range.second;
        });
    });
}

} // namespace

// A receiver and two pagers: the receiver's name and type win even over a pager written later;
// each difference is named once, with the device it is in.
TEST(SiteTransmitters, TheReceiverIsTheReferenceAndEveryDifferenceIsNamed) {
    loadEnglish();
    // Written after the receiver, yet starting empty with only 1a2b3c at index 4, which is slot 5,
    // under the receiver's own name but with type 3.
    DeviceImage second = pager("PG1600002", "2026-12-17T09:00:00");
    second.image = emptyPager();
    putPagerEntry(second.image, 4, 0x1A2B3C, 3, "Room 12 bed");
    const std::vector<DeviceImage> devices{receiver("RX0001", "2026-01-01T08:00:00"), pager("PG1600001"),
                                           second};

    const SiteList list = unionOf(devices);

    EXPECT_EQ(list.reference, "RX0001");
    EXPECT_TRUE(list.problems.isEmpty()) << list.problems.join('\n').toStdString();
    // The second pager adds no new ID, so it adds no row.
    ASSERT_EQ(list.transmitters.size(), 14U) << "five of the receiver, nine more of the first pager";
    EXPECT_EQ(list.transmitters[1].wiIdText, "4d5e6f") << "the reference's slot order first";
    const SiteTransmitter* shared = find(list, 0x1A2B3C);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->name, "Room 12 bed");
    EXPECT_EQ(shared->type, 0);
    EXPECT_EQ(shared->reference, "RX0001");
    // Holders follow the order of the input list, which places the second pager at index 2.
    ASSERT_EQ(shared->devices.size(), 3U);
    EXPECT_EQ(shared->devices[2].serial, "PG1600002");
    EXPECT_EQ(shared->devices[2].slotNumbers, QList<int>{5});
    const SiteTransmitter* pagerOnly = find(list, 0x22F001);
    ASSERT_NE(pagerOnly, nullptr);
    EXPECT_EQ(pagerOnly->name, "Kitchen smoke");
    EXPECT_EQ(pagerOnly->reference, "PG1600001") << "an ID the receiver lacks takes its first holder";

    const auto differences = differencesOf(list);
    // The first pager's "Room 3 call" differs from the receiver's name; the second pager's
    // identical name gives no names difference, only a types difference.
    EXPECT_TRUE(differences.count({Difference::names, "1a2b3c PG1600001", "Room 3 call"}));
    EXPECT_TRUE(differences.count({Difference::types, "1a2b3c PG1600002", "3"}));
    EXPECT_FALSE(differences.count({Difference::names, "1a2b3c PG1600002", "Room 12 bed"}));
    EXPECT_TRUE(differences.count({Difference::missing, "4d5e6f PG1600001", ""}));
    EXPECT_TRUE(differences.count({Difference::missing, "4d5e6f PG1600002", ""}));
    EXPECT_TRUE(differences.count({Difference::notInReference, "22f001 PG1600001", ""}));
    EXPECT_FALSE(differences.count({Difference::missing, "1a2b3c PG1600002", ""}));
    // Each names difference text has to show both the device's name and the reference's.
    for (const Difference& difference : list.differences) {
        if (difference.kind == Difference::names) {
            EXPECT_TRUE(difference.text.contains("Room 3 call") && difference.text.contains("Room 12 bed"))
                << difference.text.toStdString();
        }
    }
}

// Without a receiver the device written last is the reference; a device never written comes
// after every written one.
TEST(SiteTransmitters, WithoutAReceiverTheLatestWrittenDeviceIsTheReference) {
    loadEnglish();
    struct Case {
        QString firstWrite;
        QString secondWrite;
        QString reference;
    };
    // A later write wins, even one second later; an unwritten device loses to a written one.
    const Case cases[] = {
        {"2026-03-01T10:00:00", "2026-02-01T10:00:00", "PG1600001"},
        {"2026-03-01T10:00:00", "2026-03-01T10:00:01", "PG1600002"},
        {"", "2026-01-01T00:00:00", "PG1600002"},
    };
    for (const Case& c : cases) {
        DeviceImage second = pager("PG1600002", c.secondWrite);
        putPagerEntry(second.image, 0, 0x1A2B3C, 0, "Bed 1");
        const SiteList list = unionOf({pager("PG1600001", c.firstWrite), second});
        EXPECT_EQ(list.reference, c.reference) << c.firstWrite.toStdString();
        // Dereferenced unchecked: 1a2b3c is present in both pagers in every case.
        EXPECT_EQ(find(list, 0x1A2B3C)->name, c.reference == "PG1600002" ? "Bed 1" : "Room 3 call");
    }
}

// Devices that cannot take part are named, the others still make the list.
TEST(SiteTransmitters, ARepeaterIsLeftOutAndAShortImageIsNamed) {
    loadEnglish();
    DeviceImage cut = pager("PG1600003");
    // 100 bytes is too short to decode, so this pager becomes a problem and adds no rows.
    cut.image.truncate(100);
    const DeviceImage repeater{"RP0001", DeviceType::REPEATER, 4, sim::defaultsForCode(4).image, {}};
    const SiteList list = unionOf({repeater, cut, receiver()});
    EXPECT_EQ(list.reference, "RX0001");
    // Only the receiver's five; the repeater is left out without being named as a problem.
    EXPECT_EQ(list.transmitters.size(), 5U);
    ASSERT_EQ(list.problems.size(), 1);
    EXPECT_TRUE(list.problems.first().contains("PG1600003"));
}

// Applying the receiver's list to a pager: the shared ID takes the receiver's name, the IDs the
// pager lacks fill its free slots, and no byte outside those fields moves (logbook, menu, settings).
TEST(SiteTransmitters, ApplyRenamesFillsFreeSlotsAndKeepsEveryOtherByte) {
    loadEnglish();
    const DeviceImage target = pager("PG1600001");
    const SiteList site = unionOf({receiver(), target});
    const Applied applied = apply(target.image, {DeviceType::PAGER, pagerCode, target.serial}, site);

    // Slot 1 of the pager already holds 1a2b3c and takes the receiver's name; the four other
    // receiver IDs fill 1-based slots 7 to 10 after the pager's six.
    EXPECT_EQ(applied.renamed, QList<int>{1});
    EXPECT_EQ(applied.added, (QList<int>{7, 8, 9, 10}));
    EXPECT_TRUE(applied.notApplied.empty());
    // Allowed byte ranges: the name of index 0 plus the entry and name records of indices 6 to 9,
    // the slots filled as 7 to 10.
    std::vector<std::pair<int, int>> allowed{{pagerLayout::nameStart(0), pagerLayout::nameSize}};
    for (int slot = 6; slot < 10; ++slot) {
        allowed.push_back({pagerLayout::entryStart(slot), pagerLayout::entrySize});
        allowed.push_back({pagerLayout::nameStart(slot), pagerLayout::nameSize});
    }
    EXPECT_TRUE(within(changedBytes(target.image, applied.image), allowed));
    EXPECT_EQ(applied.image.size(), target.image.size());
    EXPECT_EQ(applied.image.mid(pagerLayout::nameStart(0), pagerLayout::nameSize),
              QByteArray("Room 12 bed").leftJustified(pagerLayout::nameSize, ' '));
    // The expected bytes put the three-byte ID before the type byte: 4d5e6f with type 3.
    EXPECT_EQ(applied.image.mid(pagerLayout::entryStart(6), 4), QByteArray::fromHex("4d5e6f03"));

    // After applying, the pager matches the receiver on every shared ID; only its own extra IDs
    // remain, as notInReference.
    const SiteList after =
        unionOf({receiver(), {target.serial, DeviceType::PAGER, pagerCode, applied.image, {}}});
    for (const Difference& difference : after.differences) {
        EXPECT_EQ(difference.kind, Difference::notInReference) << difference.text.toStdString();
    }
    // Applied twice, nothing more changes.
    const Applied again = apply(applied.image, {DeviceType::PAGER, pagerCode, target.serial}, site);
    EXPECT_EQ(again.image, applied.image);
    EXPECT_TRUE(again.renamed.isEmpty() && again.added.isEmpty());
}

// A receiver's rows keep their zone and alarm lines; a new row takes them from the reference receiver.
TEST(SiteTransmitters, ApplyToAReceiverKeepsTheZonesAndLinesOfItsRows) {
    loadEnglish();
    using namespace receiverLayout;
    DeviceImage target = receiver("RX0002");
    // The image starts all zeros, so only slot 0 and the zone byte of slot index 1 hold data.
    target.image = QByteArray(imageSize, '\0');
    putReceiverSlot(target.image, 0, slotWiId, 0x1A2B3C);
    putReceiverSlot(target.image, 0, slotType, 3);
    putReceiverSlot(target.image, 0, slotZone, 1);
    putReceiverSlot(target.image, 0, lineField(0, lineRelay), 3);
    putReceiverSlot(target.image, 0, lineField(0, lineAlarmTime), 99);
    putReceiverName(target.image, 0, "Old name");
    target.image[slotStart(1) + 21] = 1; // a free slot's zone, unlike the reference's 2
    // Both are receivers; the written RX0001 outranks the never-written RX0002.
    const SiteList site = unionOf({receiver("RX0001", "2026-12-01T00:00:00"), target});
    ASSERT_EQ(site.reference, "RX0001");

    const Applied applied = apply(target.image, {DeviceType::RECEIVER, receiverCode, "RX0002"}, site);
    EXPECT_EQ(applied.renamed, QList<int>{1});
    EXPECT_EQ(applied.added, (QList<int>{2, 3, 4, 5}));
    const FieldValues first = readFields(applied.image, slotStart(0), slotFields());
    EXPECT_EQ(first[slotName].text.trimmed(), "Room 12 bed");
    EXPECT_EQ(first[slotType].number, 0U);
    EXPECT_EQ(first[slotZone].number, 1U) << "the row's zone stays";
    EXPECT_EQ(first[lineField(0, lineRelay)].number, 3U);
    EXPECT_EQ(first[lineField(0, lineAlarmTime)].number, 99U);
    const FieldValues added = readFields(applied.image, slotStart(1), slotFields());
    // A new row copies every field of the reference's row for the same ID, 4d5e6f in default slot
    // index 1, including the zone that overwrites the 1 placed earlier.
    const FieldValues reference =
        readFields(sim::defaultsForCode(receiverCode).image, slotStart(1), slotFields());
    for (size_t field = 0; field < slotFieldCount; ++field) {
        EXPECT_EQ(added[field].number, reference[field].number) << slotFields()[field].name;
        EXPECT_EQ(added[field].text, reference[field].text) << slotFields()[field].name;
    }
}

// A pager of 16 with 14 rows taken takes two of five new transmitters, in the site's order, and
// names the other three; a value the device would not accept is never written.
TEST(SiteTransmitters, WhatDoesNotFitOrCannotBeStoredIsListedAndNotWritten) {
    loadEnglish();
    DeviceImage full = pager("PG1600009");
    full.image = emptyPager();
    // IDs 0x700000 to 0x70000D fill indices 0 to 13, leaving 2 of 16 free.
    for (int i = 0; i < 14; ++i) {
        putPagerEntry(full.image, i, 0x700000 + static_cast<quint32>(i), 0, QString("Room %1").arg(i));
    }
    DeviceImage reference = receiver();
    // Slot index 4 holds 654321 in the default receiver.
    putReceiverSlot(reference.image, 4, receiverLayout::slotType, 0xFF); // 654321: no type
    const SiteList site = unionOf({reference, full});
    const Applied applied = apply(full.image, {DeviceType::PAGER, pagerCode, full.serial}, site);

    // All five receiver IDs are new to this pager; the first two in site order, 1a2b3c and 4d5e6f,
    // go into slots 15 and 16.
    EXPECT_EQ(applied.added, (QList<int>{15, 16}));
    ASSERT_EQ(applied.notApplied.size(), 3U);
    EXPECT_EQ(applied.notApplied[0].wiIdText, "a0b0c");
    EXPECT_TRUE(applied.notApplied[0].reason.contains("the 16 of"))
        << applied.notApplied[0].reason.toStdString();
    EXPECT_EQ(applied.notApplied[1].wiIdText, "123456");
    EXPECT_EQ(applied.notApplied[2].wiIdText, "654321") << "no free slot either way";

    // With room, the transmitter without a type is refused for its type, its slot left free.
    const Applied roomy = apply(emptyPager(), {DeviceType::PAGER, pagerCode, "PG3200010"}, site);
    ASSERT_EQ(roomy.notApplied.size(), 1U);
    EXPECT_EQ(roomy.notApplied[0].wiIdText, "654321");
    EXPECT_TRUE(roomy.notApplied[0].reason.contains("255")) << roomy.notApplied[0].reason.toStdString();
    EXPECT_EQ(roomy.added.size(), 18);
    // The 18 additions fill indices 0 to 17, leaving index 18 with ID 0.
    EXPECT_EQ(readFields(roomy.image, pagerLayout::entryStart(18), pagerLayout::entryFields())[0].number, 0U);
}

// The second relay exists on a few receivers only: a new row needing it is refused on the others.
TEST(SiteTransmitters, ARelayTheReceiverLacksIsRefused) {
    loadEnglish();
    DeviceImage reference{
        "RX0009", DeviceType::RECEIVER_NEXT_GEN, 9, sim::defaultsForCode(receiverCode).image, {}};
    putReceiverSlot(reference.image, 0, receiverLayout::lineField(0, receiverLayout::lineRelay), 2);
    const SiteList site = unionOf({reference});
    const QByteArray empty(receiverLayout::imageSize, '\0');
    // An empty receiver of code 3 refuses only 1a2b3c for its relay and adds the other four.
    const Applied twoRelays = apply(empty, {DeviceType::RECEIVER, 3, "RX0003"}, site);
    ASSERT_EQ(twoRelays.notApplied.size(), 1U);
    EXPECT_EQ(twoRelays.notApplied[0].wiIdText, "1a2b3c");
    EXPECT_EQ(twoRelays.added.size(), 4);
    const Applied threeRelays = apply(empty, {DeviceType::RECEIVER_NEXT_GEN, 9, "RX0004"}, site);
    EXPECT_TRUE(threeRelays.notApplied.empty());
}

TEST(SiteTransmitters, ApplyRefusesWhatHasNoSlotsOrNoCount) {
    loadEnglish();
    const SiteList site = unionOf({receiver()});
    // A repeater has no slots, a pager serial without a known count has no slot count, and a
    // 100-byte receiver image fails to decode.
    EXPECT_THROW(apply(sim::defaultsForCode(4).image, {DeviceType::REPEATER, 4, "RP1"}, site), AppError);
    EXPECT_THROW(apply(emptyPager(), {DeviceType::PAGER, pagerCode, "PGXX01"}, site), AppError);
    EXPECT_THROW(apply(QByteArray(100, '\0'), {DeviceType::RECEIVER, receiverCode, "RX1"}, site), CodecError);
    EXPECT_EQ(slotCount({DeviceType::PAGER, pagerCode, "PG28A5"}), 128);
    EXPECT_EQ(slotCount({DeviceType::PAGER, pagerCode, "PGXX01"}), std::nullopt);
    // A receiver's count does not depend on the serial: an empty one still gives 16.
    EXPECT_EQ(slotCount({DeviceType::RECEIVER, receiverCode, ""}), 16);
}

// A name fills its field to the last byte (20, whatever the width of its characters); one byte
// more is refused and named, never cut, in a receiver and in a pager alike.
TEST(SiteTransmitters, ANameOfExactlyItsFieldsWidthIsWrittenAndOneByteMoreIsRefused) {
    loadEnglish();
    // 0xFC takes two bytes in UTF-8, so the name lengths are 20, 20, 21 and 21 bytes.
    const QChar twoBytes(0xFC); // ü
    const struct {
        const char* what;
        QString name;
        bool fits;
    } cases[] = {
        {"20 letters", QString(20, 'a'), true},
        {"18 letters and a two-byte one", QString(18, 'b') + twoBytes, true},
        {"21 letters", QString(21, 'c'), false},
        {"19 letters and a two-byte one", QString(19, 'd') + twoBytes, false},
    };
    const struct {
        const char* what;
        QByteArray image;
        Target target;
        int nameStart; // of the first slot
    } devices[] = {
        {"receiver",
         QByteArray(receiverLayout::imageSize, '\0'),
         {DeviceType::RECEIVER, receiverCode, "RX0003"},
         receiverLayout::slotStart(0)},
        {"pager", emptyPager(), {DeviceType::PAGER, pagerCode, "PG3200010"}, pagerLayout::nameStart(0)},
    };
    for (const auto& device : devices) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(device.what) + ", " + c.what);
            // Rebuilt for every case because the name of transmitter 0 is overwritten in place.
            SiteList site = unionOf({receiver()});
            ASSERT_EQ(site.transmitters[0].wiIdText, "1a2b3c");
            site.transmitters[0].name = c.name;
            const Applied applied = apply(device.image, device.target, site);
            if (c.fits) {
                EXPECT_TRUE(applied.notApplied.empty());
                // A 20-byte name fills the field exactly, with no padding byte.
                EXPECT_EQ(applied.image.mid(device.nameStart, 20), c.name.toUtf8());
            } else {
                ASSERT_EQ(applied.notApplied.size(), 1U);
                EXPECT_EQ(applied.notApplied[0].wiIdText, "1a2b3c");
                EXPECT_TRUE(applied.notApplied[0].reason.contains("20 bytes"))
                    << applied.notApplied[0].reason.toStdString();
                // Searches the whole image for the first 16 bytes of the name, so that no
                // shortened copy was written anywhere.
                EXPECT_FALSE(applied.image.contains(c.name.toUtf8().left(16)))
                    << "nothing of it written, not cut";
            }
        }
    }
}
