/*
 * Holds the logbook tab's cells, which stay an empty optional until a loading sets them.
 */
#include "model/logbook_cells.h"

namespace logbookCells {

std::optional<QStringList> cells;

} // namespace logbookCells
