#include "desktop.h"

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>
#include <QWidget>

#include <utility>

namespace qiming {

namespace {
PathHandler& pageViewer()
{
    static PathHandler viewer;
    return viewer;
}
PathHandler& desktopOpener()
{
    static PathHandler opener;
    return opener;
}
} // namespace

void openDocument(const QString& path)
{
    if (pageViewer())
        pageViewer()(path);
    else
        openWithDesktop(path);
}

bool openWithDesktop(const QString& path)
{
    if (desktopOpener())
        return desktopOpener()(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

PathHandler setPageViewer(PathHandler viewer)
{
    return std::exchange(pageViewer(), std::move(viewer));
}

PathHandler setDesktopOpener(PathHandler opener)
{
    return std::exchange(desktopOpener(), std::move(opener));
}

void showDesktop()
{
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (window->isVisible())
            window->showMinimized();
    }
}

} // namespace qiming
