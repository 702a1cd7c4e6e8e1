#pragma once

#include <QDir>
#include <QString>

class MainWindow;

// The pager settings tab and the logbook tab of the simulated pager (a logbook of every event
// kind), at 800x600, 1300x800 and 480x640. Returns false when a picture could not be written.
bool savePagerScreens(MainWindow& window, const QDir& folder, const QString& prefix);
