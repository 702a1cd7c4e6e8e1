#include "ui/about_dialog.h"

#include "build_settings.h"
#include "core/app_error.h"
#include "core/error_guard.h"
#include "core/platform_services.h"
#include "i18n/i18n_manager.h"
#include "ui/alert_dialog.h"
#include "ui/overlay_dialog.h"
#include "ui/page_header.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

constexpr int logoWidth = 200;   // pixels
constexpr int dialogWidth = 340; // pixels

QLabel* centredLine(const QString& text, const QString& name) {
    auto* line = new QLabel(text);
    line->setObjectName(name);
    line->setAlignment(Qt::AlignCenter);
    return line;
}

} // namespace

namespace makerSite {

QString shownAddress() {
    QString address = QString::fromUtf8(buildSettings::makerUrl).trimmed();
    address.remove(QRegularExpression(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://")));
    while (address.endsWith('/')) {
        address.chop(1);
    }
    return address;
}

QUrl address() {
    return QUrl(QStringLiteral("https://") + shownAddress());
}

void open() {
    const QUrl url = address();
    if (!platform::webOpener().openUrl(url)) {
        // From the About link this throw happens inside errorGuard::run; other callers must handle
        // AppError themselves.
        throw AppError(QStringLiteral("Could not launch ") + url.toString());
    }
}

} // namespace makerSite

QDialog* showDataAlert(QWidget* context) {
    auto* dialog = new OverlayDialog(context, true);
    dialog->setObjectName(QStringLiteral("aboutDialog"));
    const QString title = I18Manager::getString(QStringLiteral("frm_info1"));
    dialog->setWindowTitle(title);
    dialog->setMinimumWidth(dialogWidth);

    auto* logo = new QLabel;
    const QPixmap picture = resourcePicture(QStringLiteral("images/head_logo.png"));
    // When the picture resource cannot be loaded, the label stays empty but still takes its place
    // in the layout.
    if (!picture.isNull()) {
        logo->setPixmap(picture.scaledToWidth(logoWidth, Qt::SmoothTransformation));
    }
    logo->setAlignment(Qt::AlignCenter);

    QLabel* name = centredLine(QStringLiteral("Vexo Tools"), QStringLiteral("programName"));
    QFont nameFont = name->font();
    nameFont.setPixelSize(18);
    nameFont.setBold(true);
    name->setFont(nameFont);

    // The href carries the full https address, while the visible text is the escaped shown
    // address, so characters such as & or < in it show as text in the rich-text label.
    auto* link = centredLine(
        QStringLiteral("<a href=\"%1\" style=\"color:#1565c0; text-decoration:underline;\">%2</a>")
            .arg(makerSite::address().toString(), makerSite::shownAddress().toHtmlEscaped()),
        QStringLiteral("makerLink"));
    link->setTextFormat(Qt::RichText);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // Qt must not open the link on its own: linkActivated goes to the lambda below, which ignores
    // the href and rebuilds the address through makerSite::open.
    link->setOpenExternalLinks(false);
    link->setCursor(Qt::PointingHandCursor);
    QObject::connect(link, &QLabel::linkActivated, dialog, [] { errorGuard::run(makerSite::open); });

    auto* close = new QPushButton(I18Manager::getString(QStringLiteral("btnClose")));
    close->setObjectName(QStringLiteral("closeButton"));
    close->setDefault(true);
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::accept);

    // Giving the layout the dialog as parent makes every widget added below a child of the dialog,
    // owned and deleted with it.
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(32, 20, 32, 20);
    layout->setSpacing(6);
    layout->addWidget(dialogTitle(title));
    layout->addSpacing(12);
    layout->addWidget(logo);
    layout->addSpacing(18);
    layout->addWidget(name);
    layout->addWidget(
        centredLine(QStringLiteral("Version ") + QString::fromLatin1(buildSettings::programVersion),
                    QStringLiteral("programVersion")));
    layout->addWidget(link);
    layout->addSpacing(16);
    layout->addWidget(close, 0, Qt::AlignCenter);

    dialog->present();
    return dialog;
}
