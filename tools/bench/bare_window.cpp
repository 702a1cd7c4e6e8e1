// The yardstick of the start-up figure (scripts/bench): a bare Qt window that sets a title and
// a menu and does nothing else. Runs until it is closed or killed.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QMainWindow window;
    window.resize(1300, 800);
    window.menuBar()
        ->addMenu(QStringLiteral("File"))
        ->addAction(QStringLiteral("Exit"), &application, &QApplication::quit);
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.show();
    return application.exec();
}
