#pragma once

#include <QObject>
#include <QString>

// A text value that one field shows and edits: setting it updates the field, typing updates it.
class TextController : public QObject {
    Q_OBJECT
public:
    explicit TextController(const QString& text = {}, QObject* parent = nullptr);

    const QString& text() const { return _text; }
    void setText(const QString& text);
    void clear() { setText({}); }

signals:
    void textChanged(const QString& text);

private:
    QString _text;
};
