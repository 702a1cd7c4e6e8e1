#pragma once

#include "core/user_dialogs.h"

#include <QString>

// After a read from the device: the offer to add a device that is at no site to a site, asked
// once per device through userDialogs() (only the window asks; the command line never does).
// The answer goes to the site book: the device is attached to the chosen site (a new one is
// added first), or "Not now" is remembered. UI thread.
namespace siteQuestion {

// Asks when the site book says the question is due for the device; a site book that cannot
// be read is printed to the console and nothing is asked.
void afterRead(const QString& serial);

// Stores the answer for the device; an alert when the site book cannot be written.
void answer(const QString& serial, const SiteChoice& choice);

} // namespace siteQuestion
