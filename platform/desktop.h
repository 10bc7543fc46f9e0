#pragma once
// Desktop services: documents in the default viewer, and "show the desktop".
// (Library qiming_platform_widgets.)

#include <QString>

namespace qiming {

// Opens a document (HTML page, help book) in the desktop's default viewer. Whatever the
// desktop does with a missing file is all the user sees; nothing is reported here.
void openDocument(const QString& path);

// Minimises every visible top-level window of the program, uncovering the desktop.
void showDesktop();

} // namespace qiming
