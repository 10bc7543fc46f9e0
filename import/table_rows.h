#pragma once
// Questions from tables, one row per question: .csv and .tsv files, and the rows that the
// spreadsheet and document readers give. Columns are found from the header row.

#include "import/imported_question.h"

#include <QStringList>
#include <QVector>

namespace qiming
{

using TableRows = QVector<QStringList>;

// Rows of comma- or tab-separated text with double-quoted fields ("" inside for a quote, line
// breaks allowed inside quotes).
TableRows parseDelimited(const QString& text, QChar separator);

// What each column holds, guessed from a header cell; -1 where no column was recognised.
struct TableColumns {
    int stem = -1, options = -1, key = -1, explanation = -1, type = -1, chapter = -1;
    QVector<int> optionColumns; // option A, B, … each in a column of its own
    bool usable() const { return stem >= 0; }
};
TableColumns guessColumns(const QStringList& header);

// The first row is the header; empty rows are skipped. The result has been through
// finishQuestions; without a recognisable stem column it carries an error instead.
ImportResult questionsFromRows(const TableRows& rows);

} // namespace qiming
