// The start-up benchmark's baseline: an empty full-screen Qt Widgets window, built in the same
// tree with the same options, reporting its first frame with the program's own probe.

#include "ui/first_frame.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("empty"));
    qiming::reportFirstFrame(&window);
    window.showFullScreen();
    window.activateWindow(); // as the program does
    return app.exec();
}
