#include "core/ini_document.h"

#include <QStringList>

namespace {

QString entryLine(const QPair<QString, QString>& entry) { return entry.first + " = " + entry.second; }

bool isComment(const QString& line) { return line.startsWith(';') || line.startsWith('#'); }

// "[name]", optionally followed by a comment: "[Settings] ; note".
bool isSectionHeader(const QString& line) {
    const qsizetype close = line.indexOf(']');
    if (!line.startsWith('[') || close < 0) {
        return false;
    }
    const QString rest = line.mid(close + 1).trimmed();
    return rest.isEmpty() || isComment(rest);
}

} // namespace

IniDocument IniDocument::parse(const QString& text) {
    IniDocument document;
    Entries* current = &document._globalEntries;
    const QStringList lines = text.split('\n');
    for (const QString& rawLine : lines) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || isComment(line)) {
            continue;
        }
        if (isSectionHeader(line)) {
            current = &document.sectionEntries(line.mid(1, line.indexOf(']') - 1).trimmed());
            continue;
        }
        const int equals = line.indexOf('=');
        if (equals <= 0) {
            continue; // not an entry line
        }
        current->set(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return document;
}

// The entries of the named section, which is appended when new. The reference is valid until
// the next section is appended.
IniDocument::Entries& IniDocument::sectionEntries(const QString& name) {
    const auto found = _sectionPositions.constFind(name);
    if (found != _sectionPositions.constEnd()) {
        return _sections[*found].entries;
    }
    _sectionPositions.insert(name, _sections.size());
    _sections.append(Section{name, {}});
    return _sections.last().entries;
}

void IniDocument::Entries::set(const QString& key, const QString& value) {
    const auto found = positions.constFind(key);
    if (found != positions.constEnd()) {
        list[*found].second = value;
        return;
    }
    positions.insert(key, list.size());
    list.append({key, value});
}

const QString* IniDocument::Entries::find(const QString& key) const {
    const auto found = positions.constFind(key);
    return found == positions.constEnd() ? nullptr : &list.at(*found).second;
}

QString IniDocument::value(const QString& section, const QString& key) const {
    const auto found = _sectionPositions.constFind(section);
    if (found == _sectionPositions.constEnd()) {
        return {};
    }
    const QString* value = _sections.at(*found).entries.find(key);
    return value != nullptr ? *value : QString();
}

void IniDocument::setValue(const QString& section, const QString& key, const QString& value) {
    sectionEntries(section).set(key, value);
}

QString IniDocument::toText() const {
    QStringList globalLines;
    for (const auto& entry : _globalEntries.list) {
        globalLines << entryLine(entry);
    }
    QString text = globalLines.join('\n') + '\n';
    for (const Section& section : _sections) {
        text += "[" + section.name + "]";
        for (const auto& entry : section.entries.list) {
            text += '\n' + entryLine(entry);
        }
        text += '\n';
    }
    return text;
}
