/*
 * Lays out a settings page as two columns of widgets inside an outer margin, switching them
 * between side by side and stacked as the page width changes. Both columns sit in one QBoxLayout
 * whose direction fitWidth sets and twoColumns reads back. settingsPageStyle holds the style sheet
 * that the page applies to itself.
 */
#include "ui/settings_columns.h"

#include <QBoxLayout>

namespace {

constexpr int columnsMargin = 20;
constexpr int columnSpacing = 20;
constexpr int columnMaximumWidth = 620;

QWidget* column(std::initializer_list<QWidget*> parts) {
    auto* widget = new QWidget;
    widget->setMaximumWidth(columnMaximumWidth);
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(columnSpacing);
    for (QWidget* part : parts) {
        layout->addWidget(part);
    }
    // The trailing stretch keeps the parts packed at the top when the column is taller than they
    // need.
    layout->addStretch(1);
    return widget;
}

} // namespace

QString settingsPageStyle() {
    // The button rules match by object name, so only buttons named frm_store or btnSave get the
    // dark look and orange focus border, and a field named volumeField gets a tinted background.
    return QStringLiteral(
        "QLineEdit { background: white; border: 1px solid #9aa8b4; border-radius: 3px; padding: 2px 4px; }"
        "QLineEdit:focus { border-color: #2196f3; }"
        "QLineEdit:disabled { background: #e4e7ea; color: #8a939b; border-color: #c8d0d8; }"
        "QLineEdit#volumeField { background: #eef3f8; }"
        "QPushButton#frm_store, QPushButton#btnSave { background: #1f5f8b; color: white; border: none;"
        "  border-radius: 3px; padding: 5px 16px; font-weight: 600; }"
        "QPushButton#frm_store:hover, QPushButton#btnSave:hover { background: #2a78ad; }"
        "QPushButton#frm_store:pressed, QPushButton#btnSave:pressed { background: #174766; }"
        "QPushButton#frm_store:focus, QPushButton#btnSave:focus { outline: none; border: 2px solid #f0a030; "
        "}");
}

SettingsColumns::SettingsColumns(const char* objectName, std::initializer_list<QWidget*> left,
                                 std::initializer_list<QWidget*> right, QWidget* parent)
    : QWidget(parent), _columns(new QBoxLayout(QBoxLayout::LeftToRight)) {
    setObjectName(QString::fromLatin1(objectName));
    setStyleSheet(settingsPageStyle());
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(columnsMargin, columnsMargin, columnsMargin, columnsMargin);
    _columns->setSpacing(columnSpacing);
    _columns->addWidget(column(left));
    _columns->addWidget(column(right));
    outer->addStretch(0);
    outer->addLayout(_columns, 1);
    outer->addStretch(0);
}

void SettingsColumns::fitWidth(int pageWidth) {
    // For example, a page 760 pixels wide or more shows the columns side by side, while 759 puts
    // the right column under the left one.
    _columns->setDirection(pageWidth >= twoColumnWidth ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

// Reads the state back from the layout's direction, so it always reflects the last fitWidth call.
bool SettingsColumns::twoColumns() const {
    return _columns->direction() == QBoxLayout::LeftToRight;
}
