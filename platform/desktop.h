#pragma once
// Desktop services: pages and files shown to the user, and "show the desktop".
// (Library qiming_platform_widgets.)

#include <QString>

#include <functional>

namespace qiming {

// Shows a page of the program (regulations, contact page, help book): in the viewer the
// application installs, or, while none is installed, in the desktop's default viewer.
void openDocument(const QString& path);

// Opens a file or folder with the desktop's application for it. False only when the desktop
// could not be asked at all (no launcher): once it starts one, failure cannot be seen here.
bool openWithDesktop(const QString& path);

// The hooks: the program's page viewer, and what stands for the desktop (tests). Each setter
// returns the one it replaces.
using PathHandler = std::function<bool(const QString& path)>;
PathHandler setPageViewer(PathHandler viewer);
PathHandler setDesktopOpener(PathHandler opener);

// Minimises every visible top-level window of the program, uncovering the desktop.
void showDesktop();

} // namespace qiming
