/*
 * Keeps a single baseline, the decoded image and the screens' values at decoding, and writes
 * screens' values onto an image region by region. A field whose value still matches its baseline
 * value gets the decoded image's bytes back. captureBaseline is meant to run right after decoding,
 * and forgetBaseline clears it so that every field is written. writeScreenValues first collects
 * and checks every write and only then applies them, so a range error or a refused value leaves
 * the image untouched.
 */
#include "image/image_edit.h"

namespace imageEdit {

namespace {

struct Baseline {
    bool set = false;
    QByteArray image;
    ScreenValues values;
};

Baseline _baseline;

// A baseline image too short for a field cannot give its bytes back, so the region is written
// whole instead.
bool fitsBaseline(const ScreenRegion& region) {
    for (const ImageField& field : *region.table) {
        const int end = region.base + field.offset + field.width;
        if (region.base + field.offset < 0 || end > _baseline.image.size()) {
            return false;
        }
    }
    return true;
}

// The region's values right after decoding, or nullptr when it is to be written whole.
const FieldValues* decodedValues(const ScreenRegion& region) {
    if (!_baseline.set || region.alwaysWritten || !fitsBaseline(region)) {
        return nullptr;
    }
    for (const ScreenRegion& decoded : _baseline.values) {
        // Regions are matched by base and by the identity of the table pointer, not by the tables'
        // contents.
        if (decoded.base == region.base && decoded.table == region.table) {
            return &decoded.values;
        }
    }
    return nullptr;
}

struct FieldWrite {
    const ScreenRegion* region;
    size_t field;
    bool asDecoded; // the decoded image's bytes go back
};

} // namespace

void captureBaseline(const QByteArray& decoded, ScreenValues values) {
    _baseline.set = true;
    _baseline.image = decoded;
    _baseline.values = std::move(values);
}

void forgetBaseline() {
    _baseline = Baseline();
}

void writeScreenValues(QByteArray& image, const ScreenValues& regions) {
    std::vector<FieldWrite> writes;
    for (const ScreenRegion& region : regions) {
        const FieldTable& table = *region.table;
        requireFields(image, region.base, table);
        const FieldValues* decoded = decodedValues(region);
        for (size_t i = 0; i < table.size(); ++i) {
            if (table[i].keptOnEncode) {
                continue;
            }
            const FieldValue& value = region.values.at(i);
            // The size check covers a baseline region that holds fewer values than the table; such
            // fields are written.
            const bool asDecoded = decoded != nullptr && i < decoded->size() && (*decoded)[i].sameAs(value);
            if (!asDecoded) {
                // A value that goes back as decoded is never checked, so a refusal only stops a
                // value that really gets written.
                requireStorable(table[i], value, region.transmitterNumber);
            }
            writes.push_back({&region, i, asDecoded});
        }
    }
    // Second pass: reached only once every range and value above has been accepted.
    for (const FieldWrite& write : writes) {
        const ImageField& field = (*write.region->table)[write.field];
        if (write.asDecoded) {
            const int offset = write.region->base + field.offset;
            // Copies the baseline image's bytes at the same offset, keeping bytes the screens'
            // values cannot express, such as padding or bytes that are not UTF-8.
            image.replace(offset, field.width, _baseline.image.mid(offset, field.width));
        } else {
            writeField(image, write.region->base, field, write.region->values[write.field]);
        }
    }
}

} // namespace imageEdit
