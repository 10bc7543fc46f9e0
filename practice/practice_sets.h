#pragma once
// The question sets a chapter can be practised with, as the SELECT texts the practice
// window opens.

#include <QString>
#include <QVariantList>

namespace qiming {

class Database;
class Dataset;

enum class PracticeSet {
    New = 1,         // "练习新题": never answered, not discarded
    Wrong = 2,       // "错题重做": negative wrong balance, not discarded
    Review = 3,      // "习题重温": answered before, discarded ones included
    NewByChapter = 4 // the grid's double-click: the new set without the id sort key
};

// Only sections and chapters (codes longer than 2 characters) can be practised.
bool isPractisableChapter(const QString& code);

// A text as an SQL string literal: single quotes, inner quotes doubled.
QString sqlQuote(const QString& text);

// The SELECT text of a set for the chapter `code` and everything below it.
QString practiceSetSql(PracticeSet set, const QString& code);

// Opens `questions` on a set, `params` bound to the placeholders of `sql`: every question of
// the bank first loses the answer of the previous practice window. Returns false when the set
// is empty.
bool loadPracticeSet(Database& db, Dataset& questions, const QString& sql, const QVariantList& params = {});

} // namespace qiming
