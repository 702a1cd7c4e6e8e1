/*
 * Implements the site subcommands over the site book: adding, listing and showing sites, attaching
 * devices and setting their locations, listing a site's transmitters across its devices, and
 * applying that list to a saved image. Each subcommand takes its options from the remaining
 * arguments first, then its positional ones through single, and refuses leftovers with refuseRest
 * before changing anything. Results go to standard output as compact JSON lines. Warnings, change
 * lists and move notices go to standard error. runSiteCommand picks the subcommand by the first
 * argument and passes report on to runSiteReportCommand.
 */
#include "cli/commands.h"
#include "cli/image_files.h"
#include "cli/json_text.h"
#include "core/app_error.h"
#include "core/terminal_text.h"
#include "device/image_kinds.h"
#include "device/site_transmitters.h"
#include "i18n/i18n_manager.h"
#include "link/identification.h"
#include "store/site_book.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Compact form puts each object on one line, and the subcommands follow it with a newline.
QString compact(const QJsonObject& object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// An empty text becomes JSON null.
QJsonValue textOrNull(const QString& text) {
    return text.isEmpty() ? QJsonValue() : QJsonValue(text);
}

QJsonObject siteJson(const siteBook::Site& site) {
    return {{"name", site.name}, {"address", site.address}, {"contact", site.contact}, {"notes", site.notes}};
}

// notReadYet is true exactly when lastRead is empty, and in that case lastRead is null.
QJsonObject deviceJson(const siteBook::Device& device) {
    return {{"serial", device.serial},
            {"kind", device.kind},
            {"firmware", device.firmware},
            {"name", device.name},
            {"location", device.location},
            {"lastRead", textOrNull(device.lastRead)},
            {"lastWrite", textOrNull(device.lastWrite)},
            {"notReadYet", device.lastRead.isEmpty()}};
}

// verified is optional: when unset it gives null, and when set it gives its value.
QJsonObject entryJson(const siteBook::JournalEntry& entry) {
    return {{"time", entry.time},
            {"serial", entry.serial},
            {"action", siteBook::actionKey(entry.action)},
            {"changes", QJsonArray::fromStringList(entry.changes)},
            {"verified", entry.verified ? QJsonValue(*entry.verified) : QJsonValue()},
            {"technician", entry.technician}};
}

// The one positional argument left after the options; UsageError naming `what` otherwise.
QString single(QStringList& rest, const char* what) {
    // Refuses a leading "--" argument, so a caller must take its options first. On success the
    // name is removed from rest, so two calls read two positional arguments in order.
    if (rest.isEmpty() || rest.first().startsWith("--")) {
        throw UsageError(std::string("site needs ") + what);
    }
    return rest.takeFirst();
}

// The options are taken before the name so that single sees the name first. The printed object is
// the site as built here, not as read back from the book.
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

// An unknown name fails before any device or journal lookup. Otherwise the site's object gains
// devices and journal arrays.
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
    // contains tells an absent --location from an empty one, so a location is checked and set only
    // when one was given.
    const std::optional<QString> location =
        rest.contains("--location") ? std::optional<QString>(takeOption(rest, "--location")) : std::nullopt;
    const bool newDevice = rest.removeAll("--new") > 0;
    loadLanguageOption(rest);
    const QString name = single(rest, "a NAME and a SERIAL");
    const QString serial = single(rest, "a NAME and a SERIAL");
    refuseRest(rest);
    if (location) {
        siteBook::requirePlain(*location, "location"); // before anything changes
    }
    QString left;
    try {
        // attach returns the name of the site the device left, or empty when it did not move. An
        // unseen device is refused unless --new was given, and the error then carries that hint.
        left = siteBook::attach(name, serial,
                                newDevice ? siteBook::NewDevice::allowed : siteBook::NewDevice::refused);
    } catch (const siteBook::UnseenDeviceError& error) {
        throw CommandFailure(std::string(error.what()) + " (--new adds it as not read yet)");
    }
    // The location is set only after attach has succeeded.
    if (location) {
        siteBook::setLocation(serial, *location);
    }
    if (!left.isEmpty()) {
        const std::optional<siteBook::Device> device = siteBook::findDevice(serial); // the book's spelling
        // The translated text falls back to the English pattern. The serial is the book's spelling
        // when the device is found, else the argument trimmed.
        const QString moved =
            I18Manager::getStringOr("txtDeviceMoved", "%1 moved from the site %2 to the site %3")
                .arg(device ? device->serial : serial.trimmed(), left, name.trimmed());
        std::fprintf(stderr, "%s\n", terminalText(moved).toUtf8().constData());
    }
    return 0;
}

int locate(QStringList rest) {
    // The serial comes first, then the location; both are required.
    const QString serial = single(rest, "a SERIAL and a LOCATION");
    const QString location = single(rest, "a SERIAL and a LOCATION");
    refuseRest(rest);
    siteBook::setLocation(serial, location);
    return 0;
}

const char* differenceKey(siteTransmitters::Difference::Kind kind) {
    // Each of the four kinds has its own key; the empty string is returned only for a value
    // outside them.
    switch (kind) {
    case siteTransmitters::Difference::names:
        return "name";
    case siteTransmitters::Difference::types:
        return "type";
    case siteTransmitters::Difference::missing:
        return "missing";
    case siteTransmitters::Difference::notInReference:
        return "notInReference";
    }
    return "";
}

// Members must already be JSON text; nothing is quoted here, unlike textsJson.
QString jsonArrayOf(const QStringList& members) {
    return "[" + members.join(',') + "]";
}

QString textsJson(const QStringList& texts) {
    QStringList members;
    for (const QString& text : texts) {
        members << jsonString(text);
    }
    return jsonArrayOf(members);
}

// The union as one JSON object: the reference, the transmitters with their holders, the
// differences and the devices left out.
QString siteListJson(const QString& name, const siteTransmitters::SiteList& list) {
    QStringList transmitters;
    // Slots are written as bare numbers, for example [3,7].
    for (const siteTransmitters::SiteTransmitter& transmitter : list.transmitters) {
        QStringList devices;
        for (const siteTransmitters::Holder& holder : transmitter.devices) {
            QStringList numbersOf;
            for (int slot : holder.slotNumbers) {
                numbersOf << QString::number(slot);
            }
            devices << OrderedJsonObject()
                           .add("serial", holder.serial)
                           .addJson("slots", jsonArrayOf(numbersOf))
                           .text();
        }
        transmitters << OrderedJsonObject()
                            .add("wiId", transmitter.wiIdText)
                            .add("name", transmitter.name)
                            .add("type", transmitter.type)
                            .add("reference", transmitter.reference)
                            .addJson("devices", jsonArrayOf(devices))
                            .text();
    }
    QStringList differences;
    for (const siteTransmitters::Difference& difference : list.differences) {
        // wiId is written as lowercase hexadecimal with no prefix: 255 becomes "ff".
        differences << OrderedJsonObject()
                           .add("kind", QString::fromLatin1(differenceKey(difference.kind)))
                           .add("wiId", QString::number(difference.wiId, 16))
                           .add("serial", difference.serial)
                           .add("value", difference.value)
                           .add("text", difference.text)
                           .text();
    }
    // An empty reference is written as null rather than as an empty string.
    return OrderedJsonObject()
        .add("site", name)
        .addValue("reference", list.reference.isEmpty() ? QJsonValue() : QJsonValue(list.reference))
        .addJson("transmitters", jsonArrayOf(transmitters))
        .addJson("differences", jsonArrayOf(differences))
        .addJson("problems", textsJson(list.problems))
        .text();
}

// The site's list; CommandFailure for an unknown site.
siteTransmitters::SiteList siteList(const QString& name) {
    // The book is checked before siteTransmitters::ofSite runs.
    if (!siteBook::findSite(name)) {
        throw CommandFailure(("there is no site named \"" + name + "\"").toStdString());
    }
    return siteTransmitters::ofSite(name);
}

int transmitters(QStringList rest) {
    loadLanguageOption(rest);
    const QString name = single(rest, "a NAME");
    refuseRest(rest);
    standardOutput() << siteListJson(name, siteList(name)) << '\n';
    return 0;
}

int apply(QStringList rest) {
    // All options are taken before single reads the name. --base and --out are required, but they
    // are checked only after refuseRest.
    const QString base = takeOption(rest, "--base");
    const QString out = takeOption(rest, "--out");
    const QString serialOption = takeOption(rest, "--serial");
    const int code = takeKindOption(rest);
    loadLanguageOption(rest);
    const QString name = single(rest, "a NAME");
    refuseRest(rest);
    if (base.isEmpty() || out.isEmpty()) {
        throw UsageError("site apply needs NAME, --kind, --base and --out");
    }
    // The kind code gives the device type and the image size that readImageOfKind is given.
    const DeviceIdentity identity = identityForCode(code);
    const programmingFile::Contents file = readImageOfKind(base, identity.type, identity.imageSize);
    // The count of a pager's slots comes from the serial: a file of another device is not this one.
    if (file.marks && !serialOption.isEmpty() &&
        file.marks->serialNumber.trimmed().compare(serialOption.trimmed(), Qt::CaseInsensitive) != 0) {
        throw CommandFailure(QString("%1 was saved from serial %2, not %3; nothing was written")
                                 .arg(base, file.marks->serialNumber, serialOption)
                                 .toStdString());
    }
    // The device code comes from the file's marks when it has them, else from the kind option. The
    // serial is --serial when given, else the file's serial, else empty.
    siteTransmitters::Target target{identity.type, file.marks ? file.marks->deviceCode : code,
                                    serialOption.isEmpty() && file.marks ? file.marks->serialNumber
                                                                         : serialOption};
    // The site is looked up only after the base file is read, so a bad file fails first.
    const siteTransmitters::SiteList list = siteList(name);
    siteTransmitters::Applied applied;
    try {
        // A failed apply is reported before anything is written, since writeImageLike comes later.
        applied = siteTransmitters::apply(file.image, target, list);
    } catch (const AppError& error) {
        throw CommandFailure(error.what());
    }
    // Problems in the site list are printed as warnings, and only after apply has succeeded.
    for (const QString& problem : list.problems) {
        printWarning(problem);
    }
    writeImageLike(out, applied.image, file.marks);
    const ImageKind* kind = imageKindFor(identity.type);
    // Changes the layout shows come first, then byte changes outside it. The list goes to standard
    // error, followed by a blank line only when it is not empty.
    std::vector<FieldChange> changes = imageChanges(kind->layout(), file.image, applied.image);
    for (FieldChange& change : unshownByteChanges(kind->layout(), file.image, applied.image)) {
        changes.push_back(std::move(change));
    }
    std::fputs(terminalLines(changeListText(changes)).toUtf8().constData(), stderr);
    if (!changes.empty()) {
        std::fputs("\n", stderr);
    }
    QStringList notApplied;
    // Each transmitter left out is warned about and also kept for the JSON summary.
    for (const siteTransmitters::NotApplied& left : applied.notApplied) {
        printWarning(QString("%1 \"%2\" not applied: %3").arg(left.wiIdText, left.name, left.reason));
        notApplied << OrderedJsonObject()
                          .add("wiId", left.wiIdText)
                          .add("name", left.name)
                          .add("reason", left.reason)
                          .text();
    }
    // Standard error is flushed before the summary goes to standard output, so the warnings come
    // out first.
    std::fflush(stderr);
    const auto numbers = [](const QList<int>& numbersOf) {
        QStringList texts;
        for (int slot : numbersOf) {
            texts << QString::number(slot);
        }
        return jsonArrayOf(texts);
    };
    // transmitters counts the entries in the site list, not the slots written; renamed and added
    // are slot-number arrays from apply.
    standardOutput() << OrderedJsonObject()
                            .add("site", name)
                            .add("out", out)
                            .add("transmitters", static_cast<int>(list.transmitters.size()))
                            .addJson("renamed", numbers(applied.renamed))
                            .addJson("added", numbers(applied.added))
                            .addJson("notApplied", jsonArrayOf(notApplied))
                            .text()
                     << '\n';
    return 0;
}

} // namespace

int runSiteCommand(const QStringList& arguments) {
    // With no subcommand, the usage message names each one. The remaining arguments go to the
    // chosen subcommand unchanged.
    if (arguments.isEmpty()) {
        throw UsageError("site needs add, list, show, attach, locate, transmitters, apply or report");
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
    if (what == "locate") {
        return locate(rest);
    }
    if (what == "transmitters") {
        return transmitters(rest);
    }
    if (what == "apply") {
        return apply(rest);
    }
    if (what == "report") {
        return runSiteReportCommand(rest);
    }
    throw UsageError(("site has no " + what).toStdString());
}
