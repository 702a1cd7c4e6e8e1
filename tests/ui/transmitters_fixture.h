#pragma once

#include "device/screen_connection.h"
#include "link/connection.h"
#include "model/tab_row.h"
#include "receiver_fixture.h"
#include "ui/header_bar.h"
#include "ui/transmitter_box.h"
#include "ui/transmitters_tab.h"
#include "ui_fixture.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <vector>

// The window with helpers to reach the transmitters tab and its boxes and dialogs.
struct TransmittersView : WindowFixture {
    // Lets Qt lay the window out, then runs what is due on the manual clock (refreshes,
    // deferred dialogs, the resize step).
    void settle(qint64 ms = TransmittersReceiverTab::resizeDelayMs) {
        for (int i = 0; i < 3; ++i) {
            QApplication::sendPostedEvents();
            QApplication::processEvents();
            clock.advance(ms);
        }
    }

    void showTab() {
        redraw();
        window->tabStrip()->setCurrentIndex(1);
        settle();
    }

    void resizeTo(QSize size) {
        window->resize(size);
        settle();
    }

    TransmittersReceiverTab* page() const {
        return static_cast<TransmittersReceiverTab*>(window->page(PageKind::Transmitters));
    }

    // Row numbers (1..) of the boxes shown.
    std::vector<int> shownRows() const {
        std::vector<int> rows;
        for (const TransmitterBox* box : page()->boxes()) {
            rows.push_back(box->row().index + 1);
        }
        return rows;
    }

    TransmitterBox* box(int rowNumber) const {
        for (TransmitterBox* shown : page()->boxes()) {
            if (shown->row().index + 1 == rowNumber) {
                return shown;
            }
        }
        return nullptr;
    }

    template <class T> T* inBox(int rowNumber, const char* name) const {
        TransmitterBox* shown = box(rowNumber);
        return shown ? shown->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }

    QPushButton* barButton(const char* name) const { return page()->findChild<QPushButton*>(name); }

    // Opens the dialog of a shown row from its round button.
    QDialog* openTransmitterDialog(int rowNumber) {
        box(rowNumber)->findChild<QAbstractButton*>("openDialogButton")->click();
        settle(0);
        return openDialog("transmitterDialog");
    }
};

// The window showing the transmitters tab of a device decoded offline (no link): a receiver
// with 16 named transmitters, or a pager whose rows come from the initial records.
struct TransmittersWindow : TransmittersView {
    explicit TransmittersWindow(DeviceType type = DeviceType::RECEIVER, QSize size = {1300, 800}) {
        initializeData();
        if (type == DeviceType::RECEIVER || type == DeviceType::RECEIVER_NEXT_GEN) {
            fixture::decodeReceiver(fixture::receiverImage(), type == DeviceType::RECEIVER ? 3 : 8);
        } else {
            screenConnection().currentDeviceType = type;
        }
        window->resize(size);
        showTab();
    }
};

// Rows first..last (1-based, inclusive).
inline std::vector<int> rowRange(int first, int last) {
    std::vector<int> rows;
    for (int n = first; n <= last; ++n) {
        rows.push_back(n);
    }
    return rows;
}
