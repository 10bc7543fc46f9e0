#pragma once
// `qiming import FILE… [--subject NAME] [--dry-run] [--json]`: reads the files without a display,
// prints what was found and its problems, and imports only without --dry-run.

#include <QStringList>
#include <QTextStream>

namespace qiming
{

// True when the command line asks for the import command (its first argument is "import").
bool isImportCommand(int argc, char** argv);

// `arguments` as from the command line, program name first. Returns the exit code.
int runImportCommand(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace qiming
