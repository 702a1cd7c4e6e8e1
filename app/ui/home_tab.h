#pragma once

#include "kind/device_kind.h"
#include "ui/tab_page.h"

#include "device/screen_connection.h"
#include "link/connection.h"
#include <QStringList>
#include <array>

class QLabel;
class DevicePictureArea;

// Language key of the software version line: the repeater or receiver key for those kinds,
// "frm_softverse" for pagers and while no device is known.
QString versionKeyFor(DeviceType type);

// The three lines of the home tab's lower right corner: name (spaces removed), serial number
// and software version (both trimmed), each after its caption and one space; a line is empty
// while its field is empty.
QStringList homeTabLines();

// The first tab: the header, the picture of the connected device (screenConnection().devicePicture)
// with the three lines over its lower right corner, and the footer.
class HomePage : public TabPage {
    Q_OBJECT
public:
    explicit HomePage(RedrawCallback redraw, QWidget* parent = nullptr);
    void refresh() override;

private:
    DevicePictureArea* _area;
    std::array<QLabel*, 3> _lines{};
};
