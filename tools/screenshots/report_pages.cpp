/*
 * Renders printed documents as PNG pictures instead of PDFs. savePages hands a painting function a
 * QPainter on a white 144-per-inch image, plus a callback that closes the current image and opens
 * the next one, and then writes each image as NAME_pageN.png. saveReportPages builds sample data
 * for three documents: a history report from generated events, and the transmitter lists of a
 * receiver and a pager. It sends each through savePages with that document's own page layout and
 * painting function. The history report holds pointers into a local event vector, so that vector
 * must outlive the painting.
 */
#include "report_pages.h"

#include "model/choice_maps.h"
#include "model/transmitter.h"
#include "report/history_pdf.h"
#include "report/transmitter_pdf.h"
#include "report/transmitter_report.h"
#include "store/answer_times.h"

#include <QImage>
#include <QPainter>
#include <cstdio>
#include <deque>

namespace {

// Resolution of the pictures in pixels per inch. Page sizes come in points, at 72 per inch, so
// every point becomes 2 pixels.
constexpr int picturesPerInch = 144;

// A white image the size of the whole paper, not only the printable area. A page of 595 x 842
// points gives 595*144/72 = 1190 by 1684 pixels.
QImage blankPage(const QPageLayout& layout) {
    const QSizeF size = layout.fullRect(QPageLayout::Point).size() * picturesPerInch / 72;
    QImage page(size.toSize(), QImage::Format_RGB32);
    // Stores the resolution in the image so that viewers can show the page at paper size:
    // qRound(144 / 0.0254) is 5669 dots per metre.
    const int dotsPerMeter = qRound(picturesPerInch / 0.0254);
    page.setDotsPerMeterX(dotsPerMeter);
    page.setDotsPerMeterY(dotsPerMeter);
    page.fill(Qt::white);
    return page;
}

// Starts the painter on the page, in points from the top left of the printable area.
void beginPage(QPainter& painter, QImage& page, const QPageLayout& layout) {
    painter.begin(&page);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The scale lets the painting code work in points, as it would for a PDF. The translation
    // comes after the scale, so its offset is taken in points, and it moves the origin to the
    // printable area's top left so the margins stay blank.
    painter.scale(picturesPerInch / 72.0, picturesPerInch / 72.0);
    painter.translate(layout.paintRect(QPageLayout::Point).topLeft());
}

// Six location names shared by the history events and the transmitter lists. Every index into the
// array is taken modulo 6.
const char* const residents[] = {"Room 12 bed", "Room 14 pull cord", "Bathroom 2",
                                 "Day room",    "Corridor west",     "Garden door"};

// Three weeks of a care home's nights: alarms answered after a few minutes, one after hours,
// low batteries and the pager's own power events.
std::vector<HistoryEvent> historyEvents() {
    std::vector<HistoryEvent> events;
    const QDateTime start(QDate(2026, 11, 23), QTime(21, 5));
    for (int i = 0; i < 60; ++i) {
        // (i * 7) % 6 equals i % 6 because 7 % 6 is 1. For example, i = 8 gives 56 % 6 = 2.
        const int transmitter = (i * 7) % 6;
        // One alarm every 8 hours, shifted by (i % 5) * 10 minutes. Alarm 7 comes 56 hours and 20
        // minutes after start, and the 60 alarms span 480 hours, or 20 days.
        const QDateTime alarmTime = start.addSecs(i * 8 * 3600 + (i % 5) * 600);
        // Seconds from alarm to answer. These are usually 90 + (i % 7) * 75, which runs from 90 to
        // 540, but alarm 17 waits a day and 40 minutes.
        const qint64 answer = i == 17 ? 24 * 3600 + 40 * 60 : 90 + (i % 7) * 75;
        // Each alarm gives two events: the alarm itself, and its answer `answer` seconds later
        // with alarm set to false.
        for (const bool alarm : {true, false}) {
            HistoryEvent event;
            event.serial = QStringLiteral("PG16A500123");
            event.occurred = (alarm ? alarmTime : alarmTime.addSecs(answer)).toString(Qt::ISODate);
            event.transmitter = transmitter;
            event.name = QString::fromLatin1(residents[transmitter]);
            event.code = transmitter % 4;
            event.alarm = alarm;
            // Both events of alarms 4, 17, 30, 43 and 56 carry the low battery flag.
            event.lowBattery = i % 13 == 4;
            events.push_back(event);
        }
    }
    // A single event with only its serial, time and code set, placed nine days in. All other
    // fields keep HistoryEvent's defaults.
    HistoryEvent power;
    power.serial = QStringLiteral("PG16A500123");
    power.occurred = start.addDays(9).toString(Qt::ISODate);
    power.code = 11;
    events.push_back(power);
    // The ISO texts all share one fixed format, so comparing them as strings sorts in time order.
    // This puts the lone event among the alarms.
    std::sort(events.begin(), events.end(),
              [](const HistoryEvent& a, const HistoryEvent& b) { return a.occurred < b.occurred; });
    return events;
}

// Makes a list of transmitterListSize records whose first `used` entries are filled; the rest stay
// default. Names repeat after six entries, so from i = 6 on a number is appended. For example, i =
// 7 gives residents[1] followed by " 7".
TransmitterList listedTransmitters(int used) {
    TransmitterList records(transmitterListSize);
    for (int i = 0; i < used; ++i) {
        Transmitter& record = records[static_cast<size_t>(i)];
        record.name = QString::fromLatin1(residents[i % 6]) + (i >= 6 ? QString(" %1").arg(i) : QString());
        // Wireless IDs as lowercase hex, 7919 apart so that each slot differs. Slot 1 gives
        // 0x1A2B30 + 7919 = 0x1A4A1F, written "1a4a1f".
        record.wiId = QString::number(0x1A2B30 + i * 7919, 16);
        record.type = i % 9;
        record.zone = i % 3;
        record.relay1 = 1 + i % 3;
        record.notification1 = i % 2;
        record.alarmTime1 = i % 2 == 0 ? 30 : 0;
        // Only slot 0 gets a second relay and an extra line.
        record.relay2 = i == 0 ? 3 : 0;
        record.extraLines = i == 0 ? 1 : 0;
    }
    return records;
}

// Builds the transmitter report of the device over `used` filled slots and pages it into
// NAME_pageN.png files. The report date is fixed, so the pictures do not change between runs.
bool saveList(const QDir& folder, const QString& name, const ListedDevice& device, int used) {
    const ReportDocument document = transmitterReport(device, listedTransmitters(used), QDate(2026, 12, 17));
    return savePages(folder, name, reportPageLayout(document),
                     [&document](QPainter& painter, const std::function<void()>& nextPage) {
                         paintReport(document, painter, nextPage);
                     });
}

} // namespace

// A QPainter can be active on one device at a time. For that reason, each nextPage call ends the
// painter on the current image before it appends and opens the next one. A document that never
// calls nextPage yields one page.
bool savePages(const QDir& folder, const QString& name, const QPageLayout& layout,
               const PagePainting& paint) {
    std::deque<QImage> pages; // a page stays where it is while the painter paints on it
    pages.push_back(blankPage(layout));
    QPainter painter;
    beginPage(painter, pages.back(), layout);
    paint(painter, [&] {
        painter.end();
        pages.push_back(blankPage(layout));
        beginPage(painter, pages.back(), layout);
    });
    // Ends the last page so that its image is complete before it is saved.
    painter.end();
    bool ok = true;
    // A failed write is reported and remembered, but the remaining pages are still written. Pages
    // are numbered from 1, so the third image becomes NAME_page3.png.
    for (size_t n = 0; n < pages.size(); ++n) {
        const QString path = folder.filePath(QString("%1_page%2.png").arg(name).arg(n + 1));
        if (!pages[n].save(path)) {
            std::fprintf(stderr, "vexo_screenshots: cannot write %s\n", qPrintable(path));
            ok = false;
        }
    }
    return ok;
}

bool saveReportPages(const QDir& folder, const QString& prefix) {
    initializeData(); // the choice texts of the language
    // report.events will point into this vector. The vector is not changed after that point, so
    // the pointers stay valid until painting ends.
    const std::vector<HistoryEvent> events = historyEvents();
    HistoryReport report;
    report.serial = QStringLiteral("PG16A500123");
    report.pagerName = QStringLiteral("Night Desk");
    report.site = QStringLiteral("Elm House Care Home");
    for (const HistoryEvent& event : events) {
        report.events.push_back(&event);
    }
    report.times = answerTimes(report.events);
    bool ok = savePages(folder, prefix + "_history_report_three_weeks", historyReportPageLayout(),
                        [&report](QPainter& painter, const std::function<void()>& nextPage) {
                            paintHistoryReport(report, painter, nextPage);
                        });
    // The &= keeps going after a failure, so every document is attempted and the result is false
    // if any one failed. The lists have 12 and 20 filled slots.
    ok &= saveList(folder, prefix + "_receiver_list",
                   {DeviceType::RECEIVER_NEXT_GEN, QStringLiteral("RX2024-00157"), 16,
                    QStringLiteral("Main Entrance East")},
                   12);
    ok &= saveList(folder, prefix + "_pager_list",
                   {DeviceType::PAGER_NEXT_GEN, QStringLiteral("PG28A500318"), 128,
                    QStringLiteral("Ward 3 Nurse Station")},
                   20);
    return ok;
}
