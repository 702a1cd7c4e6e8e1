/*
 * Turns a field's language key and a stored number into what the user reads. Names come from the
 * language manager, with the caller's fallback while the key has no text. Choices come either from
 * the transmitters editor's lists or from a short list of language keys indexed by the stored
 * number.
 */
#include "image/field_choices.h"

#include "i18n/i18n_manager.h"
#include "model/choice_maps.h"

QString shownFieldName(const FieldLabel& label, const QString& fallback) {
    const QString text =
        label.key == nullptr ? QString() : I18Manager::getString(QString::fromLatin1(label.key));
    if (text.isEmpty()) {
        return fallback;
    }
    return label.number > 0 ? text.arg(label.number) : text;
}

namespace fieldChoices {

namespace {

QString listed(const TextToNumberMap& map, qint64 number) {
    // Numbers outside 0..255 give empty text without consulting the list; the range check also
    // keeps the cast to int from losing bits.
    return number < 0 || number > 0xFF ? QString() : getListSelectedValue(map, static_cast<int>(number));
}

} // namespace

QString keyed(std::initializer_list<const char*> keys, quint32 stored) {
    // A stored number past the key list (2 or more for onOff and yesNo) has no text.
    if (stored >= keys.size()) {
        return {};
    }
    return I18Manager::getString(QString::fromLatin1(keys.begin()[stored]));
}

QString transmitterType(quint32 stored) {
    return listed(transmittersTab::typeValItems, stored);
}

QString zone(quint32 stored) {
    return listed(transmittersTab::zoneValItems, stored);
}

QString relay(quint32 stored) {
    // Stored relays 1..3 are list positions 0..2; a stored 0 becomes -1 and so gives empty text.
    return listed(transmittersTab::relayValItems, static_cast<qint64>(stored) - 1);
}

QString alarmType(quint32 stored) {
    return listed(transmittersTab::alarmTypeValItems, stored);
}

QString notification(quint32 stored) {
    return listed(transmittersTab::notificationValItems, stored);
}

QString onOff(quint32 stored) {
    return keyed({"frm_to", "frm_from"}, stored);
}

QString yesNo(quint32 stored) {
    return keyed({"frm_yes", "frm_no"}, stored);
}

} // namespace fieldChoices
