#pragma once

#include <QStringList>
#include <optional>

// What the logbook tab shows after its header: five cells per log-file line (number, date and
// time, name, event, battery notification). Unset until the first loading. UI thread only.
namespace logbookCells {

extern std::optional<QStringList> cells;
inline constexpr int cellsPerLine = 5;

} // namespace logbookCells
