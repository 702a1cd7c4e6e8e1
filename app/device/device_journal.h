#pragma once

#include "store/site_book.h"

#include <QString>
#include <QStringList>
#include <optional>

// The connected device's entry in the site book's journal, made where reads, backups, writes,
// restores (the write of an opened backup) and firmware updates finish (programming.cpp, through
// the link's hooks), so the window and the command line journal alike. The serial number, kind
// and firmware version are those of the connection. A journal that cannot be written is
// printed to the console and the device work carries on. UI thread.
namespace deviceJournal {

// Empty when the entry was written (or there is no serial number to key it on); else the
// user's text saying that it could not be.
QString note(siteBook::Action action, const QString& deviceName, const QStringList& changes = {},
             std::optional<bool> verified = std::nullopt);

} // namespace deviceJournal
