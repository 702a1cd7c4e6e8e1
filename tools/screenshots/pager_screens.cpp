#include "pager_screens.h"

#include "device/programming.h"
#include "link/communication.h"
#include "link/identification.h"
#include "sim/default_images.h"
#include "ui/my_home_page.h"
#include "ui/overlay_dialog.h"
#include "ui/tab_table.h"

#include "shots.h"

#include <QStackedWidget>
#include <QTabBar>

namespace {

constexpr int pagerNextGenCode = 7;

void readSimulatedPager() {
    const sim::DeviceDefaults defaults = sim::defaultsForCode(pagerNextGenCode);
    const DeviceIdentity identity = identityForCode(pagerNextGenCode);
    communication::currentDeviceType = identity.type;
    communication::deviceCode = pagerNextGenCode;
    communication::devicePicture = QString::fromLatin1(identity.picture);
    communication::serialNumber = defaults.serialNumber;
    communication::programDataSize = identity.imageSize;
    communication::programData = defaults.image;
    displayProgramming(defaults.image);
}

} // namespace

bool savePagerScreens(MyHomePage& window, const QDir& folder, const QString& prefix) {
    readSimulatedPager();
    // The pages are pictured without dialogs that earlier pictures left open.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<OverlayDialog*>(widget); dialog && dialog->isVisible()) {
            dialog->reject();
        }
    }
    settle();
    bool ok = true;
    for (const QSize size : {QSize(800, 600), QSize(1300, 800), QSize(480, 640)}) {
        window.resize(size);
        window.build();
        for (const auto& [kind, name] : {std::pair{PageKind::PagerSettings, "pager_settings"},
                                         std::pair{PageKind::Logbook, "logbook"}}) {
            TabPage* page = window.page(kind);
            window.tabStrip()->setCurrentIndex(window.pageArea()->indexOf(page));
            settle();
            ok &= save(&window, folder, QStringLiteral("%1_%2_%3x%4").arg(prefix, name).arg(size.width()).arg(size.height()));
        }
    }
    window.tabStrip()->setCurrentIndex(0);
    return ok;
}
