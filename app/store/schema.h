#pragma once

#include <QString>
#include <QStringList>

// The database's tables, one list of steps for both engines: this computer's SQLite file and the
// team's PostgreSQL server. Each step brings a database from the version before to its own;
// a step once released is never changed, a change of the schema is a new step. The engines
// differ only in how they number rows, keep bytes and make unique ids; a statement meant for one
// engine only (the server's revision counter) says so.
namespace schema {

enum class Engine { sqlite, postgres };

inline constexpr int version = 8;

// The statements of step `step` (1 to version) for the engine, in order.
QStringList step(int step, Engine engine);

} // namespace schema
