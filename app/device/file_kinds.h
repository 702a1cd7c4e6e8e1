#pragma once

#include "image/programming_file.h"
#include "kind/device_kind.h"

#include <QByteArray>
#include <QString>
#include <vector>

// Which programming files may be opened into which device. A file's kind is the image layout
// it holds: receiver, repeater or pager (both generations of a kind share one layout). A marked
// file names its kind; a raw file only has a size, which receivers and repeaters share.
namespace fileKinds {

struct FileKind {
    const char* name;    // "receiver", as the command line takes it
    const char* nameKey; // language key of the kind's name
    DeviceType types[2];
    int sampleCode; // an identification code of the kind (for its image size)
};

// The kind of a device type or identification code, or nullptr.
const FileKind* kindOf(DeviceType type);
const FileKind* kindOfCode(int deviceCode);
// By its command-line name, or nullptr.
const FileKind* kindNamed(const QString& name);
// The kinds whose images have `size` bytes.
std::vector<const FileKind*> kindsOfSize(qsizetype size);
// Its name in the current language ("receiver" while no language is loaded).
QString shownName(const FileKind& kind);

// The device a file is opened into (or written to from the command line).
struct Device {
    DeviceType type = DeviceType::NONE;
    int imageSize = 0;
    QString serialNumber;
};
// The connected device.
Device connectedDevice();
// The connected device's marks for a file saved now.
programmingFile::Marks connectedMarks();

enum class Verdict {
    open,      // nothing to ask
    wrongSize, // a raw file whose size is not the device's image size
    otherKind, // a marked file of another kind: refused
    askSerial, // a marked file of this kind from another device: ask first
    askKind,   // a raw file whose size several kinds share: ask which it came from
};

// What opening the file's contents into the device needs. For askKind, kindsOfSize gives the
// choices and kindMatches the answer.
Verdict check(const programmingFile::Contents& contents, const Device& device);
// Whether a raw file said to come from `kind` may be opened into the device.
bool kindMatches(const FileKind& kind, const Device& device);

} // namespace fileKinds
