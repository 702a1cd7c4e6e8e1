#pragma once

#include "store/team_database.h"

#include <QString>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// The team database's URL in the Settings dialog.
namespace teamTest {

// "Test" beside the URL field: checks the typed URL's server in a worker thread (the dialog keeps
// answering) and shows in `result` "connected, schema version N", or why not: the server's
// reason without the password, or what is wrong with the URL. The button is grey while the field
// is empty or a test runs; an answer shows only while the field holds the URL it was given for.
// UI thread.
void connect(QLineEdit* url, QPushButton* test, QLabel* result);

// When VEXO_DATABASE names a server, which one the program uses instead of the setting (its URL
// without the password); otherwise "".
QString environmentNote();

namespace testHooks {
// The check the worker runs; by default teamSync::check.
std::function<int(const teamDatabase::Address&)>& check();
} // namespace testHooks

} // namespace teamTest
