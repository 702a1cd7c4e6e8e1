#pragma once

#include "device/site_transmitters.h"

// The site's transmitters into the image the window holds for the connected device: what the
// screens hold (unsaved edits included) encoded onto programData, the site list applied to it
// (site_transmitters.h), and the result opened like a file. Nothing is sent: the normal Save
// writes it, its change list naming every row that changes. Gives what was applied and what was
// not. InputError naming a screen value that cannot be stored, AppError as apply (the image
// and the screens then stay as they were). UI thread.
siteTransmitters::Applied applySiteToOpenImage(const siteTransmitters::SiteList& site);
