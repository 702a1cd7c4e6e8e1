/*
 * Parses INI text into an IniDocument and writes it back, keeping sections and keys in the order
 * they were first seen. parse walks the text as views, one line at a time, skips blank and comment
 * lines, switches the current section at each header and passes every key=value line to set.
 * Sections live in _sections, and _sectionPositions maps each name to its index. Each entry's
 * place within its section is kept in _entryPositions under the pair of section index and key, so
 * value and set find it by hash rather than by scanning. Index -1 (global) stands for the entries
 * before any header, held in _global.
 */
#include "core/ini_document.h"

#include <QStringList>
#include <QStringView>

namespace {

// parse trims around the first '=', so a line written as "key = value" reads back to the same
// pair.
QString entryLine(const QPair<QString, QString>& entry) {
    return entry.first + " = " + entry.second;
}

bool isComment(QStringView line) {
    return line.startsWith(u';') || line.startsWith(u'#');
}

// "[name]", optionally followed by a comment: "[Settings] ; note".
bool isSectionHeader(QStringView line) {
    // The first ']' closes the name, and anything after it must be empty or a comment, so "[a] b"
    // is not a header.
    const qsizetype close = line.indexOf(u']');
    if (!line.startsWith(u'[') || close < 0) {
        return false;
    }
    const QStringView rest = line.sliced(close + 1).trimmed();
    return rest.isEmpty() || isComment(rest);
}

} // namespace

IniDocument IniDocument::parse(const QString& text) {
    IniDocument document;
    qsizetype current = global;
    const QStringView all(text);
    // Lines are views into the text: only names, keys and values are copied.
    for (qsizetype start = 0; start <= all.size();) {
        qsizetype end = all.indexOf(u'\n', start);
        if (end < 0) {
            end = all.size();
        }
        const QStringView line = all.sliced(start, end - start).trimmed();
        start = end + 1;
        if (line.isEmpty() || isComment(line)) {
            continue;
        }
        if (isSectionHeader(line)) {
            // The name is the trimmed text between '[' and the first ']', so "[ Settings ]" names
            // "Settings"; a repeated header reuses the existing section, and its later keys join
            // the earlier ones.
            current = document.sectionIndex(line.sliced(1, line.indexOf(u']') - 1).trimmed().toString());
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // equals is 0 for an empty key ("=x") and -1 when there is no '='. Only the first '='
        // splits, so "a = b = c" gives a the value "b = c".
        if (equals <= 0) {
            continue; // not an entry line
        }
        // A key set twice keeps its first place and takes the last value.
        document.set(current, line.first(equals).trimmed().toString(),
                     line.sliced(equals + 1).trimmed().toString());
    }
    return document;
}

qsizetype IniDocument::sectionIndex(const QString& name) {
    const auto found = _sectionPositions.constFind(name);
    if (found != _sectionPositions.constEnd()) {
        return *found;
    }
    // The new index is the current size; sections are only ever appended, so stored indexes stay
    // valid.
    _sectionPositions.insert(name, _sections.size());
    _sections.append(Section{name, {}});
    return _sections.size() - 1;
}

void IniDocument::set(qsizetype sectionAt, const QString& key, const QString& value) {
    Entries& entries = sectionByIndex(sectionAt).entries;
    // Positions are keyed by section index as well, so the same key in two sections stays apart,
    // and global's -1 never equals a real index.
    const auto found = _entryPositions.constFind({sectionAt, key});
    if (found != _entryPositions.constEnd()) {
        entries[*found].second = value;
        return;
    }
    _entryPositions.insert({sectionAt, key}, entries.size());
    entries.append({key, value});
}

QString IniDocument::value(const QString& sectionName, const QString& key) const {
    // A missing section, a missing key and a key set to "" all give an empty QString.
    const auto sectionAt = _sectionPositions.constFind(sectionName);
    if (sectionAt == _sectionPositions.constEnd()) {
        return {};
    }
    const auto found = _entryPositions.constFind({*sectionAt, key});
    return found == _entryPositions.constEnd() ? QString()
                                               : _sections.at(*sectionAt).entries.at(*found).second;
}

void IniDocument::setValue(const QString& sectionName, const QString& key, const QString& value) {
    set(sectionIndex(sectionName), key, value);
}

QString IniDocument::toText() const {
    QStringList globalLines;
    for (const auto& entry : _global.entries) {
        globalLines << entryLine(entry);
    }
    QString text = globalLines.join('\n') + '\n';
    for (const Section& each : _sections) {
        // Headers are written bare, without the spaces or trailing comment that parse accepts.
        text += '[' + each.name + ']';
        for (const auto& entry : each.entries) {
            text += '\n' + entryLine(entry);
        }
        text += '\n';
    }
    return text;
}
