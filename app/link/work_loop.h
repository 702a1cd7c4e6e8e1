#pragma once

#include <QString>

// What a pass of the work loop asks for next.
struct LoopStep {
    enum class Kind { Pause, AtOnce, End };
    Kind kind = Kind::Pause;
    int pauseMs = 0; // Pause: milliseconds before the next pass (a received chunk ends it early)
    QString failure; // End: why the loop stopped without a disconnect (empty: a normal end)

    static LoopStep pause(int ms) { return {Kind::Pause, ms, {}}; }
    static LoopStep atOnce() { return {Kind::AtOnce, 0, {}}; }
    static LoopStep end(const QString& why = {}) { return {Kind::End, 0, why}; }
};

// The title of the link's alerts: the program's name in the current language.
QString appNameText();
