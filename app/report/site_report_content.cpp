#include "report/site_report_content.h"

#include "device/backups.h"
#include "device/image_kinds.h"
#include "i18n/i18n_manager.h"
#include "image/pager_codec.h"
#include "image/receiver_codec.h"
#include "kind/device_identity.h"
#include "model/transmitter_list.h"

#include <algorithm>
#include <array>

namespace siteReport {
namespace {

using i18n::text;

// The place of the device's name among the facts.
constexpr size_t nameFact = 3;

// How the transmitters of a kind's image are read without the screens.
struct ImageList {
    DeviceType types[2];
    TransmitterList (*read)(const QByteArray& image, int count);
};

const std::array<ImageList, 2> imageLists{{
    {{DeviceType::RECEIVER, DeviceType::RECEIVER_NEXT_GEN},
     [](const QByteArray& image, int) { return receiverTransmitters(image); }},
    {{DeviceType::PAGER, DeviceType::PAGER_NEXT_GEN}, pagerTransmitters},
}};

// The transmitter slots of the device: as its kind fixes them, else (a pager's) as its serial
// number says.
int transmitterSlots(const ListedDevice& device) {
    const std::optional<int> fixed = fixedSlotCount(device.type);
    return fixed ? *fixed : pagerCountFromSerial(device.serialNumber);
}

// Receivers first (they drive the nurse-call panel and their list is the site's reference),
// then repeaters, pagers and devices of no known kind.
int kindRank(const QString& key) {
    switch (deviceTypeOfKey(key).value_or(DeviceType::NONE)) {
    case DeviceType::RECEIVER:
    case DeviceType::RECEIVER_NEXT_GEN:
        return 0;
    case DeviceType::REPEATER:
    case DeviceType::REPEATER_NEXT_GEN:
        return 1;
    case DeviceType::PAGER:
    case DeviceType::PAGER_NEXT_GEN:
        return 2;
    case DeviceType::NONE:
        break;
    }
    return 3;
}

// A setting the screens show as one value while the image keeps it in parts: the PIN ("1234")
// and the starts of day and night ("07:00").
struct JoinedSetting {
    const char* key;                // the screens' caption
    std::vector<const char*> parts; // the layout's fields, in order
    QString (*join)(const QList<int>& numbers);
};

// The digits up to the first stored number that is none, as the PIN field shows them.
QString pinText(const QList<int>& numbers) {
    QString pin;
    for (const int digit : numbers) {
        if (digit < 0 || digit > 9) {
            break;
        }
        pin += QChar('0' + digit);
    }
    return pin;
}

QString timeText(const QList<int>& numbers) {
    return QString("%1:%2").arg(numbers.value(0), 2, 10, QChar('0')).arg(numbers.value(1), 2, 10, QChar('0'));
}

const std::vector<JoinedSetting>& joinedSettings() {
    static const std::vector<JoinedSetting> table{
        {"frm_pincode", {"PIN digit 1", "PIN digit 2", "PIN digit 3", "PIN digit 4"}, pinText},
        {"frm_day", {"day start hour", "day start minute"}, timeText},
        {"frm_night", {"night start hour", "night start minute"}, timeText},
    };
    return table;
}

// Each joined setting whose parts are all there as one row, in the place of its first part.
std::vector<ShownSetting> asTheScreensShowThem(std::vector<ShownSetting> settings) {
    const auto find = [&settings](const char* field) {
        return std::find_if(settings.begin(), settings.end(), [field](const ShownSetting& setting) {
            return setting.field != nullptr && qstrcmp(setting.field, field) == 0;
        });
    };
    for (const JoinedSetting& joined : joinedSettings()) {
        QList<int> numbers;
        for (const char* part : joined.parts) {
            const auto found = find(part);
            if (found == settings.end()) {
                break;
            }
            numbers << found->value.toInt();
        }
        if (numbers.size() != static_cast<qsizetype>(joined.parts.size())) {
            continue;
        }
        const auto first = find(joined.parts.front());
        first->place = text(joined.key);
        first->value = joined.join(numbers);
        for (size_t i = 1; i < joined.parts.size(); ++i) {
            settings.erase(find(joined.parts[i]));
        }
    }
    return settings;
}

// The newest backup that can be read; the notice says why there is none.
std::optional<programmingFile::Contents> newestImage(const QString& serial, QString& notice) {
    try {
        std::optional<programmingFile::Contents> found = backups::newest(serial);
        if (!found) {
            notice = text("txtSiteReportNoImage");
        }
        return found;
    } catch (const AppError& error) {
        notice = text("txtSiteReportBackupUnreadable").arg(QString::fromUtf8(error.what()));
        return std::nullopt;
    }
}

// The device name the image holds: the settings field every kind's layout calls "device name".
std::optional<QString> deviceNameIn(const ImageLayout& layout, const QByteArray& image) {
    for (const LayoutRegion& region : layout) {
        const FieldTable& table = region.fields();
        for (size_t i = 0; region.recordName == nullptr && i < table.size(); ++i) {
            if (qstrcmp(table[i].name, "device name") == 0) {
                requireFields(image, region.base, table);
                return readFields(image, region.base, table)[i].text.trimmed();
            }
        }
    }
    return std::nullopt;
}

// The settings and transmitters of the image; an image the kind's layout does not fit leaves
// them out, with the reason in the notice.
// The name the image holds replaces the one the site book noted.
void describeImage(DeviceSection& section, const QByteArray& image, ListedDevice device, const QDate& date) {
    const ImageKind* kind = imageKindFor(device.type);
    if (kind == nullptr) {
        return;
    }
    try {
        section.settings = asTheScreensShowThem(shownSettings(kind->layout(), image));
        device.name = deviceNameIn(kind->layout(), image).value_or(device.name);
        section.facts[nameFact].second = device.name;
        if (const ImageList* list = findForDeviceType(imageLists, device.type)) {
            ListedDevice listed = device;
            listed.transmitterCount = transmitterSlots(device);
            section.transmitters =
                transmitterReport(listed, list->read(image, listed.transmitterCount), date);
        }
    } catch (const AppError& error) {
        section.settings.clear();
        section.transmitters.reset();
        section.notice = text("txtSiteReportBackupUnreadable").arg(QString::fromUtf8(error.what()));
    }
}

} // namespace

DeviceSection deviceSection(const siteBook::Device& device, const QDate& date) {
    DeviceSection section;
    const std::optional<programmingFile::Contents> file = newestImage(device.serial, section.notice);
    const std::optional<programmingFile::Marks> marks = file ? file->marks : std::nullopt;
    ListedDevice listed{deviceTypeOfKey(device.kind).value_or(DeviceType::NONE), device.serial, 0,
                        device.name.trimmed()};
    QString kindName = device.kind;
    QString firmware = device.firmware;
    if (marks) {
        const DeviceIdentity identity = identityForCode(marks->deviceCode);
        listed.type = identity.type;
        kindName = QString::fromUtf8(identity.displayName);
        if (!marks->firmwareVersion.trimmed().isEmpty()) {
            firmware = marks->firmwareVersion.trimmed();
        }
    }
    section.heading = (kindName.isEmpty() ? device.serial : kindName + " " + device.serial).trimmed();
    section.facts = {{text("txtFirmwareDevice"), kindName},
                     {text("frm_seriennr"), device.serial},
                     {text("txtFirmwareVersion"), firmware},
                     {text("txtSiteReportDeviceName"), listed.name},
                     {text("txtSiteReportLocation"), device.location.trimmed()}};
    if (file) {
        describeImage(section, file->image, listed, date);
    }
    return section;
}

Content content(const QString& siteName, const std::optional<QString>& technician,
                const std::optional<QString>& customer, const QDate& date, const QString& databasePath) {
    const std::optional<siteBook::Site> site = siteBook::findSite(siteName, databasePath);
    if (!site) {
        throw siteBook::SiteError("there is no site named \"" + siteName.trimmed() + "\"");
    }
    siteBook::ReportParties parties = siteBook::reportParties(site->name, databasePath);
    parties.technician = technician.value_or(parties.technician).trimmed();
    parties.customer = customer.value_or(parties.customer).trimmed();
    Content made;
    made.title = text("txtSiteReportTitle");
    made.siteName = site->name;
    made.parties = parties;
    made.head = {{text("txtSiteReportSite"), site->name},
                 {text("txtSiteReportAddress"), site->address},
                 {text("txtSiteReportContact"), site->contact},
                 {text("print1"), reportDate(date)},
                 {text("txtSiteReportTechnician"), parties.technician},
                 {text("txtSiteReportCustomer"), parties.customer}};
    if (!site->notes.trimmed().isEmpty()) { // below the contact
        made.head.insert(made.head.begin() + 3, {text("txtSiteReportNotes"), site->notes.trimmed()});
    }
    std::vector<siteBook::Device> devices = siteBook::devicesAt(site->name, databasePath);
    std::stable_sort(devices.begin(), devices.end(),
                     [](const siteBook::Device& a, const siteBook::Device& b) {
                         return kindRank(a.kind) < kindRank(b.kind);
                     });
    for (const siteBook::Device& device : devices) {
        made.devices.push_back(deviceSection(device, date));
    }
    made.noDevices = text("txtSiteReportNoDevices");
    return made;
}

} // namespace siteReport
