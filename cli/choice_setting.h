#pragma once

#include "cli/cli_command.h"
#include "cli/json_text.h"

#include <QJsonValue>
#include <QString>
#include <array>

// A setting that is an enumeration, shown and edited by the names of its values.
template <typename Choice, size_t N> struct ChoiceSetting {
    const char* key;
    Choice* value;
    std::array<const char*, N> names; // in the enumeration's order
};

template <typename Choice, size_t N> QString choiceName(const ChoiceSetting<Choice, N>& setting) {
    return setting.names.at(static_cast<size_t>(*setting.value));
}

template <typename Choice, size_t N>
bool applyChoice(const ChoiceSetting<Choice, N>& setting, const QString& key, const QJsonValue& value) {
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
