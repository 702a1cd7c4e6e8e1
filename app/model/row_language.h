#pragma once

#include "i18n/i18n_manager.h"

// The five choice maps as they stand, to carry the rows over when the language changes.
struct ChoiceMapsSnapshot {
    TextToNumberMap type;
    TextToNumberMap zone;
    TextToNumberMap relay;
    TextToNumberMap alarmType;
    TextToNumberMap notification;

    static ChoiceMapsSnapshot current();
    bool operator==(const ChoiceMapsSnapshot& other) const;
};

// After the maps were rebuilt in another language: every row's chosen texts (the values, their
// text holders and the choice lists) become the texts of the same choices in the new maps. So
// edits not yet written back survive a language switch, and the encoders, which map texts to
// numbers through the current maps, still find every choice. The learn buttons take the caption
// of their state in the new language.
void translateRowChoices(const ChoiceMapsSnapshot& before);
