#include "ui/editor_kinds.h"

#include "device/screen_connection.h"
#include "link/connection.h"
#include "model/tab_row.h"
#include "model/transmitter.h"

#include <algorithm>
#include <array>

namespace {

constexpr int pagerDialogContentHeight = 350;

const std::array<EditorKind, 2> kinds{{
    {{DeviceType::RECEIVER, DeviceType::RECEIVER_NEXT_GEN}, true, false, 220, 220, 0},
    {{DeviceType::PAGER, DeviceType::PAGER_NEXT_GEN}, false, true, 160, 165, pagerDialogContentHeight},
}};

// Rows the pages may show: the device's slots, never beyond the rows that exist.
int shownRowCount() {
    return std::clamp(transmittersTab::transmitterCount, 0, transmittersTab::rowCount);
}

} // namespace

const EditorKind* editorKindFor(DeviceType type) {
    return findForDeviceType(kinds, type);
}

namespace transmittersTab {

int pageSize = 12;
int pageStart = 0;
int transmittersEnd = pageSize;

void getTransmittersLength(int w, int h) {
    const EditorKind* kind = editorKindFor(screenConnection().currentDeviceType);
    if (kind == nullptr) {
        return;
    }
    // A later matching step overrides an earlier one (between 890 and 900 three boxes win).
    if (w < 400) {
        pageSize = 1;
    }
    if (w > 400 && w < 600) {
        pageSize = h / kind->lineHeight;
    }
    if (w > 600 && w <= 900) {
        pageSize = (h / kind->lineHeight) * 2;
    }
    if (w > 890 && w <= 1225) {
        pageSize = (h / kind->lineHeight) * 3;
    }
    if (w > 1225) {
        pageSize = (h / kind->widestLineHeight) * 4;
    }
}

int boxesPerLine(int w) {
    if (w <= 600) {
        return 1;
    }
    if (w <= 890) {
        return 2;
    }
    return w <= 1225 ? 3 : 4;
}

void limitPageEnd() {
    transmittersEnd = std::min(transmittersEnd, shownRowCount());
}

void nextPage() {
    // Continues after the last row shown, so a short page leaves no row out.
    pageStart = transmittersEnd >= shownRowCount() ? 0 : std::max(transmittersEnd, 0);
    transmittersEnd = pageStart + pageSize;
    limitPageEnd();
}

void previousPage() {
    if (pageStart > 0 && pageStart < pageSize) {
        transmittersEnd = pageStart;
        pageStart = 0;
        return;
    }
    pageStart -= pageSize;
    if (pageStart < 0) {
        pageStart = std::max(shownRowCount() - pageSize, 0);
    }
    transmittersEnd = pageStart + pageSize;
    limitPageEnd();
}

void firstPage() {
    pageStart = 0;
    transmittersEnd = pageSize;
    limitPageEnd();
}

} // namespace transmittersTab
