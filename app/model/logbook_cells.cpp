#include "model/logbook_cells.h"

namespace logbook {

std::optional<QStringList> logbookCells;

} // namespace logbook
