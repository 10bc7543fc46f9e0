#pragma once
// A question's review state and how one answer moves it: a pure function of the state, the
// rating and the day, so the schedule can be replayed from a list of answers anywhere (another
// computer folding its answers in replays them in order through stateAfterAnswer).

#include "fsrs.h"

#include <QDate>
#include <QString>

namespace qiming {

struct ReviewState {
    double stability = 0;  // days until recall falls to 90 %
    double difficulty = 0; // 1..10
    QDate lastReview;      // the day of the last answer
    QDate due;             // the day the question is to be reviewed
    int reps = 0;          // answers counted
    int lapses = 0;        // answers rated Again after the first

    bool isNew() const { return reps == 0; }
    bool operator==(const ReviewState& o) const
    {
        return stability == o.stability && difficulty == o.difficulty && lastReview == o.lastReview && due == o.due &&
               reps == o.reps && lapses == o.lapses;
    }
};

// How an answer is rated: a wrong answer (a self-assessed "不会" included) is Again; a right
// one is Good, or Hard when it was given after the answer panel had shown the key.
fsrs::Rating ratingFor(bool right, bool answerSeen);

// The state after answering on `day`. A new question starts from the first-answer values;
// otherwise the days since the last answer (0 for a second answer the same day, never
// negative) give the chance of recall that the rating updates stability and difficulty from.
// The next review is `day` plus the interval of the new stability.
ReviewState stateAfterAnswer(const ReviewState& state, fsrs::Rating rating, const QDate& day,
                             const fsrs::Parameters& parameters = {});

// What the bank's history of a question says, for questions answered before reviews were
// scheduled: e1 the day of the last answer, e3 the number of answers, e4 the wrong balance
// (below 0 while the question is among the wrong ones), lastRight whether the last answer
// (e2) equals the key. A few answers (at most 3 of the e3) are replayed, each on the day the
// one before scheduled it, ending on e1 (or on `fallbackDay` when e1 is no date):
//   never wrong:           Good, Good, Good
//   wrong, now recovering: Again, then Good (a single answer: Hard)
//   last answer wrong:     Good, Good, then Again
ReviewState stateFromHistory(const QString& e1, qint64 e3, qint64 e4, bool lastRight, const QDate& fallbackDay,
                             const fsrs::Parameters& parameters = {});

} // namespace qiming
