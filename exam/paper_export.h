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

// Writes bytes as a new file at path, checking every write and that they reached the disk.
// Nothing already there is replaced or followed: a file or a link in the way (even a link that
// leads nowhere) makes it fail. A failed write removes what it wrote. False with the reason, in
// words for the candidate, in *error.
bool writeNewFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Writes the document as OpenDocument text into a new file (as writeNewFile does); false with
// the reason in *error when it cannot.
bool writeOpenDocument(const QTextDocument& doc, const QString& path, QString* error = nullptr);

} // namespace qiming
