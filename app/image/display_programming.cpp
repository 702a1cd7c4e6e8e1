#include "image/display_programming.h"

void displayProgramming(const QByteArray& /*data*/) {
    // Filled in by the image codecs of each device kind.
}
