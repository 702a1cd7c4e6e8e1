/*
 * Helpers for JSON edits of a device's transmitters. editedTransmitter checks the edit's index and
 * binds a reference to that record in the current transmitter list, and applyTextMember writes
 * name or wiId through that reference. requireNameFits and requireChoice refuse values the device
 * cannot hold with a CommandFailure that names the owner.
 */
#include "cli/transmitter_edit.h"

#include "cli/cli_command.h"
#include "cli/json_text.h"

#include <algorithm>

EditedTransmitter editedTransmitter(const QJsonObject& edit, int count) {
    const int index = jsonInteger(edit.value("index"), "transmitter", "index");
    // With count 4, index 4 is refused and the message gives the range 0 to 3; the owner counts
    // from 1, so index 2 is shown as Transmitter 3.
    if (index < 0 || index >= count) {
        throw CommandFailure(QString("transmitter index %1 is not one of the device's (0 to %2)")
                                 .arg(index)
                                 .arg(count - 1)
                                 .toStdString());
    }
    return {transmittersTab::currentTransmitters()[static_cast<size_t>(index)],
            QString("Transmitter %1 (index %2)").arg(index + 1).arg(index)};
}

bool applyTextMember(const EditedTransmitter& edited, const QString& key, const QJsonValue& value) {
    if (key != "name" && key != "wiId") {
        return false;
    }
    const QString text = jsonText(value, edited.owner, key);
    if (key == "name") {
        requireNameFits(text, transmitterNameBytes, edited.owner + ": name");
    }
    (key == "name" ? edited.record.name : edited.record.wiId) = text;
    return true;
}

void requireNameFits(const QString& name, int maxBytes, const QString& owner) {
    const qsizetype bytes = name.toUtf8().size();
    if (bytes > maxBytes) {
        // One pass: a name holding "%3" stays as typed.
        throw CommandFailure(QString("%1 \"%2\" is %3 bytes of UTF-8, the device keeps at most %4")
                                 .arg(owner, name, QString::number(bytes), QString::number(maxBytes))
                                 .toStdString());
    }
}

QString withoutPadding(QString name) {
    while (name.endsWith(' ')) {
        name.chop(1);
    }
    return name;
}

void requireChoice(const TextToNumberMap& choices, int offset, const QString& owner, const QString& key,
                   int value) {
    QList<int> values;
    for (const auto& choice : choices) {
        // Each stored number is shifted by offset, so with offset 1 a choice stored as 0 is
        // accepted as 1.
        values << choice.second + offset;
    }
    if (values.contains(value)) {
        return;
    }
    std::sort(values.begin(), values.end());
    QStringList shown;
    for (int allowed : values) {
        shown << QString::number(allowed);
    }
    throw CommandFailure(
        QString("%1: %2 %3 is not one of %4").arg(owner, key).arg(value).arg(shown.join(", ")).toStdString());
}
