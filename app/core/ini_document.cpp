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
            const QString name = line.mid(1, line.indexOf(']') - 1).trimmed();
            auto existing = std::find_if(document._sections.begin(), document._sections.end(),
                                         [&](const Section& section) { return section.name == name; });
            if (existing == document._sections.end()) {
                document._sections.append(Section{name, {}});
                existing = std::prev(document._sections.end());
            }
            current = &existing->entries;
            continue;
        }
        const int equals = line.indexOf('=');
        if (equals <= 0) {
            continue; // not an entry line
        }
        set(*current, line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return document;
}

QString IniDocument::value(const QString& section, const QString& key) const {
    for (const Section& candidate : _sections) {
        if (candidate.name != section) {
            continue;
        }
        for (const auto& entry : candidate.entries) {
            if (entry.first == key) {
                return entry.second;
            }
        }
    }
    return {};
}

void IniDocument::setValue(const QString& section, const QString& key, const QString& value) {
    for (Section& candidate : _sections) {
        if (candidate.name == section) {
            set(candidate.entries, key, value);
            return;
        }
    }
    _sections.append(Section{section, {{key, value}}});
}

void IniDocument::set(Entries& entries, const QString& key, const QString& value) {
    for (auto& entry : entries) {
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    }
    entries.append({key, value});
}

QString IniDocument::toText() const {
    QStringList globalLines;
    for (const auto& entry : _globalEntries) {
        globalLines << entryLine(entry);
    }
    QString text = globalLines.join('\n') + '\n';
    for (const Section& section : _sections) {
        QStringList lines{"[" + section.name + "]"};
        for (const auto& entry : section.entries) {
            lines << entryLine(entry);
        }
        text += lines.join('\n') + '\n';
    }
    return text;
}
