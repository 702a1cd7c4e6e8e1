#pragma once

#include "i18n/i18n_manager.h"

#include <QString>

// The five choice maps of the transmitters editor: language texts in list order, each with the
// number a record and the image store for it. Rebuilt from the current language by
// initializeData(); empty before the first build.
namespace transmittersTab {

extern TextToNumberMap typeValItems;
extern TextToNumberMap zoneValItems;
extern TextToNumberMap relayValItems; // number = a record's relay minus one
extern TextToNumberMap alarmTypeValItems;
extern TextToNumberMap notificationValItems;

} // namespace transmittersTab

// Builds the five maps from the texts of the current language.
void initializeData();

// Adds text -> number; a text that is already a key keeps its position and takes the number.
void insertChoice(TextToNumberMap& map, const QString& text, int number);

// Position (0-based) of the first key equal to text, or -1.
int getItemIndexByValue(const TextToNumberMap& map, const QString& text);
// text when it is a key; otherwise the first key; "" for an empty map.
QString selectItemByValue(const TextToNumberMap& map, const QString& text);
// Key of the first entry carrying number, or "".
QString getListSelectedValue(const TextToNumberMap& map, int number);
// Number of the first key equal to text, or -1.
int numberOfChoice(const TextToNumberMap& map, const QString& text);
