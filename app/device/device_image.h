#pragma once

#include "image/image_changes.h"

#include <QByteArray>
#include <QString>
#include <vector>

// What the program knows the connected device holds, and the comparisons with it: the change
// list before a write, the check after a write, the guard of unsaved work. The comparisons
// walk the connected kind's layout, so they cover exactly the bytes its encoder writes.
// UI thread.
namespace deviceImage {

// The image as the device holds it: set by each complete read and each confirmed write; empty
// before the first read of a connection.
const QByteArray& lastKnown();
void remember(const QByteArray& image);
void forget();

// The fields that writing `image` would change; empty when nothing was read yet or the kind
// has no layout. CodecError when an image lacks a field.
std::vector<FieldChange> changesTo(const QByteArray& image);

// What a save would change on the device: the screens encoded onto programData, compared with
// the device's image byte for byte, so every byte region the write changes is named (bytes
// outside the fields too, as unshownByteChanges). Empty before a read or for a kind without a
// layout; InputError naming a value that cannot be stored.
std::vector<FieldChange> pendingChanges();

// The user's unsaved work: pendingChanges without the regions the encoder fills on its own
// (a pager's menu texts). Encodes once; InputError naming a value that cannot be stored.
std::vector<FieldChange> unsavedChanges();

// There is unsaved work (a value that cannot be stored counts as such): what Exit, Break,
// closing the window and opening a file ask about. False before a read.
bool screensDiffer();

// After a write was read back: the alert text naming the fields that differ, or empty.
QString readBackProblem(const QByteArray& written, const QByteArray& readBack);

} // namespace deviceImage
