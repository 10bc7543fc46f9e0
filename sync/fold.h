#pragma once
// A question's progress as the fold of its events. Starting from the state the question had
// before its first event (sync_base), every answer and discard of every computer is applied in
// the order of (ord, device, seq): the same events give the same state, whatever order their
// journals arrived in. Each answer is counted (day log, chapter tree, articles) with the facts
// it has at its place in that order; when an earlier answer arrives later, the answers after it
// are counted again with their new facts, so the counters also end the same everywhere.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <functional>

namespace qiming {
class Database;
class TDM1;
struct AnswerFacts;
}

namespace qiming::sync {

// The part of a question row the fold owns.
struct QuestionState {
    QVariant e1, e2; // text or NULL
    qint64 e3 = 0, e4 = 0, f1 = 0;
};

// How the review schedule joins the fold: one more step per answer. Each member may be left
// empty; with `step` empty the schedule is not folded at all.
struct ReviewSchedule {
    // Ratings the step receives.
    enum Rating { Again = 1, Hard = 2, Good = 3 };
    // The schedule a question starts from, derived from its base history and its key.
    std::function<QByteArray(const QuestionState& base, const QString& key)> start;
    // (state, rating, day) -> state, for one answer in fold order. The day is the one the answer
    // was recorded on, as its computer counted it, so every computer steps alike whatever its
    // time zone.
    std::function<QByteArray(const QByteArray& state, int rating, const QDate& day)> step;
    // Stores the folded schedule of a question in the review table.
    std::function<void(Database& db, const QString& question, const QByteArray& state)> store;
};

// The facts as stored in sync_event.counted, and back.
int encodeFacts(const AnswerFacts& facts);
AnswerFacts decodeFacts(int code);

// Folds a question's answers and discards onto its base, corrects the counters of every answer
// whose facts changed, and writes e1..e4 and f1 when they differ. Runs inside the caller's
// transaction. A question without a base keeps its current state as base first.
void refoldQuestion(TDM1& dm, const QString& question, const ReviewSchedule* review = nullptr);

// The note of a question from its note events: the latest edit wins; edits made on two computers
// without seeing each other are all kept, the latest first and each older one below a mark.
void refoldNote(Database& db, const QString& question);
// The mark above an older note kept beside a newer one.
QString olderNoteMark(const QString& day);
// The parents a new note edit on this computer names: every note it replaces.
QStringList noteHeads(Database& db, const QString& question);

// Writes the latest plan event's values to tab_plan.
void applyLatestPlan(Database& db);

} // namespace qiming::sync
