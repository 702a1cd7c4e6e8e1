#pragma once

#include "kind/device_kind.h"

// How the transmitters editor differs between the device kinds that have transmitters.
struct EditorKind {
    DeviceType types[2];
    // Zone, alarm lines and the add button in the dialog; zone and first alarm line in the
    // box's summary.
    bool receiverParts;
    // The dialog's RSSI field.
    bool rssiField;
    // Window height per line of boxes (pixels): below the widest width class and in it.
    int lineHeight;
    int widestLineHeight;
    // Height of the dialog's content (pixels); 0: 80 % of the window height.
    int dialogContentHeight;
};

// The entry for a kind, or nullptr for kinds without transmitters.
const EditorKind* editorKindFor(DeviceType type);

namespace transmittersTab {

// Rows per page and the first and one-past-last row shown.
extern int pageSize;
extern int pageStart;
extern int transmittersEnd;

// Sets pageSize for a window of w x h logical pixels and the connected kind: boxes per line by
// width class times lines (h / the kind's line height). At w = 400 or 600, and for kinds
// without transmitters, pageSize keeps its value.
void getTransmittersLength(int w, int h);

// Boxes per line of the table for a window w pixels wide: 1, 2, 3 or 4.
int boxesPerLine(int w);

// Paging with pageSize already computed: the next page (wraps to the first after the last
// row), the previous page (wraps to the last), the first page.
void nextPage();
void previousPage();
void firstPage();
// Lowers transmittersEnd to the rows the device has.
void limitPageEnd();

} // namespace transmittersTab
