/*
 * Relates device types, device codes, names and image sizes to three file kinds, and decides
 * whether a programming file may open on the connected device. connectedMarks stamps files written
 * from the connection with its code, serial number, firmware and the scheduler's current time.
 */
#include "device/file_kinds.h"

#include "core/main_state.h"
#include "core/scheduler.h"
#include "device/screen_connection.h"
#include "i18n/i18n_manager.h"
#include "link/connection.h"
#include "link/identification.h"

#include <array>

namespace fileKinds {

namespace {

// Each kind covers a type and its next-gen variant; the last number is a device code whose
// identity supplies the kind's image size.
const std::array<FileKind, 3> kinds{{
    {"receiver", "strKindReceiver", {DeviceType::RECEIVER, DeviceType::RECEIVER_NEXT_GEN}, 3},
    {"repeater", "strKindRepeater", {DeviceType::REPEATER, DeviceType::REPEATER_NEXT_GEN}, 4},
    {"pager", "strKindPager", {DeviceType::PAGER, DeviceType::PAGER_NEXT_GEN}, 7},
}};

} // namespace

const FileKind* kindOf(DeviceType type) {
    return findForDeviceType(kinds, type);
}

const FileKind* kindOfCode(int deviceCode) {
    return kindOf(identityForCode(deviceCode).type);
}

const FileKind* kindNamed(const QString& name) {
    for (const FileKind& kind : kinds) {
        if (name == QLatin1String(kind.name)) {
            return &kind;
        }
    }
    return nullptr;
}

std::vector<const FileKind*> kindsOfSize(qsizetype size) {
    std::vector<const FileKind*> found;
    for (const FileKind& kind : kinds) {
        // Sizes come from each kind's sample code, so kinds with equal image sizes all match, and
        // check turns that into askKind.
        if (identityForCode(kind.sampleCode).imageSize == size) {
            found.push_back(&kind);
        }
    }
    return found;
}

QString shownName(const FileKind& kind) {
    return I18Manager::getStringOr(kind.nameKey, QString::fromLatin1(kind.name));
}

Device connectedDevice() {
    return {screenConnection().currentDeviceType, screenConnection().programDataSize,
            screenConnection().serialNumber};
}

programmingFile::Marks connectedMarks() {
    return {screenConnection().deviceCode, screenConnection().serialNumber,
            screenConnection().firmwareVersion, scheduler().now()};
}

bool kindMatches(const FileKind& kind, const Device& device) {
    return kindOf(device.type) == &kind;
}

Verdict check(const programmingFile::Contents& contents, const Device& device) {
    // A mark whose code names no kind, or a kind other than the device's, stops the file before
    // its size is looked at.
    if (contents.marks) {
        const FileKind* kind = kindOfCode(contents.marks->deviceCode);
        if (kind == nullptr || !kindMatches(*kind, device)) {
            return Verdict::otherKind;
        }
    }
    if (contents.image.size() != device.imageSize) {
        return Verdict::wrongSize;
    }
    if (contents.marks) {
        // Serial numbers are compared exactly, without trimming; a mismatch asks the user rather
        // than refusing.
        return contents.marks->serialNumber == device.serialNumber ? Verdict::open : Verdict::askSerial;
    }
    return kindsOfSize(contents.image.size()).size() > 1 ? Verdict::askKind : Verdict::open;
}

} // namespace fileKinds
