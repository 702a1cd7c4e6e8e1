#pragma once

#include "core/app_error.h"

#include <QString>
#include <optional>

// Where a service company's shared database is: a PostgreSQL server named by a URL
// "postgresql://USER[:PASSWORD]@HOST[:PORT]/DBNAME[?sslmode=MODE]". The environment variable
// VEXO_DATABASE wins over the setting "teamDatabase"; with neither, only this computer's
// database is used. The password never appears in a text this produces.
namespace teamDatabase {

inline constexpr int defaultPort = 5432;

// A URL that names no server this program can use; the message never holds the password.
class UrlError : public AppError {
public:
    using AppError::AppError;
};

struct Address {
    QString user;
    QString password; // empty: the driver's own sources (PGPASSWORD, ~/.pgpass)
    QString host;
    int port = defaultPort;
    QString name;    // the database
    QString sslMode; // empty: the driver's default

    // The URL without its password, as status lines and errors show it.
    QString shown() const;
};

// UrlError for another scheme, a missing user, host or database name, a port outside 1..65535,
// a query other than one sslmode of disable, allow, prefer, require, verify-ca or verify-full.
Address parseUrl(const QString& url);

// The URL in use: the environment's when it is set and not blank, else the setting's; nothing
// when both are blank.
std::optional<QString> chosenUrl(const QString& environment, const QString& setting);

// The text with every occurrence of the password (as typed and as the URL encodes it) replaced
// by "***": a driver's error may echo what it was given.
QString redacted(const QString& text, const Address& address);

// The URL this program uses: VEXO_DATABASE, else the setting "teamDatabase"; nothing when
// neither names one.
std::optional<QString> configuredUrl();

// The server of configuredUrl(); nothing when none is named. UrlError for a URL that names no
// server this program can use.
std::optional<Address> configured();

// Stores the URL as the setting "teamDatabase" ("" clears it). A password it holds is never kept
// in the settings file: it goes to libpq's password file (PGPASSFILE, else ~/.pgpass, readable by
// the user only), in place of a line for the same server, port, database and user, and the
// setting keeps the URL without it. UrlError for a URL that names no usable server; AppError
// when a file cannot be written. Gives the URL stored.
QString storeUrl(const QString& url);

// libpq's password file: PGPASSFILE, else ~/.pgpass.
QString passwordFilePath();

// The setting as it may be shown: its URL without a password (a URL that cannot be read as it is).
QString shownSetting(const QString& url);

// The settings key of the URL.
inline constexpr const char* settingKey = "teamDatabase";

} // namespace teamDatabase
