#pragma once

#include <QWidget>
#include <initializer_list>

class QBoxLayout;

// The style sheet of the settings pages: their fields and save buttons.
QString settingsPageStyle();

// The content of a device settings page (for placeScrollingContent): two columns of boxes, side
// by side on pages at least twoColumnWidth wide and one below the other on narrower ones. The
// page passes its width on with fitWidth from its resize event (a scroll bar coming or going
// does not change it). The style covers the pages' fields and save buttons.
class SettingsColumns : public QWidget {
    Q_OBJECT
public:
    static constexpr int twoColumnWidth = 760;

    SettingsColumns(const char* objectName, std::initializer_list<QWidget*> left,
                    std::initializer_list<QWidget*> right, QWidget* parent = nullptr);

    void fitWidth(int pageWidth);
    bool twoColumns() const;

private:
    QBoxLayout* _columns;
};
