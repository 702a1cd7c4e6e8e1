#include "store/team_database.h"

#include "core/file_io.h"
#include "core/settings_file.h"

#include <QDir>
#include <QFile>

#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

namespace teamDatabase {
namespace {

const QStringList sslModes{"disable", "allow", "prefer", "require", "verify-ca", "verify-full"};

// The URL as the user wrote it, its password hidden, for error messages.
QString withoutPassword(const QString& url) {
    QUrl parsed(url, QUrl::StrictMode);
    if (parsed.isValid()) {
        return parsed.toString(QUrl::RemovePassword);
    }
    return QStringLiteral("the team database URL");
}

} // namespace

QString Address::shown() const {
    QString text = QStringLiteral("postgresql://%1@%2:%3/%4").arg(user, host).arg(port).arg(name);
    if (!sslMode.isEmpty()) {
        text += QStringLiteral("?sslmode=") + sslMode;
    }
    return text;
}

Address parseUrl(const QString& url) {
    const QUrl parsed(url.trimmed(), QUrl::StrictMode);
    const QString named = withoutPassword(url.trimmed());
    if (!parsed.isValid()) {
        throw UrlError(named + " is not a URL of the form postgresql://USER[:PASSWORD]@HOST[:PORT]/DBNAME");
    }
    if (parsed.scheme() != QLatin1String("postgresql") && parsed.scheme() != QLatin1String("postgres")) {
        throw UrlError(named + ": the team database is a PostgreSQL server (postgresql://...)");
    }
    Address address;
    address.user = parsed.userName(QUrl::FullyDecoded);
    address.password = parsed.password(QUrl::FullyDecoded);
    address.host = parsed.host(QUrl::FullyDecoded);
    const QString path = parsed.path(QUrl::FullyDecoded);
    address.name = path.startsWith('/') ? path.mid(1) : path;
    if (address.user.isEmpty()) {
        throw UrlError(named + " names no user (postgresql://USER@HOST/DBNAME)");
    }
    if (address.host.isEmpty()) {
        throw UrlError(named + " names no server");
    }
    if (address.name.isEmpty() || address.name.contains('/')) {
        throw UrlError(named + " names no database (postgresql://USER@HOST/DBNAME)");
    }
    address.port = parsed.port(defaultPort);
    if (address.port < 1 || address.port > 65535) {
        throw UrlError(named + ": the port must be 1 to 65535");
    }
    const QUrlQuery query(parsed);
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (key != QLatin1String("sslmode") || !address.sslMode.isEmpty()) {
            throw UrlError(named + ": only one sslmode may follow the database name");
        }
        if (!sslModes.contains(value)) {
            throw UrlError(named + ": sslmode is one of " + sslModes.join(", "));
        }
        address.sslMode = value;
    }
    if (!parsed.fragment().isEmpty()) {
        throw UrlError(named + ": nothing may follow the database name but ?sslmode=");
    }
    return address;
}

std::optional<QString> chosenUrl(const QString& environment, const QString& setting) {
    if (!environment.trimmed().isEmpty()) {
        return environment.trimmed();
    }
    if (!setting.trimmed().isEmpty()) {
        return setting.trimmed();
    }
    return std::nullopt;
}

QString redacted(const QString& text, const Address& address) {
    if (address.password.isEmpty()) {
        return text;
    }
    QString result = text;
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(address.password));
    for (const QString& form : {address.password, encoded}) {
        result.replace(form, QStringLiteral("***"));
    }
    return result;
}

QString passwordFilePath() {
    const QString chosen = qEnvironmentVariable("PGPASSFILE");
    return chosen.isEmpty() ? QDir::homePath() + QStringLiteral("/.pgpass") : chosen;
}

namespace {

// A field of a password file line: ':' and '\' escaped.
QString passFileField(QString text) {
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char(':'), QStringLiteral("\\:"));
    return text;
}

void keepPassword(const Address& address) {
    const QString path = passwordFilePath();
    const QString key = QStringList{passFileField(address.host), QString::number(address.port),
                                    passFileField(address.name), passFileField(address.user)}
                            .join(QLatin1Char(':')) +
                        QLatin1Char(':');
    QStringList lines;
    if (QFile::exists(path)) {
        for (const QString& line : QString::fromUtf8(readWholeFile(path)).split(QLatin1Char('\n'))) {
            if (!line.isEmpty() && !line.startsWith(key)) {
                lines << line;
            }
        }
    }
    lines << key + passFileField(address.password);
    writeFileAtomically(path, (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace

QString storeUrl(const QString& url) {
    QString stored;
    if (!url.trimmed().isEmpty()) {
        const Address address = parseUrl(url);
        if (!address.password.isEmpty()) {
            keepPassword(address);
        }
        stored = address.shown();
    }
    settingsFile::loadFromSettings(QString::fromLatin1(settingKey)); // makes the program folder
    settingsFile::storeSetting(QString::fromLatin1(settingKey), stored);
    return stored;
}

QString shownSetting(const QString& url) {
    if (url.trimmed().isEmpty()) {
        return {};
    }
    try {
        return parseUrl(url).shown();
    } catch (const UrlError&) {
        return withoutPassword(url.trimmed());
    }
}

std::optional<QString> configuredUrl() {
    return chosenUrl(qEnvironmentVariable("VEXO_DATABASE"),
                     settingsFile::loadFromSettings(QString::fromLatin1(settingKey)));
}

std::optional<Address> configured() {
    const std::optional<QString> url = configuredUrl();
    if (!url) {
        return std::nullopt;
    }
    return parseUrl(*url);
}

} // namespace teamDatabase
