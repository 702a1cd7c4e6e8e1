#pragma once

#include "model/choice_maps.h"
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

// CommandFailure naming the owner when the name's UTF-8 form is longer than the device keeps
// (maxBytes): an over-long name is refused, never cut.
void requireNameFits(const QString& name, int maxBytes, const QString& owner);

// A stored name without the spaces that pad it to its field (encoding pads it again).
QString withoutPadding(QString name);

// CommandFailure naming the owner and key unless value is one of the choice map's numbers plus
// offset (a relay is its choice's number plus one): a new value must be one the image can hold.
void requireChoice(const TextToNumberMap& choices, int offset, const QString& owner, const QString& key,
                   int value);
