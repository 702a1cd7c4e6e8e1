#include "cli/choice_json.h"

#include "link/communication.h"

void checkEditKind(const QJsonValue& kind) {
    if (kind.toString() != deviceTypeKey(communication::currentDeviceType)) {
        throw CommandFailure("kind: the edit is for " + kind.toString().toStdString());
    }
}
