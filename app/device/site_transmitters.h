#pragma once

#include "image/image_fields.h"
#include "link/work_states.h"
#include "store/history_store.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// A site's transmitters: the union of its devices' transmitter slots by wireless ID, taken from
// each device's image (its latest backup), and the filling of one device's image from it. Pure
// functions of images and the layouts' field tables, so the window, the command line and the
// tests share them; no connection state is read or changed. Language texts only in messages.
namespace siteTransmitters {

// A device of the site with the image it holds.
struct DeviceImage {
    QString serial;
    DeviceType type = DeviceType::NONE;
    int deviceCode = 0; // identification code (a receiver's relay count follows it)
    QByteArray image;
    QString lastWrite; // time of its latest write or restore ("" none): the reference among non-receivers
};

// The slots of one device holding a wireless ID (from 1).
struct Holder {
    QString serial;
    QList<int> slotNumbers; // from 1
};

struct SiteTransmitter {
    quint32 wiId = 0;
    QString wiIdText;            // lower-case hexadecimal, as the devices show it
    QString name;                // without its padding
    int type = 0;                // stored type number
    QString reference;           // serial of the device whose name and type these are
    std::vector<Holder> devices; // in the order of the site's devices
    // The reference's slot as its layout stores it (for a new row of a device of the same
    // layout: a receiver's zone and alarm lines).
    const FieldTable* slotTable = nullptr;
    FieldValues slotValues;
};

struct Difference {
    enum Kind {
        names,          // the same ID under another name in `serial`
        types,          // the same ID with another type in `serial`
        missing,        // the reference device holds the ID, `serial` lacks it
        notInReference, // `serial` holds an ID the reference device lacks
    };
    Kind kind = names;
    quint32 wiId = 0;
    QString serial;
    QString value; // the other name, or the other type's number; "" for the others
    QString text;  // the difference in words, in the user's language
};

struct SiteList {
    QString reference; // serial of the reference device: the receiver, else the latest written; "" none
    std::vector<SiteTransmitter> transmitters; // by wireless ID
    std::vector<Difference> differences;
    QStringList problems; // devices left out (no backup, unreadable image), one text each
};

// The union of the devices' transmitters. Reference for a name and type: the site's receiver
// (the latest written of several), else the device written most recently (lastWrite); an ID
// the reference lacks takes the first holder in that order. Devices without transmitter slots
// (repeaters) and images lacking a slot are listed in problems and left out.
SiteList unionOf(const std::vector<DeviceImage>& devices);

// The site's devices (site book) each with its latest backup; devices without a usable backup
// are named in problems. SiteError for an unknown site, StoreError when the book cannot be read.
std::vector<DeviceImage> siteImages(const QString& siteName, QStringList& problems,
                                    const QString& databasePath = historyStore::databasePath());
// unionOf(siteImages(siteName)) with the problems of both.
SiteList ofSite(const QString& siteName, const QString& databasePath = historyStore::databasePath());

// A transmitter of the site that was not written into the device, and why.
struct NotApplied {
    quint32 wiId = 0;
    QString wiIdText;
    QString name;
    QString reason; // "no free slot (a pager of 16 holds 16)", "type 255 is no transmitter type", ...
};

struct Applied {
    QByteArray image;   // the device's image with the site's transmitters
    QList<int> renamed; // slots (from 1) whose name or type changed
    QList<int> added;   // free slots (from 1) that took a new transmitter
    std::vector<NotApplied> notApplied;
};

// The device an image is applied to.
struct Target {
    DeviceType type = DeviceType::NONE;
    int deviceCode = 0;
    QString serial; // a pager's transmitter count comes from it
};

// Fills the image from the site list: a slot whose ID the list holds takes the site's name and
// type (a receiver slot's zone and alarm lines stay); each ID the device lacks takes the next
// free slot (ID 0) within the device's count, with the reference's zone and alarm lines when the
// reference is a receiver, else the slot's own. A field is written only where its value
// changes, so every other byte stays as it was. A value the device's decoder does not accept
// (a type or choice that is no choice, a name longer than its field or holding a NUL) is never
// written: the transmitter is listed in notApplied with the reason, as are those that find no
// free slot. AppError for a kind without transmitter slots, a pager without a usable serial
// number, or an image too short for its slots.
Applied apply(const QByteArray& image, const Target& target, const SiteList& site);

// The number of transmitter slots of the device (16 for a receiver, the serial's count for a
// pager, 0 for a kind without them); nullopt for a pager whose serial gives no count.
std::optional<int> slotCount(const Target& target);

} // namespace siteTransmitters
