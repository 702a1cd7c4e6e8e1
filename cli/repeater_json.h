/*
 * Entry points for the repeater's JSON view, its edits and image encoding.
 */
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

QString repeaterToJson();
void applyRepeaterEdit(const QJsonObject& edit);
QByteArray encodeRepeaterEdit(const QByteArray& base);
