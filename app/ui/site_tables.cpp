/*
 * Turns site book records into rows of QStandardItemModel for the devices and journal tables of
 * the Sites dialog. It also produces the shown text of kind keys, actions and stored times. Every
 * cell comes from cell(), read-only with a tool tip. fillDevices and fillJournal empty the model
 * before appending, so each call replaces all rows. The header captions follow the column order of
 * the DeviceColumn and JournalColumn enums.
 */
#include "ui/site_tables.h"

#include "device/file_kinds.h"
#include "link/work_states.h"
#include "ui/language_text.h"

#include <QStandardItemModel>
#include <array>

namespace siteTables {
namespace {

// The kinds kindText recognises; a key that deviceTypeKey gives for none of these six is returned
// unchanged.
constexpr std::array<DeviceType, 6> knownTypes{
    DeviceType::RECEIVER,       DeviceType::REPEATER,          DeviceType::PAGER,
    DeviceType::PAGER_NEXT_GEN, DeviceType::RECEIVER_NEXT_GEN, DeviceType::REPEATER_NEXT_GEN};

// Actions with a language key; any other action falls back to siteBook::actionKey in actionText.
const std::array<std::pair<siteBook::Action, const char*>, 6> actionKeys{{
    {siteBook::Action::read, "txtActionRead"},
    {siteBook::Action::write, "txtActionWrite"},
    {siteBook::Action::backup, "txtActionBackup"},
    {siteBook::Action::firmware, "txtActionFirmware"},
    {siteBook::Action::restore, "txtActionRestore"},
    {siteBook::Action::move, "txtActionMove"},
}};

constexpr int dayLength = 10; // "2026-12-17": the devices table shows the day, its tool tip the time

// A read-only cell whose tool tip shows the whole text (a narrow column elides it).
QStandardItem* cell(const QString& text, const QString& toolTip = {}) {
    auto* item = new QStandardItem(text);
    item->setEditable(false);
    // An empty toolTip makes the text its own tool tip; dayCell passes the full time instead.
    item->setToolTip(toolTip.isEmpty() ? text : toolTip);
    return item;
}

QStandardItem* dayCell(const QString& stored) {
    // timeText turns the stored T into a space, left(dayLength) keeps the first ten characters
    // (the day), and the tool tip gets the whole time. An empty stored value gives an empty cell.
    const QString time = timeText(stored);
    return cell(time.left(dayLength), time);
}

// The day of the latest read, or that there was none (a device attached before any read).
QStandardItem* readCell(const QString& stored) {
    // Only a read has the "not read yet" text; lastWrite goes straight to dayCell, so a device
    // never written shows a blank cell.
    return stored.isEmpty() ? cell(languageText("txtNotReadYet")) : dayCell(stored);
}

// A move names the site left and the one joined; other entries list their changes.
QString changesText(const siteBook::JournalEntry& entry, const QString& separator) {
    // A move needs exactly two changes for the arrow form; a move with any other count is joined
    // like other entries.
    if (entry.action == siteBook::Action::move && entry.changes.size() == 2) {
        return entry.changes[0] + QStringLiteral(" \u2192 ") + entry.changes[1];
    }
    return entry.changes.join(separator);
}

} // namespace

// The search is linear: the key is compared with deviceTypeKey of each known type. If the type has
// no FileKind, the key itself is used as the name. Only the first character is upper-cased. The "
// Next Gen." suffix depends only on the key ending in "_NEXT_GEN", so it is appended to whatever
// the shown name is.
QString kindText(const QString& kindKey) {
    for (DeviceType type : knownTypes) {
        if (deviceTypeKey(type) != kindKey) {
            continue;
        }
        const fileKinds::FileKind* kind = fileKinds::kindOf(type);
        QString name = kind == nullptr ? kindKey : fileKinds::shownName(*kind);
        if (!name.isEmpty()) {
            name[0] = name[0].toUpper();
        }
        return kindKey.endsWith(QLatin1String("_NEXT_GEN")) ? name + QStringLiteral(" Next Gen.") : name;
    }
    return kindKey;
}

QString actionText(siteBook::Action action) {
    for (const auto& [value, key] : actionKeys) {
        if (value == action) {
            return languageText(key);
        }
    }
    return siteBook::actionKey(action);
}

// The copy is needed because replace changes the string in place. Every 'T' is replaced, not only
// the one between date and time.
QString timeText(const QString& stored) {
    QString shown = stored;
    return shown.replace(QLatin1Char('T'), QLatin1Char(' '));
}

void setDeviceHeaders(QStandardItemModel& model) {
    model.setHorizontalHeaderLabels({languageText("lbDeviceKind"), languageText("lbDeviceSerial"),
                                     languageText("lbDeviceName"), languageText("lbDeviceLocation"),
                                     languageText("lbDeviceFirmware"), languageText("lbLastRead"),
                                     languageText("lbLastWrite")});
}

void setJournalHeaders(QStandardItemModel& model) {
    model.setHorizontalHeaderLabels({languageText("lbJournalTime"), languageText("lbDeviceSerial"),
                                     languageText("lbJournalAction"), languageText("lbTechnician"),
                                     languageText("lbJournalVerified"), languageText("lbJournalChanges")});
}

void fillDevices(QStandardItemModel& model, const std::vector<siteBook::Device>& devices) {
    // Only the rows are removed; the header captions set by setDeviceHeaders stay.
    model.removeRows(0, model.rowCount());
    for (const siteBook::Device& device : devices) {
        QList<QStandardItem*> row{cell(kindText(device.kind)), cell(device.serial),
                                  cell(device.name),           cell(device.location),
                                  cell(device.firmware),       readCell(device.lastRead),
                                  dayCell(device.lastWrite)};
        // The serial is kept on the first item because sorting reorders the model's rows, so a row
        // index no longer matches the devices vector.
        row[kindColumn]->setData(device.serial, Qt::UserRole);
        // Only location items are editable; the view must still allow editing for this to take
        // effect.
        row[locationColumn]->setEditable(true);
        model.appendRow(row);
    }
}

void fillJournal(QStandardItemModel& model, const std::vector<siteBook::JournalEntry>& entries) {
    model.removeRows(0, model.rowCount());
    // Rows are appended in reverse of the vector's order.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        // An unset verified gives an empty cell; a set one gives the yes or no text.
        const QString verified =
            entry->verified ? languageText(*entry->verified ? "frm_yes" : "frm_no") : QString();
        model.appendRow({cell(timeText(entry->time)), cell(entry->serial), cell(actionText(entry->action)),
                         cell(entry->technician), cell(verified),
                         cell(changesText(*entry, QStringLiteral("; ")), changesText(*entry, "\n"))});
    }
}

} // namespace siteTables
