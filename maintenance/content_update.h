#pragma once
// Bringing a newer shipped bank's content into the candidate's bank without losing progress:
// new chapters, questions, texts, articles and catalogue entries are added; changed texts and
// keys replace the old ones; everything the candidate wrote (answers, counters, notes, voids,
// edit marks, their own questions, plan, log, papers) stays.

#include <QString>

namespace qiming {

class Database;

struct ContentOffer {
    bool offered = false;   // the shipped bank is newer than the user's
    QString shippedVersion; // to remember a declined offer by
};

// Whether the shipped bank at shippedPath has newer content than db (a bank of the same
// product). Never throws: an unreadable shipped bank offers nothing.
ContentOffer checkContentUpdate(const Database& db, const QString& shippedPath);

struct ContentUpdateResult {
    int chapters = 0;  // chapters added
    int added = 0;     // questions added
    int changed = 0;   // existing questions whose content was replaced
    int rejudged = 0;  // answered questions whose key changed and that were judged again
    int articles = 0;  // articles and catalogue entries added
};

// Applies the shipped bank's content to db in one transaction; throws DbError and leaves db as
// it was when anything fails. A question the candidate has edited keeps their text and key.
ContentUpdateResult applyContentUpdate(Database& db, const QString& shippedPath);

// Raises the question counts (C3 of a chapter and each chapter above it; q of each article, law
// entry and group a question links to, once per question) by the questions listed in
// temp.added_questions (A1), which are in the bank now and were not counted before.
void countAddedQuestions(Database& db);

} // namespace qiming
