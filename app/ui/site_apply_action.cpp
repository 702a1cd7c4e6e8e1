/*
 * Applies the transmitters of a named site to the programming image that is open for the connected
 * device, then reports the outcome in an alert. Applying needs a connected device that can be
 * saved and whose transmitter slot count is above zero. Nothing is sent to the device. The alert
 * gives the counts of renamed rows and added transmitters, then lists the transmitters that were
 * not applied and the site entries left out.
 */
#include "ui/site_apply_action.h"

#include "core/app_error.h"
#include "core/console.h"
#include "device/programming.h"
#include "device/screen_connection.h"
#include "device/site_apply.h"
#include "device/site_transmitters.h"
#include "link/connection.h"
#include "ui/app_alert.h"
#include "ui/language_text.h"
#include "ui/save_dialog.h"

namespace {

siteTransmitters::Target connectedTarget() {
    // The serial number is trimmed of surrounding whitespace before it identifies the target.
    return {screenConnection().currentDeviceType, screenConnection().deviceCode,
            screenConnection().serialNumber.trimmed()};
}

// The lines under a caption; nothing when there are none.
QString section(const char* captionKey, const QStringList& lines) {
    // Starts with a blank line, so each section stands apart from the text before it.
    return lines.isEmpty() ? QString() : "\n\n" + languageText(captionKey) + "\n" + lines.join('\n');
}

} // namespace

bool canApplySiteTransmitters() {
    if (screenConnection().currentDeviceType == DeviceType::NONE || !canSaveProgramming() ||
        !deviceReadyForSave()) {
        return false;
    }
    const std::optional<int> count = siteTransmitters::slotCount(connectedTarget());
    // An unknown slot count and a count of zero both refuse applying.
    return count && *count > 0;
}

void applySiteTransmitters(const QString& siteName) {
    if (!canApplySiteTransmitters()) {
        showAppAlert(languageText("txtApplyNeedsDevice"));
        return;
    }
    siteTransmitters::Applied applied;
    siteTransmitters::SiteList list;
    try {
        list = siteTransmitters::ofSite(siteName);
        // An empty site still reports its left-out entries, then stops before the image is
        // touched.
        if (list.transmitters.empty()) {
            showAppAlert(languageText("txtApplySiteEmpty").arg(siteName) +
                         section("txtApplySiteLeftOut", list.problems));
            return;
        }
        applied = applySiteToOpenImage(list);
    } catch (const AppError& error) {
        showAppAlert(languageText("txtApplySiteFailed") + "\n" + QString::fromUtf8(error.what()));
        return;
    }
    QStringList notApplied;
    for (const siteTransmitters::NotApplied& left : applied.notApplied) {
        notApplied << QStringLiteral("%1 %2: %3").arg(left.wiIdText, left.name, left.reason);
    }
    console::printLine("Site " + siteName + " applied to " + screenConnection().serialNumber.trimmed() +
                       "; nothing was sent to the device");
    const auto renamed = static_cast<qint64>(applied.renamed.size());
    const auto added = static_cast<qint64>(applied.added.size());
    // countedText picks the wording that fits each count, and arg then fills in the number itself.
    showAppAlert(languageText("txtApplySiteDone")
                     .arg(screenConnection().serialNumber.trimmed(), siteName,
                          countedText("txtRowsChanged", renamed).arg(renamed),
                          countedText("txtTransmittersAdded", added).arg(added)) +
                 section("txtApplySiteNotFitted", notApplied) +
                 section("txtApplySiteLeftOut", list.problems));
}
