/*
 * Test helpers shared by the suites. TemporaryDocuments and ConsoleCapture redirect process-wide
 * state only while they live: the documents folder variable and the console sink.
 * installManualScheduler hands the program a manual clock and keeps a reference for the test. The
 * file helpers throw on failure instead of returning empty data, and pdfText shells out to
 * pdftotext.
 */
#include "test_support.h"

#include "core/console.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <stdexcept>

TemporaryDocuments::TemporaryDocuments() {
    qputenv("VEXO_DOCUMENTS_DIR", _dir.path().toUtf8());
}

TemporaryDocuments::~TemporaryDocuments() {
    qunsetenv("VEXO_DOCUMENTS_DIR");
}

ConsoleCapture::ConsoleCapture() {
    // The sink captures this, so the destructor must clear it before the list goes away.
    console::setSink([this](const QString& line) { _lines << line; });
}

ConsoleCapture::~ConsoleCapture() {
    console::setSink({});
}

ManualScheduler& installManualScheduler() {
    auto manual = std::make_unique<ManualScheduler>();
    // The reference is taken before the unique_ptr is moved away, after which manual no longer
    // points at the scheduler.
    ManualScheduler& reference = *manual;
    installScheduler(std::move(manual));
    return reference;
}

QByteArray readFileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("cannot read " + path.toStdString());
    }
    return file.readAll();
}

void writeFileBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        throw std::runtime_error("cannot write " + path.toStdString());
    }
    file.write(bytes);
}

QString pdfText(const QString& path) {
    QProcess extract;
    extract.start("pdftotext", {path, "-"});
    // A failed start, a run past 20 seconds or a nonzero exit all give an empty string.
    if (!extract.waitForFinished(20000) || extract.exitCode() != 0) {
        return {};
    }
    return QString::fromUtf8(extract.readAllStandardOutput()).replace(QRegularExpression("\\s+"), " ");
}
