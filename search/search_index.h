#pragma once
// The full-text index of the bank: the plain text of every question's stem (with its options
// and, for a part of a multi-part question, the shared stem) and explanation, and of every
// article, in SQLite FTS5 tables with the trigram tokenizer, so any fragment of three or more
// characters is found through the index. Notes are not indexed: they change with every edit
// and are searched where they are stored.
//
// The index is built on first use. Afterwards every write of question or article texts calls
// updateSearchIndex in its own transaction; nothing else writes the index.

#include <QString>
#include <QStringList>

#include <functional>

namespace qiming {

class Database;

// Whether the index tables exist (the index has been built).
bool hasSearchIndex(const Database& db);

// Called while the index is built with the questions done and their total.
using IndexProgress = std::function<void(int done, int total)>;

// Builds the index afresh in one transaction (replacing any earlier one). Throws DbError.
void buildSearchIndex(Database& db, const IndexProgress& progress = {});

// Brings the index up to date after the texts of these questions changed (added, edited or
// replaced); a question that no longer exists leaves the index. A part of a multi-part
// question brings its siblings along, as they share its stem. With `articles` set, the articles
// are indexed again as well. Does nothing before the index is built. Throws DbError; run it
// inside the transaction of the write so both stand or fall together.
void updateSearchIndex(Database& db, const QStringList& questionIds, bool articles = false);

// The plain text the index holds for a question's stem and explanation.
struct QuestionText {
    QString stem;
    QString explanation;
};
QuestionText indexedText(const Database& db, const QString& id);

} // namespace qiming
