#pragma once
// Recording one answer, the same for the practice and the exam windows: the facts of the
// answer (from the question row, the answer and today), the wrong balance, counting it in
// the day log, the chapter tree and the linked articles, and writing the question row — all
// in one transaction. When any write fails the transaction rolls back and the row sets are
// put back as they were, so every question keeps its place and the next answer goes to the
// question on screen.

#include "answer_model.h"
#include "store/progress_journal.h"

#include <QString>
#include <QStringList>

namespace qiming {

class Database;
class Dataset;
class TDM1;

// What one answer means for the counters.
struct AnswerFacts {
    bool firstToday = true;    // the question has no answer recorded today yet
    bool wrong = false;        // this answer differs from the key
    bool previousWrong = true; // the last recorded answer differs from the key (none counts as wrong)
    bool firstAnswer = true;   // the question was never answered
};

// lastDate may carry a time after the date.
AnswerFacts answerFacts(const QString& answer, const QString& key, const QString& lastAnswer,
                        const QString& lastDate, const QString& today);

// The wrong balance after an answer: a first answer starts at 0 when right and -3 when
// wrong; a later wrong answer takes 1 off (no lower bound), a later right one adds 1 while
// the balance is below 0.
qint64 wrongBalanceAfter(qint64 balance, const AnswerFacts& facts);

// Article, law and group ids of a question's linked articles: the slots k3..k12 of the current
// row up to the first empty one. Duplicates are kept.
struct LinkedArticles {
    QStringList articles, laws, groups;
};
LinkedArticles linkedArticles(const Dataset& questions);
// The same from the values of the slots k3..k12, in order.
LinkedArticles linkedArticles(const QStringList& slotIds);

// Counts one answer: the day log, the chapter and its ancestors, the linked articles.
void countAnswer(TDM1& dm, const AnswerFacts& facts, const QString& chapter, const LinkedArticles& links);

// Outcome of recording one answer.
struct RecordResult {
    bool emptyAnswer = false; // nothing chosen: the window's answer was cleared
    bool counted = false;     // a new answer: counters were bumped
    QuestionMark mark = QuestionMark::Unanswered;
};

// How an answer is scheduled for review.
struct ScheduleOptions {
    bool answerSeen = false; // the answer panel had shown the key before this answer
    bool schedule = true;    // false only to measure what scheduling costs
};

// Records `answer` for the practice question at `record` (1-based in the filtered set): moves
// the set there, counts a new answer, schedules the question's next review and updates
// e1..e4 and e2_1 of the row, in one transaction. An answer equal to the one already given in
// this window is stored again without counting. An empty answer only clears e2_1.
// Throws DbError after putting the row sets back as they were.
RecordResult recordAnswer(TDM1& dm, Dataset& questions, int record, const QString& answer,
                          const ScheduleOptions& options = {});

// Schedules the next review of a counted answer (inside the answer's transaction).
void scheduleReview(TDM1& dm, const QString& id, const AnswerFacts& facts, const ScheduleOptions& options);

// What the progress journal is told of a counted answer.
ProgressJournal::Answer journalAnswer(const QString& id, const QString& answer, const QString& window,
                                      const AnswerFacts& facts, bool movedHistory);

// Discards a question from new practice sets and papers (f1 = 1, its last answer "zero", so it
// never comes back as a new question), or undoes that (f1 = 0; "zero" stays).
// `journal`, when given, is told of it in the same transaction.
void discardInBank(Database& db, const QString& id, bool discard, ProgressJournal* journal = nullptr);
// The same on the current row of a row set of tab_answ, kept in step with the bank.
void discardQuestion(Database& db, Dataset& questions, bool discard, ProgressJournal* journal = nullptr);

} // namespace qiming
