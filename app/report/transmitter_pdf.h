#pragma once

#include "report/transmitter_report.h"

#include <QByteArray>
#include <QPageLayout>
#include <QSizeF>
#include <functional>
#include <vector>

class QPainter;

// Painting the transmitter report (no widget: Qt Gui only): A4 (landscape for receivers, portrait for pagers)
// with 2 cm margins, the page header line, a rule, the column header, then up to 42 rows each with a thin
// rule below; at the foot of every page the program's name and version and "Page n of m".

// The column that gives room to the others where their words need it: the name.
inline constexpr size_t reportNameColumn = 1;

// The columns' widths in points, narrowed in proportion when together they are wider than width.
std::vector<double> reportColumnWidths(const ReportDocument& document, double width);

// The document's page: A4 in its orientation, margins of 2 cm, in points.
QPageLayout reportPageLayout(const ReportDocument& document);

// Paints every page in points, with (0, 0) at the top left of the printable area (inside the
// margins); the caller scales the painter from points to the device. Texts wrap between words
// within their columns; the font, one for the whole table, is the largest up to 9 points with
// which every word fits its column (pdfCells::wordFittingTable) and every page fits. nextPage
// is called between two pages.
void paintReport(const ReportDocument& document, QPainter& painter, const std::function<void()>& nextPage);

// The document as PDF bytes.
QByteArray reportPdf(const ReportDocument& document);
