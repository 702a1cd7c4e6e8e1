#pragma once

#include <QByteArray>
#include <QRandomGenerator>

// `size` bytes drawn from a generator seeded with `seed`: the same bytes for the same seed.
inline QByteArray randomImage(quint32 seed, int size) {
    QRandomGenerator random(seed);
    QByteArray bytes(size, '\0');
    for (char& b : bytes) {
        b = static_cast<char>(random.bounded(256));
    }
    return bytes;
}
