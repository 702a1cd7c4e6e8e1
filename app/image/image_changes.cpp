/*
 * Compares two images along a layout and turns the result into readable lists: the fields whose
 * values differ, the differing bytes that lie outside every written field, and a settings region's
 * values as the screens show them. Each field is read with readFields and shown as quoted text
 * without trailing spaces, or as a decimal or upper-case hexadecimal number, then replaced by its
 * choice text where the field has one. A place combines the region's language key, the record
 * number counted from 1 and the field's translated name, with English forms built from the
 * layout's names when no text is loaded.
 */
#include "image/image_changes.h"

#include "i18n/i18n_manager.h"

#include <algorithm>

namespace {

QString shownValue(const ImageField& field, const FieldValue& value) {
    if (holdsText(field.encoding)) {
        QString text = value.text;
        // Only trailing spaces are dropped, so the padding of a space-padded text field does not
        // make two values look different.
        while (text.endsWith(' ')) {
            text.chop(1);
        }
        return "'" + text + "'";
    }
    // Hexadecimal values in upper case, as the rows show wireless IDs.
    return field.hexadecimal ? QString::number(value.number, 16).toUpper() : QString::number(value.number);
}

// A stored choice as the screens show it; other values as they are.
QString shownChoice(const ImageField& field, const FieldValue& value, const QString& shown) {
    const QString choice =
        field.label.choiceText == nullptr ? QString() : field.label.choiceText(value.number);
    // A field without a choice function, or a number that is no choice, keeps its plain number or
    // text.
    return choice.isEmpty() ? shown : choice;
}

// A record's field without the record's own name in front ("transmitter name" -> "name").
QString layoutFieldName(const char* recordName, const char* fieldName) {
    QString label = QString::fromUtf8(fieldName);
    if (recordName != nullptr) {
        const QString prefix = QString::fromUtf8(recordName) + ' ';
        // Case-insensitive, so "Transmitter name" under the record "transmitter" still becomes
        // "name".
        if (label.startsWith(prefix, Qt::CaseInsensitive)) {
            label.remove(0, prefix.size());
        }
    }
    return label;
}

QString place(const LayoutRegion& region, int record, const ImageField& field) {
    const QString fieldName = shownFieldName(field.label, layoutFieldName(region.recordName, field.name));
    // A settings region has no record, so the field name alone is the place, with its first letter
    // in upper case.
    if (region.recordName == nullptr) {
        QString label = fieldName;
        label[0] = label.at(0).toUpper();
        return label;
    }
    const QString recordPlace =
        region.recordKey == nullptr ? QString() : I18Manager::getString(region.recordKey);
    if (recordPlace.isEmpty()) {
        // English form built from the layout's names, e.g. record 2 of "Transmitter" with the
        // field "name" gives "Transmitter 3: name".
        return QString("%1 %2: %3").arg(QString::fromUtf8(region.recordName)).arg(record + 1).arg(fieldName);
    }
    // The record key's text takes the record number as %1 and the field name as %2.
    return recordPlace.arg(record + 1).arg(fieldName);
}

} // namespace

std::vector<ShownSetting> shownSettings(const ImageLayout& layout, const QByteArray& image) {
    std::vector<ShownSetting> settings;
    for (const LayoutRegion& region : layout) {
        // Numbered records and encoder-filled regions are no settings the user set, so they are
        // skipped.
        if (region.recordName != nullptr || region.filledByEncoder) {
            continue;
        }
        const FieldTable& table = region.fields();
        requireFields(image, region.base, table);
        const FieldValues values = readFields(image, region.base, table);
        for (size_t i = 0; i < table.size(); ++i) {
            const ImageField& field = table[i];
            if (field.keptOnEncode) {
                continue;
            }
            QString shown = shownValue(field, values[i]);
            if (holdsText(field.encoding)) {
                // shownValue wraps text in quotes; mid(1, size - 2) strips them again, e.g. "'Room
                // 12'" gives "Room 12".
                shown = shown.mid(1, shown.size() - 2); // without the change list's quotes
            }
            settings.push_back({place(region, 0, field), shownChoice(field, values[i], shown), field.name});
        }
    }
    return settings;
}

QString FieldChange::text() const {
    return place + (inRecord ? " " : ": ") + before + " -> " + after;
}

std::vector<FieldChange> imageChanges(const ImageLayout& layout, const QByteArray& before,
                                      const QByteArray& after, FieldComparison comparison) {
    std::vector<FieldChange> changes;
    for (const LayoutRegion& region : layout) {
        const FieldTable& table = region.fields();
        for (int record = 0; record < region.count; ++record) {
            // Start of this record, e.g. base 100, stride 20, record 2 gives 140.
            const int base = region.base + record * region.stride;
            requireFields(before, base, table);
            requireFields(after, base, table);
            const FieldValues old = readFields(before, base, table);
            const FieldValues now = readFields(after, base, table);
            for (size_t i = 0; i < table.size(); ++i) {
                if (table[i].keptOnEncode) {
                    continue;
                }
                const ImageField& field = table[i];
                const QByteArray oldBytes = before.mid(base + field.offset, field.width);
                const QByteArray newBytes = after.mid(base + field.offset, field.width);
                QString was = shownValue(field, old[i]);
                QString is = shownValue(field, now[i]);
                // Equal shown values still count as a change when comparing stored bytes and the
                // bytes differ. Both sides are then shown as hexadecimal bytes, e.g. a text padded
                // with spaces in one image and with zero bytes in the other, or bytes that are not
                // UTF-8 and are left out of the text.
                if (was == is) {
                    if (comparison == FieldComparison::shownValue || oldBytes == newBytes) {
                        continue;
                    }
                    was = QString::fromLatin1(oldBytes.toHex(' '));
                    is = QString::fromLatin1(newBytes.toHex(' '));
                } else if (shownChoice(field, old[i], was) != shownChoice(field, now[i], is)) {
                    was = shownChoice(field, old[i], was);
                    is = shownChoice(field, now[i], is);
                }
                // Every record and settings region is compared, encoder-filled ones included; the
                // flag lets callers tell such differences apart from the user's work.
                changes.push_back({place(region, record, field), was, is, region.recordName != nullptr,
                                   region.filledByEncoder});
            }
        }
    }
    return changes;
}

namespace {

constexpr int shownRunBytes = 8; // bytes of a run the change list shows before "…"

QString runBytes(const QByteArray& image, qsizetype first, qsizetype end) {
    // Shows at most eight bytes in hexadecimal. A run lying wholly past the end of this image (the
    // shorter one) reads "-". A longer run ends in "…", e.g. a run of 80 bytes shows its first 8
    // and then "…".
    const QByteArray run = image.mid(first, std::min<qsizetype>(end - first, shownRunBytes));
    const QString shown = run.isEmpty() ? QStringLiteral("-") : QString::fromLatin1(run.toHex(' '));
    return end - first > shownRunBytes ? shown + QStringLiteral(" …") : shown;
}

// The bytes the encoder writes through a field of the layout.
std::vector<bool> editedBytes(const ImageLayout& layout, qsizetype size) {
    // Field spans are clamped to 0..size, so a layout reaching past both images marks only bytes
    // that exist.
    std::vector<bool> edited(static_cast<size_t>(size), false);
    for (const LayoutRegion& region : layout) {
        for (int record = 0; record < region.count; ++record) {
            for (const ImageField& field : region.fields()) {
                if (field.keptOnEncode) {
                    continue;
                }
                const qsizetype start = region.base + qsizetype(record) * region.stride + field.offset;
                for (qsizetype at = std::max<qsizetype>(start, 0); at < std::min(start + field.width, size);
                     ++at) {
                    edited[static_cast<size_t>(at)] = true;
                }
            }
        }
    }
    return edited;
}

} // namespace

std::vector<FieldChange> unshownByteChanges(const ImageLayout& layout, const QByteArray& before,
                                            const QByteArray& after) {
    // The longer image's length, so bytes present in only one image are compared too.
    const qsizetype size = std::max(before.size(), after.size());
    const std::vector<bool> edited = editedBytes(layout, size);
    // A byte differs when no written field covers it and it is either missing from one image or
    // unequal in the two.
    const auto differs = [&](qsizetype at) {
        return !edited[static_cast<size_t>(at)] &&
               (at >= before.size() || at >= after.size() || before.at(at) != after.at(at));
    };
    std::vector<FieldChange> changes;
    for (qsizetype at = 0; at < size; ++at) {
        if (!differs(at)) {
            continue;
        }
        qsizetype end = at + 1;
        // Grows the run over every following differing byte; end stops on the first byte that does
        // not differ, or at size.
        while (end < size && differs(end)) {
            ++end;
        }
        // A single byte is named alone ("5"), a run by its first and last byte ("700-779").
        const QString range = end - at == 1 ? QString::number(at) : QString("%1-%2").arg(at).arg(end - 1);
        const QString place = I18Manager::getStringOr(QStringLiteral("txtBytesNotShown"),
                                                      QStringLiteral("Bytes %1 (not shown on any page)"))
                                  .arg(range);
        // inRecord is false because the place names bytes rather than a record's field.
        changes.push_back({place, runBytes(before, at, end), runBytes(after, at, end), false});
        // The byte at end does not differ, so skipping it with the loop's increment loses nothing.
        at = end;
    }
    return changes;
}

QString changeListText(const std::vector<FieldChange>& changes) {
    QString text;
    for (const FieldChange& change : changes) {
        // Each text ends with a line feed, the last one included.
        text += change.text() + '\n';
    }
    return text;
}
