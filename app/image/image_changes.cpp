#include "image/image_changes.h"

#include "i18n/i18n_manager.h"

namespace {

QString shownValue(const ImageField& field, const FieldValue& value) {
    if (holdsText(field.encoding)) {
        QString text = value.text;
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
    const QString choice = field.label.choiceText == nullptr ? QString() : field.label.choiceText(value.number);
    return choice.isEmpty() ? shown : choice;
}

// A record's field without the record's own name in front ("transmitter name" -> "name").
QString layoutFieldName(const char* recordName, const char* fieldName) {
    QString label = QString::fromUtf8(fieldName);
    if (recordName != nullptr) {
        const QString prefix = QString::fromUtf8(recordName) + ' ';
        if (label.startsWith(prefix, Qt::CaseInsensitive)) {
            label.remove(0, prefix.size());
        }
    }
    return label;
}

QString place(const LayoutRegion& region, int record, const ImageField& field) {
    const QString fieldName = shownFieldName(field.label, layoutFieldName(region.recordName, field.name));
    if (region.recordName == nullptr) {
        QString label = fieldName;
        label[0] = label.at(0).toUpper();
        return label;
    }
    const QString recordPlace = region.recordKey == nullptr ? QString() : I18Manager::getString(region.recordKey);
    if (recordPlace.isEmpty()) {
        return QString("%1 %2: %3").arg(QString::fromUtf8(region.recordName)).arg(record + 1).arg(fieldName);
    }
    return recordPlace.arg(record + 1).arg(fieldName);
}

} // namespace

QString FieldChange::text() const {
    return place + (inRecord ? " " : ": ") + before + " -> " + after;
}

std::vector<FieldChange> imageChanges(const ImageLayout& layout, const QByteArray& before, const QByteArray& after,
                                      FieldComparison comparison) {
    std::vector<FieldChange> changes;
    for (const LayoutRegion& region : layout) {
        const FieldTable& table = region.fields();
        for (int record = 0; record < region.count; ++record) {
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
                changes.push_back({place(region, record, field), was, is, region.recordName != nullptr});
            }
        }
    }
    return changes;
}

QString changeListText(const std::vector<FieldChange>& changes) {
    QString text;
    for (const FieldChange& change : changes) {
        text += change.text() + '\n';
    }
    return text;
}
