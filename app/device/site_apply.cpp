#include "device/site_apply.h"

#include "device/programming.h"
#include "link/communication.h"

siteTransmitters::Applied applySiteToOpenImage(const siteTransmitters::SiteList& site) {
    const siteTransmitters::Target target{communication::currentDeviceType, communication::deviceCode,
                                          communication::serialNumber};
    siteTransmitters::Applied applied = siteTransmitters::apply(imageFromScreens(), target, site);
    openProgrammingImage(applied.image);
    return applied;
}
