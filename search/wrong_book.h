#pragma once
// The wrong-question book: the questions of the wrong set (those the redo set takes), grouped
// by chapter, each with its stem and options, the candidate's last answer, the right answer,
// the explanation, the titles of its articles and the candidate's note, as a document written
// to an OpenDocument text or a PDF file.

#include <QString>

class QTextDocument;

namespace qiming {

class Database;

struct WrongBookScope {
    QString subject; // code of a top-level node of the chapter tree; empty for all
    QString chapter; // a chapter code inside it; empty for the whole subject
    QString code() const { return chapter.isEmpty() ? subject : chapter; }
};

// How many questions the book of this scope holds. Throws DbError.
int wrongQuestionCount(const Database& db, const WrongBookScope& scope);

// Fills `doc` with the book (title, then chapter by chapter); returns the number of questions.
// Stored rich text keeps its formatting and pictures. Throws DbError.
int buildWrongBook(const Database& db, const WrongBookScope& scope, const QString& title, QTextDocument& doc);

enum class BookFormat { Odt, Pdf };

// The folder the books are saved in: 启明学堂 in the user's documents folder.
QString wrongBookFolder();

// Writes the document to a new file `baseName`.odt/.pdf in `folder`, adding " (2)", " (3)" …
// to the name when a file of that name exists, so nothing is ever overwritten. Returns the
// path written, or an empty string with `error` set (in plain words) when it could not be.
QString saveWrongBook(const QTextDocument& doc, BookFormat format, const QString& folder, const QString& baseName,
                      QString* error = nullptr);

} // namespace qiming
