#pragma once

#include "image/programming_file.h"
#include "kind/device_kind.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The files the commands read and write; every failure is a CommandFailure naming the path.

// All bytes of the file.
QByteArray readInputFile(const QString& path);

// CommandFailure unless the image holds the size of an image of the type.
void requireImageSize(const QString& path, const QByteArray& image, DeviceType type, int size);

// A programming file: its image and, for a marked file, the device it came from. CommandFailure
// when it cannot be read or its marks are damaged.
programmingFile::Contents readProgrammingFile(const QString& path);

// The image of a programming file that must hold an image of the type: a marked file of
// another kind, or an image of another size, is a CommandFailure.
programmingFile::Contents readImageOfKind(const QString& path, DeviceType type, int size);
// Its image only.
QByteArray readImageOfSize(const QString& path, DeviceType type, int size);

// Replaces the file only once every byte is written, flushed and closed, so a failure leaves
// the old file whole and no temporary one; CommandFailure "cannot write PATH: reason".
void writeOutput(const QString& path, const QByteArray& bytes);

// Writes an image made from a programming file in the same form: marked with the same device
// (and the time of writing) when it came with marks, raw otherwise.
void writeImageLike(const QString& path, const QByteArray& image,
                    const std::optional<programmingFile::Marks>& marks);
