#pragma once
// The receiving side of the single-instance request: bring the program's window forward.

class QWidget;

namespace qiming {

class SingleInstance;

// The window a second copy brings forward: the open modal window, else the main window.
QWidget* windowToActivate(QWidget* mainWindow);
// Restores that window when minimised, raises it and gives it the focus.
void activateProgramWindow(QWidget* mainWindow);
// Answers every request of a later copy with activateProgramWindow(mainWindow).
void activateOnRequest(SingleInstance& instance, QWidget* mainWindow);

} // namespace qiming
