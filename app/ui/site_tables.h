#pragma once

#include "store/site_book.h"

#include <QString>
#include <vector>

class QStandardItemModel;

// The rows of the Sites dialog's tables, in the current language. UI thread.
namespace siteTables {

// Columns of the devices table; the serial number is also the first item's Qt::UserRole.
enum DeviceColumn {
    kindColumn,
    serialColumn,
    nameColumn,
    locationColumn,
    firmwareColumn,
    lastReadColumn,
    lastWriteColumn,
    deviceColumns
};
// Columns of the journal table.
enum JournalColumn {
    timeColumn,
    journalSerialColumn,
    actionColumn,
    technicianColumn,
    verifiedColumn,
    changesColumn,
    journalColumns
};

// A stored kind key ("PAGER_NEXT_GEN") as the user reads it ("Pager Next Gen."); the key
// itself when the program does not know it.
QString kindText(const QString& kindKey);
QString actionText(siteBook::Action action);
// "2026-12-17 09:41:07" from a stored "2026-12-17T09:41:07"; "" stays "".
QString timeText(const QString& stored);

// The devices, one row each (the day of the last read and write; the time in its tool tip); only
// the location can be edited. Every cell's tool tip shows its whole text.
void fillDevices(QStandardItemModel& model, const std::vector<siteBook::Device>& devices);
// The entries, newest first; a write's changes joined in the cell, one a line in its tool tip.
void fillJournal(QStandardItemModel& model, const std::vector<siteBook::JournalEntry>& entries);
// The column captions of both tables.
void setDeviceHeaders(QStandardItemModel& model);
void setJournalHeaders(QStandardItemModel& model);

} // namespace siteTables
