#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

// A JSON object written with its members in the order they are added (QJsonObject sorts them).
class OrderedJsonObject {
public:
    OrderedJsonObject& add(const QString& key, const QString& text);
    OrderedJsonObject& add(const QString& key, int number);
    // Any JSON value: true/false, null, a number, an array.
    OrderedJsonObject& addValue(const QString& key, const QJsonValue& value);
    OrderedJsonObject& addJson(const QString& key, const QString& json);
    QString text() const { return "{" + _members.join(',') + "}"; }

private:
    QStringList _members;
};

// A JSON text of the string or value: every control character, DEL and C1 included, is
// escaped, so whatever a device or a file holds never reaches a terminal as a control character.
QString jsonString(const QString& text);
QString jsonValueText(const QJsonValue& value);

// Reads an edit: JSON text when it starts with "{", otherwise the file of that name.
QJsonObject readJsonEdit(const QString& textOrPath);

// A whole number from an edit: a JSON integer or a decimal string. CommandFailure naming
// `owner` and the key otherwise.
int jsonInteger(const QJsonValue& value, const QString& owner, const QString& key);
QString jsonText(const QJsonValue& value, const QString& owner, const QString& key);
