#pragma once
// A stored paper as a document: the title, the questions grouped by type with their stems,
// a page break, then each question's answer, explanation and law articles.

#include <QString>

class QTextDocument;

namespace qiming {

class TDM1;

// "一、" … "五、" for 1..5, "--" for any other number.
QString ChineseOrdinal(int n);

// Builds the document of a paper table of the given subject. Throws DbError on a database failure.
void buildPaperDocument(TDM1& dm, int subject, const QString& table, const QString& title, QTextDocument& doc);

// Writes the document as OpenDocument text; false when the file cannot be written.
bool writeOpenDocument(const QTextDocument& doc, const QString& path);

} // namespace qiming
