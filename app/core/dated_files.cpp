/*
 * Names files after local time stamps, and lists, trims and claims such files in a folder. isDated
 * accepts a name made of eight digits, a dash, six digits and an optional numeric suffix, followed
 * by a dot. newestFirst sorts the matching names with newer, keepNewest removes all past the first
 * keep, and freePath creates the first unused name for a moment.
 */
#include "core/dated_files.h"

#include "core/app_error.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>

namespace datedFiles {

namespace {

const QString stampFormat = QStringLiteral("yyyyMMdd-HHmmss");

bool isDated(const QString& fileName) {
    static const QRegularExpression pattern(QStringLiteral("^\\d{8}-\\d{6}(-\\d+)?\\."));
    return pattern.match(fileName).hasMatch();
}

// Newest first: the stamp, then the higher suffix of the same second.
bool newer(const QString& a, const QString& b) {
    // The first 15 characters are the stamp. Names with the same stamp are compared by length
    // first, so "-10" sorts before "-9", and the name without a suffix, the shortest, comes last.
    const QString stampA = a.left(15);
    const QString stampB = b.left(15);
    if (stampA != stampB) {
        return stampA > stampB;
    }
    return a.size() != b.size() ? a.size() > b.size() : a > b;
}

} // namespace

QString stamp(const QDateTime& when) {
    return when.toString(stampFormat);
}

QDateTime stampTime(const QString& fileName) {
    if (!isDated(fileName)) {
        return {};
    }
    return QDateTime::fromString(fileName.left(15), stampFormat);
}

QStringList newestFirst(const QString& folder, const QString& extension) {
    QStringList names;
    const QStringList all = QDir(folder).entryList({"*." + extension}, QDir::Files);
    for (const QString& name : all) {
        if (isDated(name)) {
            names << name;
        }
    }
    std::sort(names.begin(), names.end(), newer);
    return names;
}

void keepNewest(const QString& folder, const QString& extension, int keep) {
    const QStringList names = newestFirst(folder, extension);
    // A keep of zero removes every dated file with the extension; undated files are never listed,
    // so they are never removed.
    for (qsizetype i = keep; i < names.size(); ++i) {
        QFile::remove(folder + '/' + names.at(i));
    }
}

QString freePath(const QString& folder, const QDateTime& when, const QString& extension) {
    if (!QDir().mkpath(folder)) {
        throw AppError("cannot create the folder " + folder);
    }
    const QString base = folder + '/' + stamp(when);
    QString path = base + '.' + extension;
    for (int suffix = 2;; ++suffix) {
        QFile claim(path);
        // NewOnly fails when the file exists. A failure on a path that still does not exist is a
        // real error, not a taken name, and ends the search.
        if (claim.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            return path;
        }
        if (!claim.exists()) {
            throw AppError("cannot create " + path + ": " + claim.errorString());
        }
        // Suffixes start at 2: stamp.ext, then stamp-2.ext, stamp-3.ext and so on.
        path = QString("%1-%2.%3").arg(base).arg(suffix).arg(extension);
    }
}

} // namespace datedFiles
