/*
 * After a read, asks whether to add the device to a site and stores the answer in the site book.
 * afterRead gathers the site names and gives answer to the dialog as its callback.
 */
#include "device/site_question.h"

#include "core/app_error.h"
#include "core/console.h"
#include "i18n/i18n_manager.h"
#include "store/site_book.h"

namespace siteQuestion {

void afterRead(const QString& serial) {
    QStringList names;
    try {
        // Any AppError from the site book here is printed, and nothing is asked.
        if (!siteBook::siteQuestionDue(serial)) {
            return;
        }
        for (const siteBook::Site& site : siteBook::sites()) {
            names << site.name;
        }
    } catch (const AppError& error) {
        console::printLine("Site book: " + QString::fromUtf8(error.what()));
        return;
    }
    // The dialog and the answer get the trimmed serial.
    const QString device = serial.trimmed();
    userDialogs().askForSite(device, names, [device](const SiteChoice& choice) { answer(device, choice); });
}

void answer(const QString& serial, const SiteChoice& choice) {
    const QString name = choice.name.trimmed();
    try {
        // A name that is empty after trimming means the user declined.
        if (name.isEmpty()) {
            siteBook::declineSite(serial);
            return;
        }
        // A new name that already exists in the book is reused rather than added a second time.
        if (choice.isNew && !siteBook::findSite(name)) {
            siteBook::addSite({name, {}, {}, {}});
        }
        siteBook::attach(name, serial, siteBook::NewDevice::allowed); // read just now
        console::printLine("Device " + serial + " added to the site " + name);
    } catch (const AppError& error) {
        userDialogs().showAlert(
            I18Manager::getString("AppName"),
            I18Manager::getStringOr("txtSiteBookFailed", "The site book could not be changed:") + "\n" +
                QString::fromUtf8(error.what()));
    }
}

} // namespace siteQuestion
