// Shows the main menu full-screen, for looking at it on a real or virtual screen.
// Usage: menu_preview <menu.json> [page] [days to exam] [focused button]
// Commands are printed instead of run; "quit" ends the preview.

#include "ui/menu_view.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: menu_preview <menu.json> [page] [days] [button]\n");
        return 2;
    }
    qiming::MenuView view;
    if (!view.load(args[1])) {
        std::fprintf(stderr, "cannot load %s\n", qPrintable(args[1]));
        return 1;
    }
    view.setDaysToExam(args.value(3, QStringLiteral("86")).toInt());
    QObject::connect(&view, &qiming::MenuView::command, [&](const QString& name) {
        std::printf("command %s\n", qPrintable(name));
        std::fflush(stdout);
        if (name == QLatin1String("quit"))
            app.quit();
    });
    view.setGeometry(app.primaryScreen()->geometry());
    view.showFullScreen();
    const int page = args.value(2, QStringLiteral("0")).toInt();
    const int button = args.value(4, QStringLiteral("-1")).toInt();
    QTimer::singleShot(50, &view, [&view, page, button] {
        view.setCurrentPage(page);
        // Walk the keyboard focus into the panel, as a user would with the arrow keys.
        for (int i = 0; i <= button; ++i) {
            QKeyEvent press(QEvent::KeyPress, i == 0 ? Qt::Key_Right : Qt::Key_Tab, Qt::NoModifier);
            QApplication::sendEvent(&view, &press);
        }
    });
    return app.exec();
}
