#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

// A small INI text model that keeps the order of sections and keys, so a rewrite changes
// nothing but the value that was set. Comments and blank lines are not kept. Parsing, a lookup
// and a change take time in proportion to the text, the name or the value, never to the number
// of sections or keys (a file of 100,000 sections reads in a fraction of a second).
class IniDocument {
public:
    static IniDocument parse(const QString& text);

    // The value of key in section, or "" when either is missing.
    QString value(const QString& section, const QString& key) const;
    // Sets the value; an existing key keeps its place, a new key goes last in its section,
    // and a new section goes after the others.
    void setValue(const QString& section, const QString& key, const QString& value);

    // The writer's format: the entries before any section header joined by line breaks and one
    // line break (so a file without such entries begins with an empty line), then each section's
    // header and entry lines joined by line breaks, with a line break after the last one.
    QString toText() const;

private:
    using Entries = QList<QPair<QString, QString>>;
    struct Section {
        QString name;
        Entries entries; // in the order their keys were first set
    };
    static constexpr qsizetype global = -1; // the entries before any section header

    // The position of the named section, which is appended when new.
    qsizetype sectionIndex(const QString& name);
    Section& sectionByIndex(qsizetype index) { return index == global ? _global : _sections[index]; }
    void set(qsizetype sectionAt, const QString& key, const QString& value);

    Section _global;
    QList<Section> _sections;
    QHash<QString, qsizetype> _sectionPositions;
    QHash<QPair<qsizetype, QString>, qsizetype> _entryPositions; // (section, key) -> position
};
