#pragma once

#include "model/transmitter_report.h"

#include <QByteArray>
#include <QPageLayout>
#include <QSizeF>
#include <functional>

class QPainter;

// Painting the transmitter report: A4 (landscape for receivers, portrait for pagers) with 2 cm
// margins, the page header line, a rule, the column header, then up to 42 rows each with a
// thin rule below; at the foot of every page the program's name and version and "Page n of m".

// The document's page: A4 in its orientation, margins of 2 cm, in points.
QPageLayout reportPageLayout(const ReportDocument& document);

// Paints every page in points, with (0, 0) at the top left of the printable area (inside the
// margins); the caller scales the painter from points to the device. Texts wrap between words
// within their columns (a word wider than its column is set a step smaller, as often as needed);
// the font is the largest up to 9 points with which every page fits. nextPage is called between
// two pages.
void paintReport(const ReportDocument& document, QPainter& painter, const std::function<void()>& nextPage);

// The document as PDF bytes.
QByteArray reportPdf(const ReportDocument& document);

// The report of the connected device, dated today, as PDF bytes (transmitterReport's errors).
QByteArray _generatePdf();
