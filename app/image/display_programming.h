#pragma once

#include <QByteArray>

// Decodes a complete programming image, by the identified device kind, into the transmitter
// records and the settings values of the device's settings page. Called by the work loop when
// the last block has been read, and when an image file is opened.
void displayProgramming(const QByteArray& data);
