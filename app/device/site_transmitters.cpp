/*
 * Builds a site's shared transmitter list from the newest backups of its devices, and writes that
 * list into one device's image. Each kind's wireless ID, name and type fields are found in its
 * layout. The occupied slots are gathered, and the site list is keyed by wireless ID. The first
 * holder in receiver-first, latest-written order gives each entry its name, type and reference,
 * and the differences between devices are added. apply then updates every slot that already holds
 * a listed ID and puts each missing ID into the first free slot, writing all fields of a slot or
 * none.
 */
#include "device/site_transmitters.h"

#include "device/backups.h"
#include "device/file_kinds.h"
#include "device/image_kinds.h"
#include "i18n/i18n_manager.h"
#include "image/pager_codec.h"
#include "image/receiver_layout.h"
#include "kind/device_identity.h"
#include "model/transmitter.h"
#include "store/site_book.h"

#include <QHash>
#include <algorithm>
#include <array>

namespace siteTransmitters {

namespace {

// What sets the kinds with transmitter places apart; their places come from the kind's layout.
struct SlotKind {
    // The device types this kind covers; slotsOf looks the target's type up among them.
    DeviceType types[2];
    bool isReceiver; // the site's reference
    // The kind's transmitter count for the device; nullptr: the layout's record count.
    std::optional<int> (*count)(const Target& target);
    // Whether a value copied into a new row's other fields (zone, alarm lines) is one the
    // device's decoder accepts; nullptr: a choice field takes only its choices.
    bool (*accepts)(const ImageField& field, quint32 value, const Target& target);
};

// A pager's count comes from its serial number. nullopt here makes slotsOf throw AppError.
std::optional<int> pagerCount(const Target& target) {
    return pagerCountOf(target.serial);
}

// A relay of 0 marks an unused alarm line; the second relay only where the receiver has it.
bool receiverAccepts(const ImageField& field, quint32 value, const Target& target) {
    // The relay field is recognised by comparing its choice function with fieldChoices::relay. Any
    // other field passes when it has no choices or the value has a choice text.
    if (field.label.choiceText == fieldChoices::relay) {
        // 0 always passes, even without a choice text. The value 2 passes only when
        // relayCountForCode gives 3 for the receiver's device code.
        constexpr quint32 secondRelay = 2;
        return value == 0 ||
               (!field.label.choiceText(value).isEmpty() &&
                (value != secondRelay || receiverLayout::relayCountForCode(target.deviceCode) == 3));
    }
    return field.label.choiceText == nullptr || !field.label.choiceText(value).isEmpty();
}

// Receivers use the layout's record count and the relay check. Pagers use the serial-derived
// count, and refusalOf's plain choice check applies to them.
const std::array<SlotKind, 2> slotKinds{{
    {{DeviceType::RECEIVER, DeviceType::RECEIVER_NEXT_GEN}, true, nullptr, receiverAccepts},
    {{DeviceType::PAGER, DeviceType::PAGER_NEXT_GEN}, false, pagerCount, nullptr},
}};

// Where a field of every slot lies: its region of the layout and its place in the table.
struct FieldPlace {
    // Null means placeOf found no such field; field() and base() must not be called then.
    const LayoutRegion* region = nullptr;
    size_t index = 0;

    const ImageField& field() const { return region->fields()[index]; }
    // The start of a slot's record. For example, with base 100 and stride 16, slot 2 starts at
    // 132.
    int base(int slot) const { return region->base + slot * region->stride; }
};

// The transmitter places of a kind: the ID, name and type fields of its numbered records.
struct SlotPlaces {
    const SlotKind* kind = nullptr;
    FieldPlace wiId;
    FieldPlace name;
    FieldPlace type;
    // The number of slots used, at most the wireless ID region's record count.
    int count = 0;
};

// Searches only regions with a record name, in layout order, and takes the first field whose name
// matches exactly. An unknown name gives a place with a null region.
FieldPlace placeOf(const ImageLayout& layout, const char* fieldName) {
    for (const LayoutRegion& region : layout) {
        const FieldTable& fields = region.fields();
        for (size_t i = 0; region.recordName != nullptr && i < fields.size(); ++i) {
            if (qstrcmp(fields[i].name, fieldName) == 0) {
                return {&region, i};
            }
        }
    }
    return {};
}

// The places of the target's kind; nullopt for a kind without transmitters. AppError for a
// pager whose serial number gives no count.
std::optional<SlotPlaces> slotsOf(const Target& target) {
    const SlotKind* kind = findForDeviceType(slotKinds, target.type);
    const ImageKind* imageKind = imageKindFor(target.type);
    // A type without a slot kind, an image kind or a layout has no transmitter places here.
    if (kind == nullptr || imageKind == nullptr || imageKind->layout == nullptr) {
        return std::nullopt;
    }
    const ImageLayout& layout = imageKind->layout();
    // The three places are found by their field names. If any one is missing, the kind is treated
    // as having no transmitters.
    SlotPlaces found{kind, placeOf(layout, "wireless ID"), placeOf(layout, "transmitter name"),
                     placeOf(layout, "transmitter type"), 0};
    if (found.wiId.region == nullptr || found.name.region == nullptr || found.type.region == nullptr) {
        return std::nullopt;
    }
    // The layout's count is the ceiling, and a kind's own count can only lower it. For example, 40
    // layout records and a pager count of 16 give 16.
    found.count = found.wiId.region->count;
    if (kind->count != nullptr) {
        const std::optional<int> count = kind->count(target);
        if (!count) {
            throw AppError(I18Manager::getStringOr("txtSiteTxNoCount",
                                                   "The serial number \"%1\" gives no transmitter count")
                               .arg(target.serial));
        }
        found.count = std::min(*count, found.count);
    }
    return found;
}

// Every field of the places' records lies within the image; CodecError otherwise.
void requireSlots(const QByteArray& image, const SlotPlaces& places) {
    // Checks each slot's whole record in all three regions, so the later reads and writes by slot
    // stay inside the image.
    for (int slot = 0; slot < places.count; ++slot) {
        for (const FieldPlace* place : {&places.wiId, &places.name, &places.type}) {
            requireFields(image, place->base(slot), place->region->fields());
        }
    }
}

FieldValue valueAt(const QByteArray& image, const FieldPlace& place, int slot) {
    // Reads only the single field at the slot's base.
    return readFields(image, place.base(slot), {place.field()}).front();
}

// Lower-case hex without leading zeros; for example, 0x00A1B2 gives "a1b2".
QString hexId(quint32 wiId) {
    return QString::number(wiId, 16);
}

// A stored type as the screens show it, or its number when it is no choice.
QString typeText(const FieldPlace& type, int number) {
    const QString shown = type.field().label.choiceText(static_cast<quint32>(number));
    return shown.isEmpty() ? QString::number(number) : shown;
}

struct SlotTransmitter {
    int slot = 0; // from 0
    quint32 wiId = 0;
    QString name;
    int type = 0;
};

// The occupied places of a device, in slot order.
std::vector<SlotTransmitter> transmittersOf(const QByteArray& image, const SlotPlaces& places) {
    std::vector<SlotTransmitter> found;
    for (int slot = 0; slot < places.count; ++slot) {
        // A wireless ID of 0 marks a free slot. Every other slot is listed, with its name stripped
        // of padding.
        const quint32 wiId = valueAt(image, places.wiId, slot).number;
        if (wiId != 0) {
            found.push_back({slot, wiId, withoutPadding(valueAt(image, places.name, slot).text),
                             static_cast<int>(valueAt(image, places.type, slot).number)});
        }
    }
    return found;
}

// A device read into the union.
struct Member {
    // Points into the devices vector given to unionOf, so it is valid only while that vector
    // lives.
    const DeviceImage* device;
    SlotPlaces places;
    std::vector<SlotTransmitter> transmitters;

    // True when any occupied slot of this device holds the ID.
    bool holds(quint32 wiId) const {
        return std::any_of(transmitters.begin(), transmitters.end(),
                           [wiId](const SlotTransmitter& t) { return t.wiId == wiId; });
    }
};

// Receivers first, then the latest written; ties by serial number.
bool comesFirst(const Member& a, const Member& b) {
    if (a.places.kind->isReceiver != b.places.kind->isReceiver) {
        return a.places.kind->isReceiver;
    }
    if (a.device->lastWrite != b.device->lastWrite) {
        // Among receivers, or among pagers, the later lastWrite sorts first.
        return a.device->lastWrite > b.device->lastWrite;
    }
    return a.device->serial < b.device->serial;
}

// Runs in two passes. The first compares each listed transmitter's name and type with every device
// that holds it, except the device that gave its values. The second runs only when the list's
// reference device is a member: it reports devices that hold an ID the reference lacks, and
// devices that lack an ID the reference holds.
void addDifferences(SiteList& list, const std::vector<Member>& members) {
    for (const SiteTransmitter& site : list.transmitters) {
        for (const Member& member : members) {
            for (const SlotTransmitter& held : member.transmitters) {
                // The transmitter's own reference gave the name and type, so comparing it with
                // itself is skipped.
                if (held.wiId != site.wiId || member.device->serial == site.reference) {
                    continue;
                }
                if (held.name != site.name) {
                    list.differences.push_back(
                        {Difference::names, site.wiId, member.device->serial, held.name,
                         I18Manager::getStringOr("txtSiteTxNameDiffers",
                                                 "Transmitter %1 is named \"%2\" in %3 and \"%4\" in %5")
                             .arg(site.wiIdText, held.name, member.device->serial, site.name,
                                  site.reference)});
                }
                if (held.type != site.type) {
                    list.differences.push_back(
                        {Difference::types, site.wiId, member.device->serial, QString::number(held.type),
                         I18Manager::getStringOr("txtSiteTxTypeDiffers",
                                                 "Transmitter %1 has the type \"%2\" in %3 and \"%4\" in %5")
                             .arg(site.wiIdText, typeText(member.places.type, held.type),
                                  member.device->serial, typeText(member.places.type, site.type),
                                  site.reference)});
                }
                break; // a second slot of the same ID says nothing new
            }
        }
    }
    // list.reference is the top device in the receiver-first order. It is absent only when no
    // member could be read; then no presence check runs.
    const auto reference = std::find_if(members.begin(), members.end(), [&list](const Member& member) {
        return member.device->serial == list.reference;
    });
    if (reference == members.end()) {
        return;
    }
    for (const SiteTransmitter& site : list.transmitters) {
        const bool inReference = reference->holds(site.wiId);
        for (const Member& member : members) {
            // A device is reported only when whether it holds the ID differs from the reference.
            if (&member == &*reference || member.holds(site.wiId) == inReference) {
                continue;
            }
            // If the reference holds the ID and this device does not, the ID is missing here.
            // Otherwise this device holds an ID the reference lacks.
            if (inReference) {
                list.differences.push_back(
                    {Difference::missing,
                     site.wiId,
                     member.device->serial,
                     {},
                     I18Manager::getStringOr("txtSiteTxIdMissing",
                                             "Transmitter %1 (\"%2\") of %3 is missing in %4")
                         .arg(site.wiIdText, site.name, list.reference, member.device->serial)});
            } else {
                list.differences.push_back(
                    {Difference::notInReference,
                     site.wiId,
                     member.device->serial,
                     {},
                     I18Manager::getStringOr("txtSiteTxIdNotInReference",
                                             "Transmitter %1 (\"%2\") of %3 is not in %4")
                         .arg(site.wiIdText, site.name, member.device->serial, list.reference)});
            }
        }
    }
}

} // namespace

// A device whose kind has no transmitter places is left out with no problem noted. A device whose
// image cannot be used is left out with a problem naming its serial.
SiteList unionOf(const std::vector<DeviceImage>& devices) {
    SiteList list;
    std::vector<Member> members;
    for (const DeviceImage& device : devices) {
        try {
            std::optional<SlotPlaces> places = slotsOf({device.type, device.deviceCode, device.serial});
            if (!places) {
                continue; // no transmitters to share
            }
            requireSlots(device.image, *places);
            members.push_back({&device, *places, transmittersOf(device.image, *places)});
        } catch (const AppError& error) {
            list.problems << I18Manager::getStringOr("txtSiteTxImageUnusable",
                                                     "The image of %1 cannot be used: %2")
                                 .arg(device.serial, QString::fromUtf8(error.what()));
        }
    }
    // A sorted copy is used so that members keeps the given order for the holder lists below.
    // stable_sort keeps the given order among equal devices.
    std::vector<Member> ordered = members;
    std::stable_sort(ordered.begin(), ordered.end(), comesFirst);
    if (!ordered.empty()) {
        list.reference = ordered.front().device->serial;
    }
    // Maps each ID to its index in list.transmitters. The first device in sorted order to hold an
    // ID sets the entry's name, type and reference, and also its whole slot record (slotValues),
    // which writesFor copies into new rows.
    QHash<quint32, size_t> byId;
    for (const Member& member : ordered) {
        for (const SlotTransmitter& held : member.transmitters) {
            if (byId.contains(held.wiId)) {
                continue;
            }
            byId.insert(held.wiId, list.transmitters.size());
            SiteTransmitter site;
            site.wiId = held.wiId;
            site.wiIdText = hexId(held.wiId);
            site.name = held.name;
            site.type = held.type;
            site.reference = member.device->serial;
            // The record comes from the wireless ID region. Keeping its table in slotTable lets
            // writesFor check that a target slot uses the very same table.
            const LayoutRegion& region = *member.places.wiId.region;
            site.slotTable = &region.fields();
            site.slotValues =
                readFields(member.device->image, member.places.wiId.base(held.slot), region.fields());
            list.transmitters.push_back(std::move(site));
        }
    }
    // The holders in the order the site's devices were given.
    for (const Member& member : members) {
        for (const SlotTransmitter& held : member.transmitters) {
            SiteTransmitter& site = list.transmitters[byId.value(held.wiId)];
            // A device's slots are visited together, so a new holder entry starts only when the
            // serial changes. Slot numbers are counted from 1; for example, slots 0 and 4 are kept
            // as 1 and 5.
            if (site.devices.empty() || site.devices.back().serial != member.device->serial) {
                site.devices.push_back({member.device->serial, {}});
            }
            site.devices.back().slotNumbers << held.slot + 1;
        }
    }
    addDifferences(list, members);
    return list;
}

std::vector<DeviceImage> siteImages(const QString& siteName, QStringList& problems,
                                    const QString& databasePath) {
    std::vector<DeviceImage> images;
    // Each device at the site contributes its newest backup. A device with none is reported and
    // skipped.
    for (const siteBook::Device& device : siteBook::devicesAt(siteName, databasePath)) {
        try {
            const std::optional<programmingFile::Contents> newest =
                backups::newest(device.serial, databasePath);
            if (!newest) {
                problems << I18Manager::getStringOr("txtSiteTxNoBackup", "%1 has no backup yet: read it once")
                                .arg(device.serial);
                continue;
            }
            const programmingFile::Contents& contents = *newest;
            DeviceImage image{device.serial, DeviceType::NONE, 0, contents.image, device.lastWrite};
            // Marks in the backup give the device code, and from it the type. Without marks, the
            // type comes from the device's kind key in the site book, and the code is that kind's
            // sample code, or 0. If neither source gives a type, it stays NONE.
            if (contents.marks) {
                image.deviceCode = contents.marks->deviceCode;
                image.type = identityForCode(image.deviceCode).type;
            } else if (const std::optional<DeviceType> type = deviceTypeOfKey(device.kind)) {
                image.type = *type;
                const fileKinds::FileKind* kind = fileKinds::kindOf(*type);
                image.deviceCode = kind != nullptr ? kind->sampleCode : 0;
            }
            images.push_back(std::move(image));
        } catch (const AppError& error) {
            problems << I18Manager::getStringOr("txtSiteTxImageUnusable",
                                                "The image of %1 cannot be used: %2")
                            .arg(device.serial, QString::fromUtf8(error.what()));
        }
    }
    return images;
}

SiteList ofSite(const QString& siteName, const QString& databasePath) {
    QStringList problems;
    const std::vector<DeviceImage> images = siteImages(siteName, problems, databasePath);
    SiteList list = unionOf(images);
    // Problems finding the images come before problems using them.
    list.problems = problems + list.problems;
    return list;
}

// Gives 0 for a kind without transmitter places. Gives nullopt only when slotsOf throws, as for a
// pager whose serial gives no count.
std::optional<int> slotCount(const Target& target) {
    try {
        const std::optional<SlotPlaces> places = slotsOf(target);
        return places ? places->count : 0;
    } catch (const AppError&) {
        return std::nullopt;
    }
}

namespace {

// One field to write into a slot.
struct SlotWrite {
    // The start of the slot's record, from FieldPlace::base.
    int base;
    const ImageField* field;
    FieldValue value;
};

// Why the value cannot be stored in the field, or "".
QString refusalOf(const ImageField& field, const FieldValue& value, const Target& target,
                  const SlotKind& kind) {
    const QString name = shownFieldName(field);
    // Text must contain no NUL and must fit the field's width in UTF-8 bytes. For example, a
    // 5-byte field refuses "Türen", which takes 6 bytes.
    if (holdsText(field.encoding)) {
        if (value.text.contains(QChar(0))) {
            return I18Manager::getStringOr("txtSiteTxValueRefused", "%1 \"%2\" cannot be stored")
                .arg(name, value.text);
        }
        if (value.text.toUtf8().size() > field.width) {
            return I18Manager::getStringOr("txtSiteTxNameTooLong",
                                           "%1 \"%2\" is longer than the %3 bytes it has")
                .arg(name, value.text)
                .arg(field.width);
        }
        return {};
    }
    // A number must fit the field's width: one byte takes values below 256, two below 65536, and
    // four or more take any quint32. Choice fields then use the kind's accepts check or, when it
    // has none, need a choice text.
    const bool fits = field.width >= 4 || value.number < (1U << (8 * field.width));
    const bool accepted = kind.accepts != nullptr ? kind.accepts(field, value.number, target)
                                                  : field.label.choiceText == nullptr ||
                                                        !field.label.choiceText(value.number).isEmpty();
    if (!fits || !accepted) {
        return I18Manager::getStringOr("txtSiteTxValueRefused", "%1 \"%2\" cannot be stored")
            .arg(name, QString::number(value.number));
    }
    return {};
}

// Adds the write unless the field holds the value already (text compared without its padding).
void addWrite(std::vector<SlotWrite>& writes, const QByteArray& image, const FieldPlace& place, int slot,
              const FieldValue& value) {
    // Text is compared without padding, so a padded stored name equal to the new one adds no
    // write.
    const FieldValue stored = valueAt(image, place, slot);
    const ImageField& field = place.field();
    const bool same = holdsText(field.encoding) ? withoutPadding(stored.text) == withoutPadding(value.text)
                                                : stored.number == value.number;
    if (!same) {
        writes.push_back({place.base(slot), &field, value});
    }
}

FieldValue textValue(const QString& text) {
    FieldValue value;
    value.text = text;
    return value;
}

FieldValue numberValue(quint32 number) {
    FieldValue value;
    value.number = number;
    return value;
}

// The writes that give the slot the site's name and type (and, for a new row, its ID and the
// reference's other fields where the layouts match).
std::vector<SlotWrite> writesFor(const QByteArray& image, const SlotPlaces& places, int slot,
                                 const SiteTransmitter& site, bool newRow) {
    std::vector<SlotWrite> writes;
    if (newRow) {
        addWrite(writes, image, places.wiId, slot, numberValue(site.wiId));
        const LayoutRegion& region = *places.wiId.region;
        const FieldTable& fields = region.fields();
        // The reference's record is copied only when the target slot uses the very same field
        // table and the value count matches. Otherwise a new row gets only its ID, name and type.
        if (site.slotTable == &fields && site.slotValues.size() == fields.size()) {
            for (size_t i = 0; i < fields.size(); ++i) {
                // The ID, name and type are written on their own, and fields kept on encode are
                // never copied.
                const bool own = i == places.wiId.index ||
                                 (places.name.region == &region && i == places.name.index) ||
                                 (places.type.region == &region && i == places.type.index);
                if (!own && !fields[i].keptOnEncode) {
                    addWrite(writes, image, {&region, i}, slot, site.slotValues[i]);
                }
            }
        }
    }
    // Name and type are set for held rows and new rows alike; unchanged values add no write.
    addWrite(writes, image, places.name, slot, textValue(site.name));
    addWrite(writes, image, places.type, slot, numberValue(static_cast<quint32>(site.type)));
    return writes;
}

} // namespace

// Works on a copy of the image. Held and free slots are found in the image as given, before any
// write.
Applied apply(const QByteArray& image, const Target& target, const SiteList& site) {
    const std::optional<SlotPlaces> found = slotsOf(target);
    if (!found) {
        throw AppError(I18Manager::getStringOr("txtSiteTxNoTransmitters", "A %1 keeps no transmitters")
                           .arg(deviceTypeKey(target.type)));
    }
    const SlotPlaces& places = *found;
    // Throws when a slot's record lies outside the image, before anything is written.
    requireSlots(image, places);
    Applied applied{image, {}, {}, {}};
    const std::vector<SlotTransmitter> held = transmittersOf(image, places);
    QList<int> freeSlots;
    for (int slot = 0; slot < places.count; ++slot) {
        if (valueAt(image, places.wiId, slot).number == 0) {
            freeSlots << slot;
        }
    }
    const auto notApplied = [&applied](const SiteTransmitter& transmitter, const QString& reason) {
        applied.notApplied.push_back({transmitter.wiId, transmitter.wiIdText, transmitter.name, reason});
    };
    // Writes every field or, when one is refused, none.
    const auto write = [&](const SiteTransmitter& transmitter, const std::vector<SlotWrite>& writes) {
        // Every write is checked before the first one is made. A refused value therefore leaves
        // the slot untouched, and the transmitter goes to notApplied with the reason.
        for (const SlotWrite& w : writes) {
            const QString refusal = refusalOf(*w.field, w.value, target, *places.kind);
            if (!refusal.isEmpty()) {
                notApplied(transmitter, refusal);
                return false;
            }
        }
        for (const SlotWrite& w : writes) {
            writeField(applied.image, w.base, *w.field, w.value);
        }
        return true;
    };
    for (const SiteTransmitter& transmitter : site.transmitters) {
        QList<int> holding;
        for (const SlotTransmitter& own : held) {
            if (own.wiId == transmitter.wiId) {
                holding << own.slot;
            }
        }
        // An ID that is already held is updated in every slot that holds it and is never added
        // again. A slot counts as renamed only when something changed and was written.
        if (!holding.isEmpty()) {
            for (int slot : holding) {
                const std::vector<SlotWrite> writes =
                    writesFor(applied.image, places, slot, transmitter, false);
                if (!writes.empty() && write(transmitter, writes)) {
                    applied.renamed << slot + 1;
                }
            }
            continue;
        }
        // With no free slot left, the reason names the slot count and the serial, or the type key
        // when the serial is empty.
        if (freeSlots.isEmpty()) {
            notApplied(transmitter,
                       I18Manager::getStringOr("txtSiteTxNoFreeSlot", "no free slot among the %1 of %2")
                           .arg(places.count)
                           .arg(target.serial.isEmpty() ? deviceTypeKey(target.type) : target.serial));
            continue;
        }
        // New rows fill the free slots in slot order. A refused row leaves its slot free for the
        // next transmitter.
        const int slot = freeSlots.first();
        if (write(transmitter, writesFor(applied.image, places, slot, transmitter, true))) {
            freeSlots.removeFirst();
            applied.added << slot + 1;
        }
    }
    return applied;
}

} // namespace siteTransmitters
