#pragma once

#include "store/site_book.h"

#include <QWidget>
#include <functional>

class QDialog;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// The fields of a site: name, address, contact and notes. UI thread.
class SiteForm : public QWidget {
    Q_OBJECT
public:
    explicit SiteForm(QWidget* parent = nullptr);

    siteBook::Site site() const;
    void setSite(const siteBook::Site& site);

    QLineEdit* nameField() const { return _name; }
    QLineEdit* addressField() const { return _address; }
    QLineEdit* contactField() const { return _contact; }
    QPlainTextEdit* notesField() const { return _notes; }

private:
    QLineEdit* _name;
    QLineEdit* _address;
    QLineEdit* _contact;
    QPlainTextEdit* _notes;
};

// What is wrong with storing `site` under its name when it was called `oldName` before ("" for a
// new site), as the user's text; empty when nothing is. Reads the site book.
QString siteProblem(const siteBook::Site& site, const QString& oldName);

// Stores the site (added when oldName is "", else changed); an alert says what went wrong.
// Returns whether it was stored.
bool storeSite(const siteBook::Site& site, const QString& oldName);

// "New site": the form with OK and Cancel over the window; OK stores the site and runs added
// with its name after the dialog closed; a problem is shown in the dialog, which stays open.
// Returns at once.
QDialog* askNewSite(QWidget* context, std::function<void(const QString& name)> added);
