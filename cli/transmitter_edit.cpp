#include "cli/transmitter_edit.h"

#include "cli/cli_command.h"
#include "cli/json_text.h"

EditedTransmitter editedTransmitter(const QJsonObject& edit, int count) {
    const int index = jsonInteger(edit.value("index"), "transmitter", "index");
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
    (key == "name" ? edited.record.name : edited.record.wiId) = jsonText(value, edited.owner, key);
    return true;
}
