#pragma once

#include <QDir>
#include <QPageLayout>
#include <QString>
#include <functional>

class QPainter;

// Paints a document's pages in points on the painter (from the top left of the printable area),
// calling nextPage between two pages.
using PagePainting = std::function<void(QPainter& painter, const std::function<void()>& nextPage)>;

// The pages as pictures at 144 pixels per inch, FOLDER/NAME_page1.png and on. False (and a
// message) when a picture could not be written.
bool savePages(const QDir& folder, const QString& name, const QPageLayout& layout, const PagePainting& paint);

// The history report of a pager with a few weeks of events (the events table runs over several
// pages) and the transmitter lists of a receiver and a pager of 128, as the PDFs print them:
// PREFIX_history_report_three_weeks_page1.png, PREFIX_receiver_list_page1.png, PREFIX_pager_list_page1.png
// and on. False when a picture could not be written.
bool saveReportPages(const QDir& folder, const QString& prefix);
