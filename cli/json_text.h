#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

// A JSON object written with its members in the order they are added (QJsonObject sorts them).
class OrderedJsonObject {
public:
    OrderedJsonObject& add(const QString& key, const QString& text);
    OrderedJsonObject& add(const QString& key, int number);
    OrderedJsonObject& addJson(const QString& key, const QString& json);
    QString text() const { return "{" + _members.join(',') + "}"; }

private:
    QStringList _members;
};

QString jsonString(const QString& text);

// Reads an edit: JSON text when it starts with "{", otherwise the file of that name.
QJsonObject readJsonEdit(const QString& textOrPath);

// A whole number from an edit: a JSON integer or a decimal string. CommandFailure naming
// `owner` and the key otherwise.
int jsonInteger(const QJsonValue& value, const QString& owner, const QString& key);
QString jsonText(const QJsonValue& value, const QString& owner, const QString& key);
