/*
 * Sets up an untitled top-level window 1300 by 800 pixels in size.
 */
#include "ui/my_home_page.h"

MyHomePage::MyHomePage(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QString());
    resize(1300, 800);
}
