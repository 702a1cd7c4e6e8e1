#pragma once

#include "model/transmitter.h"

#include <QJsonObject>
#include <QString>

// The record an edit of one transmitter addresses by its "index" (0..count-1), and the name the
// errors give it. CommandFailure for an index outside the device's transmitters.
struct EditedTransmitter {
    Transmitter& record;
    QString owner;
};
EditedTransmitter editedTransmitter(const QJsonObject& edit, int count);

// Applies "name" or "wiId" to the record; false for any other key ("index" included).
bool applyTextMember(const EditedTransmitter& edited, const QString& key, const QJsonValue& value);
