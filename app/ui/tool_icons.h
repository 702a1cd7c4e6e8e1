#pragma once

#include <QIcon>

// Pictures of the print tab's tool buttons, drawn so that each button has its own whatever the
// desktop theme offers: a page upright or on its side, a magnifier with a plus or a minus, a
// page inside a frame for fitting the page into view.
namespace toolIcons {

enum class Picture { portrait, landscape, zoomIn, zoomOut, fitPage };

QIcon drawn(Picture picture);

} // namespace toolIcons
