#pragma once

#include "model/transmitter_list.h"

// The connected device (or the one whose image was opened) as its lists and reports name it:
// the connection's kind and serial number with the count and name the screens hold.
ListedDevice connectedListedDevice();
