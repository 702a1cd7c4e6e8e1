#pragma once

#include <QString>
#include <QUrl>

class QDialog;
class QWidget;

// The maker's web address (build setting VEXO_MAKER_URL).
namespace makerSite {
// Without its scheme, as the About dialog shows it ("www.example.com").
QString shownAddress();
// Always with the secure scheme ("https://www.example.com").
QUrl address();
// Opens the address through the platform; throws AppError "Could not launch <address>" when
// the platform cannot.
void open();
} // namespace makerSite

// Opens the About dialog over the window: logo, "Vexo Tools", the version, the maker's address
// as a link, and "frm_exit", which closes the dialog. A click outside closes it too. Returns at
// once.
QDialog* showDataAlert(QWidget* context);
