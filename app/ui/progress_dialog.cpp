/*
 * Shows progress in an overlay dialog that a barrier click cannot dismiss, with a spinner, a
 * message, a 0 to 100 bar and a cancel mark. A value of 100 completes the dialog once: the
 * completion text replaces the message, the spinner becomes a check mark, and the scheduler
 * accepts the dialog after closeDelayMs. showLoaderDialog reuses the open loader.
 */
#include "ui/progress_dialog.h"

#include "core/scheduler.h"
#include "i18n/i18n_manager.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QTimer>
#include <QToolButton>

namespace {
constexpr int spinnerSize = 28;    // pixels
constexpr int spinnerFrameMs = 40; // animation only; no behaviour depends on it
constexpr int dialogWidth = 380;
} // namespace

// A turning arc while the work runs; a check mark once it is done.
class BusySpinner : public QWidget {
public:
    explicit BusySpinner(QWidget* parent = nullptr) : QWidget(parent) {
        setFixedSize(spinnerSize, spinnerSize);
        // Each tick turns the arc by 30 degrees, so one full turn takes 12 frames.
        _timer.setInterval(spinnerFrameMs);
        QObject::connect(&_timer, &QTimer::timeout, this, [this] {
            _angle = (_angle + 30) % 360;
            update();
        });
        _timer.start();
    }

    void setDone() {
        _done = true;
        _timer.stop();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(3, 3, -3, -3);
        const QColor accent = palette().color(QPalette::Highlight);
        if (_done) {
            painter.setPen(QPen(QColor(0x2E, 0x9D, 0x5B), 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            // The check mark's points are fractions of the inset box, so the mark scales with the
            // spinner.
            painter.drawPolyline(QPolygonF({box.topLeft() + QPointF(box.width() * 0.12, box.height() * 0.55),
                                            box.topLeft() + QPointF(box.width() * 0.42, box.height() * 0.82),
                                            box.topLeft() + QPointF(box.width() * 0.9, box.height() * 0.2)}));
            return;
        }
        painter.setPen(QPen(accent.lighter(170), 3.2));
        painter.drawEllipse(box);
        painter.setPen(QPen(accent, 3.2, Qt::SolidLine, Qt::RoundCap));
        // Qt arc angles are in sixteenths of a degree; a growing negative start moves the 100
        // degree arc clockwise.
        painter.drawArc(box, -_angle * 16, 100 * 16);
    }

private:
    QTimer _timer;
    int _angle = 0;
    bool _done = false;
};

namespace mainDialogs {
// A QPointer turns null when its dialog is deleted, so a closed dialog is never reused.
QPointer<ProgressDialog> loaderDialog;
QPointer<ProgressDialog> saveProgressDialog;
} // namespace mainDialogs

// Not dismissible: a click on the barrier only raises the dialog, and the cancel mark is the way
// out, through reject.
ProgressDialog::ProgressDialog(QWidget* window, const QString& message, const QString& completionText)
    : OverlayDialog(window, false), _completionText(completionText), _spinner(new BusySpinner),
      _message(new QLabel(message)), _detail(new QLabel), _bar(new QProgressBar), _valueText(new QLabel),
      _cancelMark(new QToolButton) {
    setObjectName(QStringLiteral("progressDialog"));
    setWindowTitle(message);
    setMinimumWidth(dialogWidth);

    _message->setObjectName(QStringLiteral("progressMessage"));
    QFont font = _message->font();
    font.setPixelSize(15);
    _message->setFont(font);
    _message->setWordWrap(true);
    _detail->setObjectName(QStringLiteral("progressDetail"));
    _detail->setWordWrap(true);
    _detail->setTextFormat(Qt::PlainText);
    _detail->setStyleSheet(QStringLiteral("color: #555555;"));
    _detail->hide();
    _bar->setRange(0, 100);
    _bar->setTextVisible(false);
    _bar->setFixedHeight(6);
    _valueText->setObjectName(QStringLiteral("progressValue"));
    // Keeps the value row's height while its text is empty, so the dialog does not grow when the
    // first value appears.
    _valueText->setMinimumHeight(_valueText->fontMetrics().height());
    _cancelMark->setObjectName(QStringLiteral("cancelMark"));
    _cancelMark->setText(QStringLiteral("\u2715"));
    _cancelMark->setAutoRaise(true);
    _cancelMark->setCursor(Qt::PointingHandCursor);
    connect(_cancelMark, &QToolButton::clicked, this, &QDialog::reject);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(20, 12, 12, 18);
    layout->setHorizontalSpacing(14);
    layout->setVerticalSpacing(8);
    layout->addWidget(_cancelMark, 0, 2, Qt::AlignRight | Qt::AlignTop);
    layout->addWidget(_spinner, 1, 0, Qt::AlignTop);
    layout->addWidget(_message, 1, 1);
    layout->addWidget(_bar, 2, 1);
    layout->addWidget(_valueText, 3, 1);
    layout->addWidget(_detail, 4, 1);
    layout->setColumnStretch(1, 1);
    layout->setColumnMinimumWidth(2, 8);
}

ProgressDialog::~ProgressDialog() {
    // A pending close is cancelled along with the dialog; a zero id means none is pending.
    if (_closeTimer != 0) {
        scheduler().cancel(_closeTimer);
    }
}

void ProgressDialog::setMessage(const QString& message) {
    // After completion the completion text stays, and later messages are dropped.
    if (!_completed) {
        showText(_message, message);
    }
}

void ProgressDialog::setValue(int percent) {
    // Out-of-range values are clamped: 140 becomes 100 and completes the dialog, while -5 becomes
    // 0 and leaves the value text empty.
    _value = qBound(0, percent, 100);
    _bar->setValue(_value);
    _valueText->setText(_value > 0 ? QStringLiteral("%1/100").arg(_value) : QString());
    if (_value == 100) {
        complete();
    }
}

void ProgressDialog::setDetail(const QString& detail) {
    _detail->setVisible(!detail.isEmpty());
    showText(_detail, detail);
}

void ProgressDialog::showText(QLabel* label, const QString& text) {
    label->setText(text);
    // Before the dialog is shown, the fitToContent call in present sizes it.
    if (isVisible()) {
        fitToContent(); // texts come, go and wrap while the dialog is open
    }
}

QString ProgressDialog::detail() const {
    return _detail->text();
}

QString ProgressDialog::message() const {
    return _message->text();
}

QString ProgressDialog::valueText() const {
    return _valueText->text();
}

void ProgressDialog::complete() {
    // Further calls, such as a second value of 100, do nothing.
    if (_completed) {
        return;
    }
    _completed = true;
    showText(_message, _completionText);
    _spinner->setDone();
    // The dialog can be closed and deleted before the delay ends; the guard keeps the callback
    // from touching it.
    QPointer<ProgressDialog> self(this);
    _closeTimer = scheduler().singleShot(closeDelayMs, [self] {
        if (self) {
            // Cleared so the destructor does not cancel a timer that has already run.
            self->_closeTimer = 0;
            self->accept();
        }
    });
}

ProgressDialog* showLoaderDialog(QWidget* context) {
    // An open loader is brought to the front again, and present does not attach it to the barrier
    // a second time.
    if (mainDialogs::loaderDialog) {
        mainDialogs::loaderDialog->present();
        return mainDialogs::loaderDialog;
    }
    auto* dialog = new ProgressDialog(context, I18Manager::getStringOr("txtConnecting", "Connecting..."),
                                      I18Manager::getStringOr("txtLoadingDone", "Loading Done !"));
    dialog->setObjectName(QStringLiteral("loaderDialog"));
    mainDialogs::loaderDialog = dialog;
    dialog->present();
    return dialog;
}
