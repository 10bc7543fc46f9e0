#include "activate_window.h"

#include "single_instance.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace qiming {

QWidget* windowToActivate(QWidget* mainWindow)
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return mainWindow;
}

void activateProgramWindow(QWidget* mainWindow)
{
    // A modal window sits above the main window: both come forward, the modal one on top.
    for (QWidget* window : {mainWindow, windowToActivate(mainWindow)}) {
        if (!window)
            continue;
        if (window->isMinimized())
            window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        window->show();
        window->raise();
    }
    if (QWidget* target = windowToActivate(mainWindow))
        target->activateWindow();
}

void activateOnRequest(SingleInstance& instance, QWidget* mainWindow)
{
    QObject::connect(&instance, &SingleInstance::activationRequested, mainWindow,
                     [window = QPointer<QWidget>(mainWindow)] { activateProgramWindow(window); });
}

} // namespace qiming
