#pragma once

#include "cli/cli_command.h"
#include "cli/json_text.h"

#include <QJsonObject>
#include <QJsonValue>
#include <array>

// A multiple-choice setting of a settings module as the decode and encode commands show it: the
// enumeration's values by name.
template <typename Choice, size_t N> struct ChoiceSetting {
    const char* key;
    Choice* value;
    std::array<const char*, N> names; // in the enumeration's order
};

template <typename Choice, size_t N> inline QString choiceName(const ChoiceSetting<Choice, N>& setting) {
    return setting.names.at(static_cast<size_t>(*setting.value));
}

template <typename Choice, size_t N>
inline bool applyChoice(const ChoiceSetting<Choice, N>& setting, const QString& key,
                        const QJsonValue& value) {
    if (key != setting.key) {
        return false;
    }
    const QString name = jsonText(value, "settings", key);
    for (size_t i = 0; i < N; ++i) {
        if (name == setting.names[i]) {
            *setting.value = static_cast<Choice>(i);
            return true;
        }
    }
    throw CommandFailure(QString("settings: %1 cannot be \"%2\"").arg(key, name).toStdString());
}

class TextController;

// The members every kind's edit may hold: "kind" (CommandFailure unless it is the kind decoded),
// "deviceName" (into the name field) and "settings" (handed to applySettings). False for any
// other key.
bool applyCommonEditMember(const QString& key, const QJsonValue& value, TextController& deviceName,
                           void (*applySettings)(const QJsonObject& settings));
