#pragma once

#include "device/file_kinds.h"

#include <QString>
#include <functional>
#include <vector>

class QDialog;
class QWidget;

// The questions opening a programming file may need, over the window. Each returns at once;
// Cancel (the default button) or a click outside ends it without an answer.

// "From which kind of device does it come?": one button per kind (object name "kind_" and the
// kind's name), then Cancel; chosen runs after the dialog closed.
QDialog* askFileKind(QWidget* context, const QString& message,
                     const std::vector<const fileKinds::FileKind*>& choices,
                     std::function<void(const fileKinds::FileKind&)> chosen);
