#pragma once

#include "core/manual_scheduler.h"

#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// A fresh documents folder for one test: VEXO_DOCUMENTS_DIR points at a temporary folder
// that is removed with this object.
class TemporaryDocuments {
public:
    TemporaryDocuments();
    ~TemporaryDocuments();
    QString path() const { return _dir.path(); }
    QString settingsPath() const { return _dir.path() + "/Vexo/settings.ini"; }

private:
    QTemporaryDir _dir;
};

// Collects the console lines while it lives.
class ConsoleCapture {
public:
    ConsoleCapture();
    ~ConsoleCapture();
    const QStringList& lines() const { return _lines; }
    bool contains(const QString& line) const { return _lines.contains(line); }

private:
    QStringList _lines;
};

// Installs a manual clock as the program's scheduler and gives access to it.
ManualScheduler& installManualScheduler();

QByteArray readFileBytes(const QString& path);
void writeFileBytes(const QString& path, const QByteArray& bytes);

// The text of a PDF file (pdftotext, from poppler-utils), every run of white space as one blank,
// so a name wrapped within its cell reads as one; empty when it cannot be read.
QString pdfText(const QString& path);
