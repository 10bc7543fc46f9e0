#include "review_fold.h"

#include "review/review_state.h"
#include "review/review_store.h"
#include "store/database.h"

#include <QDataStream>
#include <QIODevice>

namespace qiming::sync {

namespace {

QByteArray encode(const ReviewState& s)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << s.stability << s.difficulty << s.lastReview << s.due << s.reps << s.lapses;
    return bytes;
}

ReviewState decode(const QByteArray& bytes)
{
    ReviewState s;
    QDataStream in(bytes);
    in >> s.stability >> s.difficulty >> s.lastReview >> s.due >> s.reps >> s.lapses;
    return s;
}

} // namespace

ReviewSchedule memorySchedule(const QDate& fallbackDay)
{
    ReviewSchedule schedule;
    schedule.start = [fallbackDay](const QuestionState& base, const QString& key) {
        if (base.e3 <= 0)
            return encode(ReviewState{});
        const bool lastRight = !base.e2.isNull() && base.e2.toString() == key;
        return encode(stateFromHistory(base.e1.toString(), base.e3, base.e4, lastRight, fallbackDay));
    };
    schedule.step = [](const QByteArray& state, int rating, const QDate& day) {
        return encode(stateAfterAnswer(decode(state), static_cast<fsrs::Rating>(rating), day));
    };
    schedule.store = [](Database& db, const QString& question, const QByteArray& state) {
        const ReviewState folded = decode(state);
        // A question whose events were all discards has nothing to schedule; a bank without
        // the review table gets it when the program next starts.
        if (!folded.isNew() && db.hasTable(QStringLiteral("tab_fx")))
            saveReviewState(db, question, folded);
    };
    return schedule;
}

} // namespace qiming::sync
