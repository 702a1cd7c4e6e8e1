#pragma once

#include <QWidget>
#include <functional>

// A page behind one tab of the main window. A page holds no data of its own: it shows module
// state and writes it back when the user acts; refresh() re-reads that state and the language
// texts. Pages call the redraw callback after they changed shared data.
class TabPage : public QWidget {
    Q_OBJECT
public:
    using RedrawCallback = std::function<void()>;

    explicit TabPage(RedrawCallback redraw, QWidget* parent = nullptr);

    virtual void refresh() {}

protected:
    // Asks the window for one refresh of everything (coalesced).
    void requestRedraw() const;

private:
    RedrawCallback _redraw;
};
