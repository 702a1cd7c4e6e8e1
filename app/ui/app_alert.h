#pragma once

#include <QString>

// Shows a message to the user in an alert titled with the program's name ("AppName") and
// prints it on the console. UI thread.
void showAppAlert(const QString& message);
