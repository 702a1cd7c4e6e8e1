#include "cli/commands.h"
#include "store/site_book.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString compact(const QJsonObject& object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QJsonValue textOrNull(const QString& text) {
    return text.isEmpty() ? QJsonValue() : QJsonValue(text);
}

QJsonObject siteJson(const siteBook::Site& site) {
    return {{"name", site.name}, {"address", site.address}, {"contact", site.contact}, {"notes", site.notes}};
}

QJsonObject deviceJson(const siteBook::Device& device) {
    return {{"serial", device.serial},        {"kind", device.kind},
            {"firmware", device.firmware},    {"name", device.name},
            {"location", device.location},    {"lastRead", textOrNull(device.lastRead)},
            {"lastWrite", textOrNull(device.lastWrite)}};
}

QJsonObject entryJson(const siteBook::JournalEntry& entry) {
    return {{"time", entry.time},
            {"serial", entry.serial},
            {"action", siteBook::actionKey(entry.action)},
            {"changes", QJsonArray::fromStringList(entry.changes)},
            {"verified", entry.verified ? QJsonValue(*entry.verified) : QJsonValue()}};
}

void refuseRest(const QStringList& rest) {
    if (!rest.isEmpty()) {
        throw UsageError(("unexpected argument " + rest.first()).toStdString());
    }
}

// The one positional argument left after the options; UsageError naming `what` otherwise.
QString single(QStringList& rest, const char* what) {
    if (rest.isEmpty() || rest.first().startsWith("--")) {
        throw UsageError(std::string("site needs ") + what);
    }
    return rest.takeFirst();
}

int add(QStringList rest) {
    siteBook::Site site;
    site.address = takeOption(rest, "--address");
    site.contact = takeOption(rest, "--contact");
    site.notes = takeOption(rest, "--notes");
    site.name = single(rest, "a NAME");
    refuseRest(rest);
    siteBook::addSite(site);
    standardOutput() << compact(siteJson(site)) << '\n';
    return 0;
}

int list(const QStringList& rest) {
    refuseRest(rest);
    for (const siteBook::Site& site : siteBook::sites()) {
        standardOutput() << compact(siteJson(site)) << '\n';
    }
    return 0;
}

int show(QStringList rest) {
    const QString name = single(rest, "a NAME");
    refuseRest(rest);
    const std::optional<siteBook::Site> site = siteBook::findSite(name);
    if (!site) {
        throw CommandFailure(("there is no site named \"" + name + "\"").toStdString());
    }
    QJsonArray devices;
    for (const siteBook::Device& device : siteBook::devicesAt(name)) {
        devices.append(deviceJson(device));
    }
    QJsonArray journal;
    for (const siteBook::JournalEntry& entry : siteBook::siteJournal(name)) {
        journal.append(entryJson(entry));
    }
    QJsonObject object = siteJson(*site);
    object["devices"] = devices;
    object["journal"] = journal;
    standardOutput() << compact(object) << '\n';
    return 0;
}

int attach(QStringList rest) {
    const QString name = single(rest, "a NAME and a SERIAL");
    const QString serial = single(rest, "a NAME and a SERIAL");
    refuseRest(rest);
    siteBook::attach(name, serial);
    return 0;
}

} // namespace

int runSiteCommand(const QStringList& arguments) {
    if (arguments.isEmpty()) {
        throw UsageError("site needs add, list, show, attach or report");
    }
    QStringList rest = arguments.mid(1);
    const QString what = arguments.first();
    if (what == "add") {
        return add(rest);
    }
    if (what == "list") {
        return list(rest);
    }
    if (what == "show") {
        return show(rest);
    }
    if (what == "attach") {
        return attach(rest);
    }
    if (what == "report") {
        return runSiteReportCommand(rest);
    }
    throw UsageError(("site has no " + what).toStdString());
}
