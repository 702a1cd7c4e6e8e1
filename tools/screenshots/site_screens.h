#pragma once

#include <QDir>
#include <QString>

class MainWindow;

// The Sites dialog (each of its tabs) at 800x600 and at full HD, the question after a first
// read, the site report's question and the new-site form, over a site book of a care home.
bool saveSiteScreens(MainWindow& window, const QDir& folder, const QString& prefix);
