#pragma once

#include "store/team_sync.h"

// The sending half of a sync: what waits here goes to the server, a kind at a time in batches
// (sites first, as the rest names them), each batch one server transaction and then marked sent
// here. A batch sent but not marked (the program stopped between the two) is sent again next
// time and kept once there by its key.
namespace teamSync {

// Sends what waits; how many of each kind.
Counts send(Server& server, const QString& localPath);

// A server this database has not sent to before (the company's first, or a new one) gets
// everything: every shared row is marked waiting again.
void sendAllToANewServer(const QString& localPath, const QString& serverId);

} // namespace teamSync
