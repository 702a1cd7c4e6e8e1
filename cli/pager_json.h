#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// Without a serial number the decode and encode commands show and write all 128 entries.
void showAllPagerEntriesWithoutSerial();
QString pagerToJson();
void applyPagerEdit(const QJsonObject& edit);
QByteArray encodePagerEdit(const QByteArray& base);
