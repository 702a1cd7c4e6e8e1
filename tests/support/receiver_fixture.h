#pragma once

// Byte fixtures of receiver images and the program state around them.

#include "core/user_dialogs.h"
#include "device/programming.h"
#include "device/screen_connection.h"
#include "i18n/i18n_manager.h"
#include "link/connection.h"
#include "model/choice_maps.h"
#include "model/learn_senders.h"

#include <QByteArray>
#include <QStringList>
#include <array>
#include <memory>

namespace fixture {

inline constexpr int receiverSize = 780;
inline constexpr int slotSize = 38;
inline constexpr int receiverNameOffset = 631; // the device name, 16 bytes

// One slot as stored: the alarm lines are relay, alarm type, notification, alarm time, 3 times.
struct Slot {
    QByteArray name = "Pendant kitchen";
    quint8 status = 0;
    quint8 zone = 0;
    quint32 wiId = 0;
    quint8 type = 0;
    std::array<quint8, 12> lines{1, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0};
};

inline void putText(QByteArray& image, int offset, int width, QByteArray text) {
    image.replace(offset, width, text.leftJustified(width, ' ', true));
}

inline void putSlot(QByteArray& image, int n, const Slot& slot) {
    const int s = n * slotSize;
    putText(image, s, 20, slot.name);
    image[s + 20] = static_cast<char>(slot.status);
    image[s + 21] = static_cast<char>(slot.zone);
    image[s + 22] = static_cast<char>(slot.wiId & 0xFF);
    image[s + 23] = static_cast<char>((slot.wiId >> 8) & 0xFF);
    image[s + 24] = static_cast<char>((slot.wiId >> 16) & 0xFF);
    image[s + 25] = static_cast<char>(slot.type);
    for (int k = 0; k < 12; ++k) {
        image[s + 26 + k] = static_cast<char>(slot.lines[static_cast<size_t>(k)]);
    }
}

inline quint8 byteAt(const QByteArray& image, int offset) {
    return static_cast<quint8>(image[offset]);
}

// A well-formed image: every slot free but named, settings in range, a device name.
inline QByteArray receiverImage() {
    QByteArray image(receiverSize, '\0');
    for (int n = 0; n < 16; ++n) {
        Slot slot;
        slot.name = "Transmitter " + QByteArray::number(n + 1);
        putSlot(image, n, slot);
    }
    const char settings[] = {2, 5, 7, 0, 1, 30, 3};
    for (int k = 0; k < 7; ++k) {
        image[608 + k] = settings[k];
    }
    putText(image, receiverNameOffset, 16, "Ward 3 receiver");
    return image;
}

// The current language's text of a key.
inline QString text(const char* key) {
    return I18Manager::getString(key);
}

inline void loadEnglish() {
    I18Manager().readFileContent("English");
    initializeData();
}

// Decodes the image as a receiver with this identification code; programData holds it.
inline void decodeReceiver(const QByteArray& image, int code = 3) {
    screenConnection().currentDeviceType = code >= 8 ? DeviceType::RECEIVER_NEXT_GEN : DeviceType::RECEIVER;
    screenConnection().deviceCode = code;
    screenConnection().programDataSize = receiverSize;
    screenConnection().programData = image;
    displayProgramming(image);
}

// Alerts shown while it lives.
class AlertLog : public UserDialogs {
public:
    static QStringList& alerts() {
        static QStringList shown;
        return shown;
    }
    static void install() { installUserDialogs(std::make_unique<AlertLog>()); }
    void showAlert(const QString& title, const QString& message) override {
        alerts() << title + "|" + message;
    }
};

// What the editor asked of the link.
struct SentCommands {
    QList<int> learnRows;
    QList<int> codes;

    void install() {
        learnSenders::install({[this](int row) { learnRows << row; }, [this](int code) { codes << code; }});
    }
};

} // namespace fixture
