/*
 * Hands the image to the decoder registered for the identified device type; an unknown type
 * decodes nothing.
 */
#include "image/display_programming.h"

#include "image/image_kinds.h"
#include "link/communication.h"

void displayProgramming(const QByteArray& data) {
    const ImageKind* kind = imageKindFor(communication::currentDeviceType);
    if (kind != nullptr) {
        kind->decode(data);
    }
}
