#include "build_settings.h"
#include "device_session.h"
#include "model/tab_row.h"
#include "model/transmitter_table.h"
#include "receiver_fixture.h"
#include "report/transmitter_pdf.h"
#include "ui/print_tab.h"

#include "device/screen_connection.h"
#include "link/connection.h"
#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

int pdfPageCount(const QByteArray& pdf) {
    const auto match = QRegularExpression(R"(/Count (\d+))").match(QString::fromLatin1(pdf));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// Every page's size in whole points, "842x595".
QStringList pdfPageSizes(const QByteArray& pdf) {
    QStringList sizes;
    auto matches =
        QRegularExpression(R"(/MediaBox \[0 0 ([\d.]+) ([\d.]+)\])").globalMatch(QString::fromLatin1(pdf));
    while (matches.hasNext()) {
        const auto match = matches.next();
        sizes << QString("%1x%2")
                     .arg(qRound(match.captured(1).toDouble()))
                     .arg(qRound(match.captured(2).toDouble()));
    }
    return sizes;
}

ReportDocument documentWithRows(bool landscape, int rows) {
    ReportDocument document;
    document.landscape = landscape;
    document.deviceName = "Night shift";
    document.columns = {{"lbNbr", 30}, {"lbName", 160}, {"lbType", 80}, {"lbWiID", 80}};
    document.columnHeaders = QStringList{"No.", "Name", "Type", "Wireless ID"};
    for (int i = 0; i < rows; ++i) {
        document.rows.push_back({QString::number(i + 1), "Transmitter", "Pendant", "1a2b3c"});
    }
    return document;
}

// The print tab of a window showing a decoded receiver, made the current tab.
PrintTab* showReceiverPrintTab(WindowFixture& fixture) {
    fixture::loadEnglish();
    fixture::decodeReceiver(fixture::receiverImage(), 9);
    fixture.redraw();
    auto* page = dynamic_cast<PrintTab*>(fixture.window->page(PageKind::Print));
    if (page != nullptr) {
        fixture.window->tabStrip()->setCurrentIndex(fixture.window->pageArea()->indexOf(page));
    }
    return page;
}

} // namespace

TEST(ReportPdf, PagesHoldFortyTwoRowsInTheKindsOrientation) {
    const struct {
        bool landscape;
        int rows;
        int pages;
        const char* size;
    } cases[] = {
        {true, 16, 1, "842x595"},  {false, 16, 1, "595x842"}, {false, 42, 1, "595x842"},
        {false, 43, 2, "595x842"}, {false, 64, 2, "595x842"}, {false, 128, 4, "595x842"},
    };
    for (const auto& c : cases) {
        const QByteArray pdf = reportPdf(documentWithRows(c.landscape, c.rows));
        ASSERT_TRUE(pdf.startsWith("%PDF"));
        EXPECT_EQ(pdfPageCount(pdf), c.pages) << c.rows;
        EXPECT_EQ(pdfPageSizes(pdf), QStringList(c.pages, c.size)) << c.rows;
    }
}

// The print tab previews the connected receiver's report and saves the report's PDF.
TEST(ReportPdf, PrintTabPreviewsAndSavesTheReport) {
    WindowFixture fixture;
    FakeFileChooser& chooser = FakeFileChooser::install();
    fixture::loadEnglish();
    fixture::decodeReceiver(fixture::receiverImage(), 9);
    screenConnection().serialNumber = "RC0042";
    fixture.redraw();
    auto* page = dynamic_cast<PrintTab*>(fixture.window->page(PageKind::Print));
    ASSERT_NE(page, nullptr);
    fixture.window->tabStrip()->setCurrentIndex(fixture.window->pageArea()->indexOf(page));
    EXPECT_EQ(page->preview()->pageCount(), 1);
    EXPECT_EQ(page->document().rows.size(), 16U);

    page->saveAsPdf();
    EXPECT_EQ(chooser.suggestedName, fixture.documents.path() + "/RC0042.pdf");
    EXPECT_EQ(QDir(fixture.documents.path()).entryList(QDir::Files), QStringList{}) << "cancelled";

    chooser.saveAnswer = fixture.documents.path() + "/list";
    page->saveAsPdf();
    const QByteArray saved = readFileBytes(fixture.documents.path() + "/list.pdf");
    EXPECT_EQ(pdfPageCount(saved), 1);
    EXPECT_EQ(pdfPageSizes(saved), QStringList{"842x595"});
}

// Portrait lays the receiver's (landscape) report out anew on a portrait page: the report's page
// and the paper turn together, for the preview, the printer and the saved PDF, and stay turned
// through a refresh; Landscape turns both back.
TEST(ReportPdf, PortraitLaysTheReportOutAgainForTheTurnedPage) {
    WindowFixture fixture;
    FakeFileChooser& chooser = FakeFileChooser::install();
    PrintTab* page = showReceiverPrintTab(fixture);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->document().landscape);
    const struct {
        const char* action;
        QPageLayout::Orientation orientation;
        const char* size;
    } steps[] = {{"portraitAction", QPageLayout::Portrait, "595x842"},
                 {"landscapeAction", QPageLayout::Landscape, "842x595"}};
    for (const auto& step : steps) {
        page->findChild<QAction*>(step.action)->trigger();
        page->refresh();
        EXPECT_EQ(page->paperLayout().orientation(), step.orientation) << step.action;
        EXPECT_EQ(reportPageLayout(page->document()).orientation(), step.orientation)
            << step.action << ": the report is laid out for the paper, not shrunk onto it";
        const QSizeF report = reportPageLayout(page->document()).fullRect(QPageLayout::Point).size();
        const QSizeF paper = page->paperLayout().fullRect(QPageLayout::Point).size();
        EXPECT_NEAR(report.width() / report.height(), paper.width() / paper.height(), 0.01) << step.action;
        chooser.saveAnswer = fixture.documents.path() + "/" + step.action;
        page->saveAsPdf();
        EXPECT_EQ(pdfPageSizes(readFileBytes(chooser.saveAnswer + ".pdf")), QStringList{step.size})
            << step.action;
    }
}

// A refresh that reaches the shown print tab after a device without a transmitter list was
// identified (before the tab set is rebuilt) shows no alert and empties the preview.
TEST(ReportPdf, PrintTabStaysQuietForAKindWithoutTransmitters) {
    WindowFixture fixture;
    PrintTab* page = showReceiverPrintTab(fixture);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->document().rows.size(), 16U);

    screenConnection().currentDeviceType = DeviceType::REPEATER_NEXT_GEN;
    page->refresh();
    EXPECT_EQ(openDialog("alertDialog"), nullptr);
    EXPECT_TRUE(page->document().rows.empty());
}

// A typed value the report cannot take: the alert says why, and neither the preview nor a saved
// file shows the report from before.
TEST(ReportPdf, AReportThatCannotBeMadeLeavesNothingStaleToShowOrSave) {
    WindowFixture fixture;
    FakeFileChooser& chooser = FakeFileChooser::install();
    fixture::AlertLog::install();
    PrintTab* page = showReceiverPrintTab(fixture);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->document().rows.size(), 16U);

    ensureRowsFilled();
    transmittersTab::tabRow(0).alarmTimeController1.setText("ten");
    page->refresh();
    ASSERT_EQ(fixture::AlertLog::alerts().size(), 1);
    EXPECT_TRUE(fixture::AlertLog::alerts().first().contains("\"ten\""))
        << fixture::AlertLog::alerts().first().toStdString();
    EXPECT_TRUE(page->document().rows.empty());

    chooser.saveAnswer = fixture.documents.path() + "/list";
    page->saveAsPdf();
    EXPECT_FALSE(QFile::exists(fixture.documents.path() + "/list.pdf"));
    EXPECT_EQ(fixture::AlertLog::alerts().size(), 2) << "the reason, again, instead of a file";

    transmittersTab::tabRow(0).alarmTimeController1.setText("10");
    page->refresh();
    page->saveAsPdf();
    EXPECT_EQ(pdfPageCount(readFileBytes(fixture.documents.path() + "/list.pdf")), 1);
}

TEST(ReportPdf, EveryToolButtonOfThePrintTabHasItsOwnPicture) {
    WindowFixture fixture;
    PrintTab* page = showReceiverPrintTab(fixture);
    ASSERT_NE(page, nullptr);
    const char* names[] = {"portraitAction", "landscapeAction", "zoomInAction", "zoomOutAction", "fitAction"};
    std::vector<QImage> pictures;
    for (const char* name : names) {
        auto* action = page->findChild<QAction*>(name);
        ASSERT_NE(action, nullptr) << name;
        pictures.push_back(action->icon().pixmap(32, 32).toImage());
        EXPECT_FALSE(pictures.back().isNull()) << name;
    }
    for (size_t a = 0; a < pictures.size(); ++a) {
        for (size_t b = a + 1; b < pictures.size(); ++b) {
            EXPECT_NE(pictures[a], pictures[b]) << names[a] << " and " << names[b] << " look the same";
        }
    }
}

namespace {

// The text a reader copies out of the PDF (pdftotext, from poppler-utils); empty when it is missing.
QString pdfText(const QByteArray& pdf) {
    QTemporaryDir folder;
    const QString in = folder.filePath("report.pdf");
    writeFileBytes(in, pdf);
    QProcess extract;
    extract.start("pdftotext", {"-layout", in, "-"});
    if (!extract.waitForFinished(20000) || extract.exitCode() != 0) {
        return {};
    }
    return QString::fromUtf8(extract.readAllStandardOutput());
}

} // namespace

TEST(ReportPdf, ItsTextCanBeSearchedAndEveryPageSaysWhichOfHowManyItIs) {
    fixture::loadEnglish();
    ReportDocument document = documentWithRows(false, 50);
    document.rows[0][1] = "Notification office";
    const QString text = pdfText(reportPdf(document));
    ASSERT_FALSE(text.isEmpty()) << "pdftotext could not read the report";
    EXPECT_TRUE(text.contains("Notification office")) << "no ligature joins f and i: " << text.toStdString();
    EXPECT_TRUE(text.contains("Page 1 of 2"));
    EXPECT_TRUE(text.contains("Page 2 of 2"));
    EXPECT_EQ(text.count(QString("Vexo Tools ") + buildSettings::programVersion), 2)
        << "the footer of each page";
}

// A word wider than its column is never cut: the table's one font and its columns (the name
// column gives room) are chosen so that every word fits, and reads whole.
TEST(ReportPdf, AWordWiderThanItsColumnIsNotCut) {
    fixture::loadEnglish();
    ReportDocument document = documentWithRows(false, 2);
    document.columns[2].width = 70;
    document.rows[0][2] = "Universaleingang";
    document.rows[1][2] = "Bewegungsmelder";
    const QString text = pdfText(reportPdf(document));
    ASSERT_FALSE(text.isEmpty());
    EXPECT_TRUE(text.contains("Universaleingang")) << text.toStdString();
    EXPECT_TRUE(text.contains("Bewegungsmelder"));
}
