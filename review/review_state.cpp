#include "review_state.h"

#include <algorithm>
#include <vector>

namespace qiming {

using fsrs::Rating;

Rating ratingFor(bool right, bool answerSeen)
{
    if (!right)
        return Rating::Again;
    return answerSeen ? Rating::Hard : Rating::Good;
}

ReviewState stateAfterAnswer(const ReviewState& state, Rating rating, const QDate& day,
                             const fsrs::Parameters& p)
{
    ReviewState next = state;
    if (state.isNew() || state.stability <= 0) {
        next.stability = fsrs::initialStability(p, rating);
        next.difficulty = fsrs::initialDifficulty(p, rating);
    } else {
        const qint64 elapsed = state.lastReview.isValid() ? std::max<qint64>(0, state.lastReview.daysTo(day)) : 0;
        const double recall = fsrs::retrievability(double(elapsed), state.stability);
        next.stability = rating == Rating::Again
                             ? fsrs::stabilityAfterForgetting(p, state.difficulty, state.stability, recall)
                             : fsrs::stabilityAfterRecall(p, state.difficulty, state.stability, recall, rating);
        next.difficulty = fsrs::nextDifficulty(p, state.difficulty, rating);
        if (rating == Rating::Again)
            ++next.lapses;
    }
    ++next.reps;
    // An answer dated before the last one (a clock set back) counts as given on that day.
    next.lastReview = state.lastReview.isValid() && day < state.lastReview ? state.lastReview : day;
    next.due = next.lastReview.addDays(fsrs::intervalDays(p, next.stability));
    return next;
}

ReviewState stateFromHistory(const QString& e1, qint64 e3, qint64 e4, bool lastRight, const QDate& fallbackDay,
                             const fsrs::Parameters& p)
{
    const int replayed = int(std::clamp<qint64>(e3, 1, 3));
    std::vector<Rating> ratings;
    if (!lastRight) {
        ratings.assign(size_t(replayed - 1), Rating::Good);
        ratings.push_back(Rating::Again);
    } else if (e4 < 0) {
        if (replayed == 1) {
            ratings.push_back(Rating::Hard);
        } else {
            ratings.push_back(Rating::Again);
            ratings.insert(ratings.end(), size_t(replayed - 1), Rating::Good);
        }
    } else {
        ratings.assign(size_t(replayed), Rating::Good);
    }

    // Replayed from day 0, each answer on the day the one before made due; then moved so the
    // last one falls on the recorded day.
    ReviewState state;
    QDate day(2000, 1, 1);
    for (Rating r : ratings) {
        state = stateAfterAnswer(state, r, day, p);
        day = state.due;
    }
    QDate last = QDate::fromString(e1.left(10), Qt::ISODate);
    if (!last.isValid())
        last = fallbackDay;
    const qint64 shift = state.lastReview.daysTo(last);
    state.lastReview = last;
    state.due = state.due.addDays(shift);
    state.reps = int(std::max<qint64>(e3, qint64(ratings.size())));
    return state;
}

} // namespace qiming
