#pragma once

#include <QDir>
#include <QString>

class MainWindow;

// The transmitters tab and the transmitter dialog of a receiver with 16 transmitters and of a
// pager, at 800x600, 1300x800 and 1920x1080. Returns false when a picture could not be written.
bool saveTransmitterScreens(MainWindow& window, const QDir& folder, const QString& prefix);
