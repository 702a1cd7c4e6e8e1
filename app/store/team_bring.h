#pragma once

#include "store/team_sync.h"

// The bringing half of a sync: what the others changed on the server since the last sync, kept
// in this computer's database.
namespace teamSync {

// Brings every kind (sites first, as the rest names them); how many rows were new here or
// changed.
Counts bringAll(Server& server, const QString& localPath);

} // namespace teamSync
