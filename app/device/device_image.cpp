#include "device/device_image.h"

#include "core/app_error.h"
#include "device/image_kinds.h"
#include "device/screen_connection.h"
#include "i18n/i18n_manager.h"
#include "link/connection.h"
#include "link/frames.h"
#include "link/image_exchange.h"
#include "model/transmitter_table.h"

namespace deviceImage {

namespace {

QByteArray _lastKnown;

const ImageLayout* connectedLayout() {
    const ImageKind* kind = imageKindFor(screenConnection().currentDeviceType);
    return kind != nullptr && kind->layout != nullptr ? &kind->layout() : nullptr;
}

} // namespace

const QByteArray& lastKnown() {
    return _lastKnown;
}

void remember(const QByteArray& image) {
    _lastKnown = image;
}

void forget() {
    _lastKnown.clear();
}

std::vector<FieldChange> changesTo(const QByteArray& image) {
    const ImageLayout* layout = connectedLayout();
    if (layout == nullptr || _lastKnown.isEmpty()) {
        return {};
    }
    return imageChanges(*layout, _lastKnown, image);
}

namespace {

// The screens encoded onto programData, compared with the device's image region by region;
// nothing when there is nothing to compare.
std::vector<FieldChange> screenChanges(bool withEncoderFilled, bool everyByte = false) {
    const ImageKind* kind = imageKindFor(screenConnection().currentDeviceType);
    if (kind == nullptr || kind->encodeImage == nullptr || kind->layout == nullptr || _lastKnown.isEmpty()) {
        return {};
    }
    ensureRowsFilled();
    const QByteArray encoded = kind->encodeImage(screenConnection().programData);
    ImageLayout compared;
    for (const LayoutRegion& region : kind->layout()) {
        if (withEncoderFilled || !region.filledByEncoder) {
            compared.push_back(region);
        }
    }
    if (!everyByte) {
        return imageChanges(compared, _lastKnown, encoded);
    }
    std::vector<FieldChange> changes =
        imageChanges(compared, _lastKnown, encoded, FieldComparison::storedBytes);
    // Only the bytes a write sends can change: a pager's logbook and a receiver's last partial
    // block go back to the device as it holds them, so a file's differences there are not listed.
    const qsizetype sent =
        std::min<qsizetype>(qsizetype{screenConnection().blocksToWrite()} * frames::blockSize,
                            screenConnection().deviceRecordStart);
    for (FieldChange& change :
         unshownByteChanges(kind->layout(), _lastKnown.left(sent), encoded.left(sent))) {
        changes.push_back(std::move(change));
    }
    return changes;
}

} // namespace

std::vector<FieldChange> pendingChanges() {
    return screenChanges(true, true);
}

std::vector<FieldChange> unsavedChanges() {
    return screenChanges(false);
}

bool screensDiffer() {
    try {
        return !unsavedChanges().empty();
    } catch (const AppError&) {
        return true; // a typed value that cannot be stored is unsaved work too
    }
}

QString readBackProblem(const QByteArray& written, const QByteArray& readBack) {
    const ImageLayout* layout = connectedLayout();
    if (layout == nullptr) {
        return {};
    }
    QStringList places;
    try {
        for (const FieldChange& change :
             imageChanges(*layout, written, readBack, FieldComparison::storedBytes)) {
            places << change.place;
        }
    } catch (const CodecError& error) {
        places << QString::fromUtf8(error.what());
    }
    if (places.isEmpty()) {
        return {};
    }
    return I18Manager::getStringOr("txtVerifyFailed",
                                   "The device does not hold what was written. Save once more; "
                                   "if this happens again, check the device. Fields that differ:") +
           "\n" + places.join('\n');
}

} // namespace deviceImage
