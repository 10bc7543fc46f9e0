#pragma once
// Word processor and spreadsheet files: .docx and .odt as text lines (paragraphs, and table rows
// as tab-separated lines) plus their table rows; .xlsx and .ods as the rows of their first sheet.
// The zip container is read through QuaZip and its XML with QXmlStreamReader; both are checked
// before anything large is read.

#include "import/table_rows.h"

#include <QString>
#include <QStringList>

namespace qiming
{

struct DocumentContent {
    QStringList lines;   // paragraphs in order; a table row is one line of tab-separated cells
    TableRows tableRows; // every table row, for documents that hold their questions in a table
    TableRows sheetRows; // the first sheet of a spreadsheet
    QString error;       // a message for the candidate when the file cannot be read
};

// `suffix` is "docx", "odt", "xlsx" or "ods".
DocumentContent readOfficeDocument(const QString& path, const QString& suffix);

// Limits that keep a hostile or broken file from exhausting memory.
struct ZipLimits {
    qint64 entryBytes = 64ll << 20;  // one part uncompressed
    qint64 totalBytes = 256ll << 20; // all parts uncompressed
    int ratio = 200;                 // uncompressed : compressed of a part bigger than 1 MiB
    int entries = 10000;
    int rows = 100000; // non-empty rows of a sheet
};
DocumentContent readOfficeDocument(const QString& path, const QString& suffix, const ZipLimits& limits);

} // namespace qiming
