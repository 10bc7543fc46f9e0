#pragma once
// One file to import, by its suffix: .txt, .csv, .tsv, .docx, .odt, .xlsx, .ods.

#include "import/imported_question.h"

namespace qiming
{

constexpr qint64 importFileLimit = 100ll << 20; // bytes on disk

QStringList importSuffixes();

// The questions and problems of the file, or an error for the candidate and nothing else.
ImportResult readImportFile(const QString& path);

} // namespace qiming
