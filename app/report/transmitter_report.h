#pragma once

#include "kind/device_kind.h"
#include "model/transmitter.h"
#include "model/transmitter_list.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

// The content of the transmitter list report: what each page shows, as texts, without any
// painting. The report of a kind lists that device's own transmitters.

inline constexpr int reportRowsPerPage = 42;

struct ReportColumn {
    const char* headerKey; // language key of the column header
    double width;          // points
};

struct ReportDocument {
    bool landscape = false;
    // The page header line: device name, serial number, date.
    QString deviceName;
    QString serialText;
    QString dateText;
    std::vector<ReportColumn> columns;
    QStringList columnHeaders;
    // One entry per listed transmitter: one text per column; the alarm-line cells hold one text
    // line per alarm line up to the last in use (an unused line between two as an empty text
    // line), separated by '\n'.
    std::vector<QStringList> rows;

    int pageCount() const;
};

// Whether a row is a free slot's (it holds its number only).
bool isFreeSlotRow(const QStringList& cells);

// Whether the device kind has a transmitter report (receivers and pagers).
bool hasTransmitterReport(DeviceType type);

// "5/3/2024": day, month and year without leading zeros.
QString reportDate(const QDate& date);

// The report of the device from its records (the first device.transmitterCount of them are
// its own; a record of a free slot shows its number only), dated `today`. AppError when the
// kind has no report.
ReportDocument transmitterReport(const ListedDevice& device, const TransmitterList& records,
                                 const QDate& today);

// The report of the device the screens show, from the rows as they stand: the rows are copied
// into the records first, so the report shows what the screens and a saved image hold.
// InputError (naming the row and field) when a row cannot be copied; AppError when the kind has
// no report.
ReportDocument screensTransmitterReport(const ListedDevice& device, const QDate& today);
