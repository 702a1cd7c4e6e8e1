/*
 * Builds the target from the shown connection's type, device code and serial, encodes the screens
 * onto an image, applies the site list and opens the result. Any throw before the open leaves
 * everything unchanged.
 */
#include "device/site_apply.h"

#include "device/programming.h"
#include "device/screen_connection.h"
#include "link/connection.h"

siteTransmitters::Applied applySiteToOpenImage(const siteTransmitters::SiteList& site) {
    const siteTransmitters::Target target{screenConnection().currentDeviceType, screenConnection().deviceCode,
                                          screenConnection().serialNumber};
    siteTransmitters::Applied applied = siteTransmitters::apply(imageFromScreens(), target, site);
    openProgrammingImage(applied.image);
    return applied;
}
