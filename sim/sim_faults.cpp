/*
 * Parses a comma-separated fault text into SimFaults. Each part is trimmed, then matched either
 * whole against the flag names or, by the text before its first colon, against the numeric faults,
 * whose values go through countOf. An unknown name or a bad number throws std::invalid_argument
 * naming the part. Parts are applied in order, so a fault given twice keeps its last value.
 */
#include "sim/sim_faults.h"

#include <QStringList>
#include <stdexcept>

namespace sim {

namespace {

int countOf(const QString& part, const QString& value) {
    bool ok = false;
    // toInt fails on empty or non-numeric text, so both "drop" and "drop:x" throw. Negative counts
    // are refused as well, so -1 comes only from a default.
    const int number = value.toInt(&ok);
    if (!ok || number < 0) {
        throw std::invalid_argument(
            ("bad fault " + part + ": expected a number after the colon").toStdString());
    }
    return number;
}

} // namespace

SimFaults parseFaults(const QString& text) {
    SimFaults faults;
    // SkipEmptyParts passes over "" and the gap in "a,,b". A part of only spaces is not skipped,
    // trims to empty, and is reported as an unknown fault.
    for (const QString& rawPart : text.split(',', Qt::SkipEmptyParts)) {
        const QString part = rawPart.trimmed();
        const QString name = part.section(':', 0, 0);
        // The value is everything after the first colon: "dup:3:50" gives the name "dup" and the
        // value "3:50".
        const QString value = part.section(':', 1);
        if (part == "none") {
            continue;
        } else if (part == "silent") {
            faults.silent = true;
        } else if (part == "garbage") {
            faults.garbage = true;
        } else if (part == "othersum") {
            faults.otherChecksum = true;
        } else if (part == "logshift") {
            faults.whenFull = SimFaults::LogbookFull::shift;
        } else if (part == "logwrap") {
            faults.whenFull = SimFaults::LogbookFull::wrap;
        } else if (part == "noack") {
            faults.neverAcknowledge = true;
        } else if (name == "drop") {
            faults.dropEvery = countOf(part, value);
        } else if (name == "corrupt") {
            faults.corruptEvery = countOf(part, value);
        } else if (name == "dup") {
            // "dup:3:50" sends every third answer twice, with the copy 50 ms later; "dup:3" leaves
            // the delay at 0.
            faults.duplicateEvery = countOf(part, value.section(':', 0, 0));
            if (value.contains(':')) {
                faults.duplicateDelayMs = countOf(part, value.section(':', 1));
            }
        } else if (name == "lose") {
            faults.loseWriteBlock = countOf(part, value);
        } else if (name == "alter") {
            faults.alterBlock = countOf(part, value);
        } else if (name == "stall") {
            faults.stallBlock = countOf(part, value);
        } else if (name == "log") {
            faults.eventsAfterRead = countOf(part, value);
        } else if (name == "fw-nak") {
            faults.firmwareNakBlock = countOf(part, value);
        } else if (name == "fw-nakall") {
            faults.firmwareNakAlways = countOf(part, value);
        } else if (name == "fw-silent") {
            faults.firmwareSilentAfter = countOf(part, value);
        } else if (name == "fw-can") {
            faults.firmwareCancelAfter = countOf(part, value);
        } else if (name == "unplug") {
            faults.unplugAfterBytes = countOf(part, value);
        } else {
            throw std::invalid_argument(("unknown fault " + part).toStdString());
        }
    }
    return faults;
}

} // namespace sim
