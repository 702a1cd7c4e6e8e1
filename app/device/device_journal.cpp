#include "device/device_journal.h"

#include "core/app_error.h"
#include "core/console.h"
#include "core/main_state.h"
#include "device/screen_connection.h"
#include "i18n/i18n_manager.h"
#include "link/connection.h"

namespace deviceJournal {

QString note(siteBook::Action action, const QString& deviceName, const QStringList& changes,
             std::optional<bool> verified) {
    if (screenConnection().serialNumber.trimmed().isEmpty()) {
        return {}; // nothing to key the entry on
    }
    try {
        // After a firmware update the version reported before it no longer holds: the next
        // read notes the new one.
        const QString firmware =
            action == siteBook::Action::firmware ? QString() : screenConnection().firmwareVersion.trimmed();
        siteBook::record({screenConnection().serialNumber,
                          deviceTypeKey(screenConnection().currentDeviceType), firmware,
                          deviceName.trimmed()},
                         action, changes, verified);
    } catch (const AppError& error) {
        console::printLine("Site journal: " + QString::fromUtf8(error.what()));
        return I18Manager::getStringOr("txtJournalNotWritten",
                                       "The device's entry in the site journal could not be written:") +
               "\n" + QString::fromUtf8(error.what());
    }
    return {};
}

} // namespace deviceJournal
