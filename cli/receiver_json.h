/*
 * Entry points for the receiver's JSON view, its edits and image encoding.
 */
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

QString receiverToJson();
void applyReceiverEdit(const QJsonObject& edit);
QByteArray encodeReceiverEdit(const QByteArray& base);
