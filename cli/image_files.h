#pragma once

#include "link/device_types.h"

#include <QByteArray>
#include <QString>

// The files the commands read and write; every failure is a CommandFailure naming the path.

// All bytes of the file.
QByteArray readInputFile(const QString& path);

// CommandFailure unless the image holds the size of an image of the type.
void requireImageSize(const QString& path, const QByteArray& image, DeviceType type, int size);

// readInputFile and requireImageSize in one.
QByteArray readImageOfSize(const QString& path, DeviceType type, int size);

// Replaces the file only once every byte is written, so a failure leaves no truncated file.
void writeOutput(const QString& path, const QByteArray& bytes);
