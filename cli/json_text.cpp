/*
 * Writes JSON text by hand so that members keep the order they were added in and DEL and the C1
 * characters are escaped as well. It also reads an edit and its values, with type checks that fail
 * with a CommandFailure naming the owner and the key.
 */
#include "cli/json_text.h"

#include "cli/cli_command.h"
#include "cli/image_files.h"
#include "model/number_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>

QString jsonValueText(const QJsonValue& value) {
    // QJsonDocument writes only arrays and objects, so the value is wrapped in a one-element array
    // and the brackets are cut off. For example, "a" becomes ["a"] and then "a".
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    const QString json = QString::fromUtf8(array.mid(1, array.size() - 2));
    // JSON escapes the C0 characters; DEL and C1 pass unless escaped here. They stand only inside
    // strings, where \u00NN is the same character.
    QString escaped;
    escaped.reserve(json.size());
    for (const QChar c : json) {
        if (c.unicode() >= 0x7F && c.unicode() <= 0x9F) {
            escaped += QStringLiteral("\\u00") + QString::number(c.unicode(), 16);
        } else {
            escaped += c;
        }
    }
    return escaped;
}

QString jsonString(const QString& text) {
    return jsonValueText(text);
}

OrderedJsonObject& OrderedJsonObject::add(const QString& key, const QString& text) {
    return addJson(key, jsonString(text));
}

OrderedJsonObject& OrderedJsonObject::add(const QString& key, int number) {
    return addJson(key, QString::number(number));
}

OrderedJsonObject& OrderedJsonObject::addValue(const QString& key, const QJsonValue& value) {
    return addJson(key, jsonValueText(value));
}

OrderedJsonObject& OrderedJsonObject::addJson(const QString& key, const QString& json) {
    // The key is escaped in the same way as a text value. A key added twice appears twice, in the
    // order it was added.
    _members << jsonString(key) + ":" + json;
    return *this;
}

QJsonObject readJsonEdit(const QString& textOrPath) {
    QByteArray bytes = textOrPath.toUtf8();
    // Leading whitespace before "{" still counts as inline JSON; any other text is read as a file
    // name.
    if (!textOrPath.trimmed().startsWith('{')) {
        bytes = readInputFile(textOrPath);
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // Both unparsable text and valid JSON that is not an object, such as an array, end here.
    if (!document.isObject()) {
        throw CommandFailure("the edit is no JSON object: " + error.errorString().toStdString());
    }
    return document.object();
}

int jsonInteger(const QJsonValue& value, const QString& owner, const QString& key) {
    if (value.isDouble()) {
        const double number = value.toDouble();
        // Fractions such as 2.5 fail the floor test. The bound keeps the value within int, so
        // -2147483647 to 2147483647 pass, while 2147483648 and -2147483648 fail.
        if (std::floor(number) == number && std::abs(number) < 2147483648.0) {
            return static_cast<int>(number);
        }
    } else if (value.isString()) {
        if (const auto number = parseDecimal(value.toString())) {
            return static_cast<int>(*number);
        }
    }
    throw CommandFailure(QString("%1: %2 is not a whole number").arg(owner, key).toStdString());
}

QString jsonText(const QJsonValue& value, const QString& owner, const QString& key) {
    // A JSON number is not accepted as text; the value must be a JSON string.
    if (!value.isString()) {
        throw CommandFailure(QString("%1: %2 must be a text").arg(owner, key).toStdString());
    }
    return value.toString();
}
