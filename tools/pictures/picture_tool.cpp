// Draws the program's pictures and writes them as PNG files into a folder:
//   vexo_picture_tool OUTPUT_FOLDER
// The results are committed under images/; run the tool again after changing a drawing.
#include "picture_kit.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>
#include <functional>
#include <utility>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vexo_picture_tool OUTPUT_FOLDER\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication application(argc, argv); // fonts for the word marks
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const std::pair<const char*, std::function<QImage()>> pictureTable[] = {
        {"header.png", pictures::header},          {"footer.png", pictures::footer},
        {"head_logo.png", pictures::headLogo},     {"logo.png", pictures::logo},
        {"low_battery.png", pictures::lowBattery}, {"receiver.png", pictures::receiver},
        {"repeater.png", pictures::repeater},      {"pager2.png", pictures::pager2},
        {"pager3.png", pictures::pager3},          {"app_icon.png", pictures::appIcon},
    };
    for (const auto& [name, draw] : pictureTable) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        if (!draw().save(path, "PNG")) {
            std::fprintf(stderr, "vexo_picture_tool: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
