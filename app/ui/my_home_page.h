#pragma once

#include <QMainWindow>

// The program's single window.
class MyHomePage : public QMainWindow {
    Q_OBJECT
public:
    explicit MyHomePage(QWidget* parent = nullptr);
};
