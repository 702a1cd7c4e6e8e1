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
    // Entries in the order their keys were first set, and where each key is among them.
    struct Entries {
        QList<QPair<QString, QString>> list;
        QHash<QString, qsizetype> positions;

        void set(const QString& key, const QString& value);
        const QString* find(const QString& key) const;
    };
    struct Section {
        QString name;
        Entries entries;
    };

    Entries& sectionEntries(const QString& name);

    Entries _globalEntries;
    QList<Section> _sections;
    QHash<QString, qsizetype> _sectionPositions;
};
