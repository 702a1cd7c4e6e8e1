#pragma once

#include "report/transmitter_report.h"
#include "ui/tab_page.h"

#include <QPageLayout>
#include <memory>
#include <optional>

class QComboBox;
class QPrinter;
class QPrintPreviewWidget;
class QToolBar;

// The print tab of receivers and pagers: a tool bar (print, page format A4 or Letter,
// orientation, zoom, save as PDF) over a print preview of the transmitter report. The report is
// made again from the rows as they stand whenever the page is shown or refreshed; the format
// chosen here only places the report's pages on the paper, while a chosen orientation lays the
// report out anew for it (its own page turns with the paper).
class PrintTab : public TabPage {
    Q_OBJECT
public:
    explicit PrintTab(RedrawCallback redraw, QWidget* parent = nullptr);
    ~PrintTab() override;

    void refresh() override;

    QPrintPreviewWidget* preview() const { return _preview; }
    // The report the preview shows now.
    const ReportDocument& document() const { return _document; }
    // Asks for a file name and writes the PDF of the report on screen there; when the report
    // could not be made, says why and writes nothing.
    void saveAsPdf();
    void print();
    // As the tool bar's Portrait and Landscape buttons do.
    void chooseOrientation(QPageLayout::Orientation orientation);
    // The paper as the preview and the printer place the report on it.
    QPageLayout paperLayout() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void updateDocument();
    void paintPages(QPrinter* printer);
    void choosePageFormat(int index);
    void turnReport();

    std::unique_ptr<QPrinter> _printer;
    QPrintPreviewWidget* _preview;
    QToolBar* _tools;
    QComboBox* _pageFormat;
    ReportDocument _document;
    bool _paperChosen = false;                            // the user chose a paper format or orientation
    std::optional<QPageLayout::Orientation> _orientation; // the one the user chose
    QString _lastError; // the last report failure shown, so a refresh does not repeat it
};

// Makes the window show this page behind the "frm_print1" tab.
void registerPrintPage();
