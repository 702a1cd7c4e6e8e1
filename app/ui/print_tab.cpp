/*
 * Builds the print page: a tool bar and a print preview over a footer, with no header band. The
 * preview calls paintPages, which draws the current ReportDocument scaled to the printer's paper.
 * updateDocument makes that document again from the connected device when the page is shown, or
 * refreshed while visible. It then applies any chosen orientation and, until the user picks paper
 * or orientation, takes the printer layout from the report. A failure leaves an empty report and
 * is shown once per distinct message.
 */
#include "ui/print_tab.h"

#include "core/app_error.h"
#include "device/connected_device.h"
#include "device/screen_connection.h"
#include "link/connection.h"
#include "report/transmitter_pdf.h"
#include "ui/app_alert.h"
#include "ui/file_saving.h"
#include "ui/language_text.h"
#include "ui/page_header.h"
#include "ui/settings_form.h"
#include "ui/tab_table.h"
#include "ui/tool_icons.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString pdfExtension = QStringLiteral("pdf");

struct PaperFormat {
    const char* name; // shown as it is in every language
    QPageSize::PageSizeId size;
    // The same margin is used on all four sides, in points, since choosePageFormat builds the
    // layout with QPageLayout::Point.
    double marginPoints;
};

// The combo box lists these in this order, so its activated index picks the matching entry in
// choosePageFormat.
const PaperFormat paperFormats[] = {
    {"A4", QPageSize::A4, 56.69},
    {"Letter", QPageSize::Letter, 72},
};

// Puts the language text for the key on one line and the error's own text below it.
void showFailure(const char* key, const AppError& error) {
    showAppAlert(languageText(key) + "\n" + QString::fromUtf8(error.what()));
}

using toolIcons::Picture;

// The desktop theme's icon of that name, else the style's standard one.
QIcon themeIcon(const char* name, QStyle::StandardPixmap fallback) {
    return QIcon::fromTheme(QString::fromLatin1(name), QApplication::style()->standardIcon(fallback));
}

// An action whose text (and tool tip) is the language key's, with its icon.
QAction* keyedAction(QToolBar* tools, const char* objectName, const char* key, const QIcon& icon) {
    // The text starts empty; refresh fills the text and tool tip from the stored "textKey"
    // property, so a language change relabels the whole bar.
    QAction* action = tools->addAction(icon, QString());
    action->setObjectName(QString::fromLatin1(objectName));
    action->setProperty("textKey", QByteArray(key));
    return action;
}

} // namespace

PrintTab::PrintTab(RedrawCallback redraw, QWidget* parent)
    : TabPage(std::move(redraw), parent), _printer(std::make_unique<QPrinter>(QPrinter::HighResolution)),
      _preview(nullptr), _tools(new QToolBar), _pageFormat(new QComboBox) {
    setObjectName(QStringLiteral("printPage"));
    // The preview is created only after _printer exists, because it draws through that printer.
    _preview = new QPrintPreviewWidget(_printer.get());
    _preview->setObjectName(QStringLiteral("reportPreview"));
    _tools->setObjectName(QStringLiteral("printTools"));
    _tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    connect(keyedAction(_tools, "printAction", "btnPrint",
                        themeIcon("document-print", QStyle::SP_DialogApplyButton)),
            &QAction::triggered, this, &PrintTab::print);
    connect(keyedAction(_tools, "savePdfAction", "btnSavePdf",
                        themeIcon("document-save-as", QStyle::SP_DialogSaveButton)),
            &QAction::triggered, this, &PrintTab::saveAsPdf);
    _tools->addSeparator();
    _pageFormat->setObjectName(QStringLiteral("pageFormat"));
    for (const PaperFormat& format : paperFormats) {
        _pageFormat->addItem(QString::fromLatin1(format.name));
    }
    _tools->addWidget(_pageFormat);
    // activated fires only on user choices, so filling the box above does not mark the paper as
    // chosen.
    connect(_pageFormat, qOverload<int>(&QComboBox::activated), this, &PrintTab::choosePageFormat);
    connect(keyedAction(_tools, "portraitAction", "btnPortrait", toolIcons::drawn(Picture::portrait)),
            &QAction::triggered, this, [this] { chooseOrientation(QPageLayout::Portrait); });
    connect(keyedAction(_tools, "landscapeAction", "btnLandscape", toolIcons::drawn(Picture::landscape)),
            &QAction::triggered, this, [this] { chooseOrientation(QPageLayout::Landscape); });
    _tools->addSeparator();
    connect(keyedAction(_tools, "zoomInAction", "btnZoomIn", toolIcons::drawn(Picture::zoomIn)),
            &QAction::triggered, _preview, [this] { _preview->zoomIn(); });
    connect(keyedAction(_tools, "zoomOutAction", "btnZoomOut", toolIcons::drawn(Picture::zoomOut)),
            &QAction::triggered, _preview, [this] { _preview->zoomOut(); });
    connect(keyedAction(_tools, "fitAction", "btnFitPage", toolIcons::drawn(Picture::fitPage)),
            &QAction::triggered, _preview, &QPrintPreviewWidget::fitInView);
    // The zoom buttons show their icons only (their texts are their tool tips), so the bar fits
    // narrow windows.
    for (const char* name : {"zoomInAction", "zoomOutAction", "fitAction"}) {
        // Actions are found by the object names keyedAction gave them; when no tool button is
        // found, nothing is changed.
        auto* button = qobject_cast<QToolButton*>(_tools->widgetForAction(_tools->findChild<QAction*>(name)));
        if (button != nullptr) {
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        }
    }
    connect(_preview, &QPrintPreviewWidget::paintRequested, this, &PrintTab::paintPages);

    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(_tools);
    layout->addWidget(_preview, 1);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    frame->addWidget(content, 1);
    frame->addWidget(getFooter(this));
    // Sets the labels now; the page is not visible yet, so the report is first made in showEvent.
    refresh();
}

PrintTab::~PrintTab() = default;

void PrintTab::refresh() {
    for (QAction* action : _tools->actions()) {
        const QByteArray key = action->property("textKey").toByteArray();
        if (!key.isEmpty()) {
            action->setText(languageText(key.constData()));
            action->setToolTip(action->text());
        }
    }
    // A hidden page skips the rebuild; showEvent makes the report when the page appears.
    if (isVisible()) {
        updateDocument();
    }
}

void PrintTab::showEvent(QShowEvent* event) {
    TabPage::showEvent(event);
    updateDocument();
}

void PrintTab::updateDocument() {
    // A refresh can reach this page after the device kind changed and before the tab set is
    // rebuilt without it; a kind without a transmitter list is not an error to report.
    if (!hasTransmitterReport(screenConnection().currentDeviceType)) {
        _document = ReportDocument{};
        _lastError.clear();
        return;
    }
    try {
        _document = screensTransmitterReport(connectedListedDevice(), QDate::currentDate());
        _lastError.clear();
    } catch (const AppError& error) {
        _document = ReportDocument{}; // no stale report on screen, on paper or in a file
        const QString message = QString::fromUtf8(error.what());
        // The same failure on repeated refreshes stays quiet; a success clears _lastError, so the
        // same failure after it is shown again.
        if (message != _lastError) {
            _lastError = message;
            showFailure("txtReportFailed", error);
        }
    }
    // Each new document is turned to the chosen orientation before its layout is read below.
    turnReport();
    // Before the user picks paper or orientation, the printer layout follows the report and each
    // update overwrites it; after a pick it is left alone.
    if (!_paperChosen) {
        _printer->setPageLayout(reportPageLayout(_document));
    }
    _preview->updatePreview();
}

void PrintTab::turnReport() {
    if (_orientation) {
        _document.landscape = *_orientation == QPageLayout::Landscape;
    }
}

void PrintTab::choosePageFormat(int index) {
    _paperChosen = true;
    // Keeps the current orientation and replaces only the size and margins.
    const PaperFormat& format = paperFormats[index];
    const double margin = format.marginPoints;
    _printer->setPageLayout(QPageLayout(QPageSize(format.size), _printer->pageLayout().orientation(),
                                        QMarginsF(margin, margin, margin, margin), QPageLayout::Point));
    _preview->updatePreview();
}

void PrintTab::chooseOrientation(QPageLayout::Orientation orientation) {
    _paperChosen = true;
    // Remembered so that each document rebuilt in updateDocument is turned the same way.
    _orientation = orientation;
    turnReport();
    _printer->setPageOrientation(orientation);
    _preview->updatePreview();
}

QPageLayout PrintTab::paperLayout() const {
    return _printer->pageLayout();
}

void PrintTab::paintPages(QPrinter* printer) {
    // The report is laid out in points on its own A4 page; it is scaled to fit the paper chosen.
    const QSizeF reportSize = reportPageLayout(_document).paintRect(QPageLayout::Point).size();
    const QRectF paper = printer->pageLayout().paintRectPixels(printer->resolution());
    // The smaller ratio fits the whole report page inside the paper: a 500 by 700 point report on
    // a 4000 by 6000 pixel paint rect gives min(8, 8.57) = 8.
    const double scale = std::min(paper.width() / reportSize.width(), paper.height() / reportSize.height());
    QPainter painter(printer);
    painter.scale(scale, scale);
    // The callback lets the report start each further page on the printer.
    paintReport(_document, painter, [printer] { printer->newPage(); });
}

void PrintTab::saveAsPdf() {
    // A failed report left an empty document, so the stored message is shown again and no file is
    // asked for or written.
    if (!_lastError.isEmpty()) {
        showFailure("txtReportFailed", AppError(_lastError));
        return;
    }
    const QString path = chooseSavePath("btnSavePdf", {}, pdfExtension);
    // An empty path ends here without writing anything.
    if (path.isEmpty()) {
        return;
    }
    QByteArray pdf;
    try {
        pdf = reportPdf(_document);
    } catch (const AppError& error) {
        showFailure("txtReportFailed", error);
        return;
    }
    writeChosenFile(path, pdf);
}

void PrintTab::print() {
    // The dialog edits the same printer the preview uses, so the preview prints with the settings
    // chosen there.
    QPrintDialog dialog(_printer.get(), this);
    if (dialog.exec() == QDialog::Accepted) {
        _preview->print();
    }
}

void registerPrintPage() {
    // Each call of the factory makes a new PrintTab bound to the given redraw callback.
    registerPageFactory(PageKind::Print,
                        [](const TabPage::RedrawCallback& redraw) { return new PrintTab(redraw); });
}
