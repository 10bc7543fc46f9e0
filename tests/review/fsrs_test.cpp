// The memory model against values worked out by hand from the published formulas and default
// weights (w0 = 0.4872, w1 = 1.4003, w2 = 3.7145, w4 = 5.1618, w5 = 1.2298, w6 = 0.8975,
// w7 = 0.031, w8 = 1.6474, w9 = 0.1367, w10 = 1.0461, w11 = 2.1072, w12 = 0.0793,
// w13 = 0.3246, w14 = 1.587, w15 = 0.2272, w16 = 2.8755), and a question's schedule over days.

#include "review/fsrs.h"
#include "review/review_state.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qiming;
using namespace qiming::fsrs;

namespace {
const Parameters p;
constexpr double kTol = 1e-5;
} // namespace

TEST(Fsrs, RetrievabilityFollowsThePowerCurve)
{
    struct Case {
        double t, s, expected;
        const char* worked;
    } cases[] = {
        {0, 5, 1.0, "(1 + 0)^-0.5 = 1: just answered"},
        {10, 10, 0.9, "(1 + 19/81)^-0.5 = (100/81)^-0.5 = 9/10: at t = S recall is 90 %"},
        {1, 0.4872, 0.8215895, "(1 + 0.2345679 / 0.4872)^-0.5 = 1.4814612^-0.5"},
        {30, 10, 0.7661309, "(1 + 3 * 0.2345679)^-0.5 = 1.7037037^-0.5"},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(retrievability(c.t, c.s), c.expected, kTol) << c.worked;
}

TEST(Fsrs, FirstAnswerSetsStabilityAndDifficultyByRating)
{
    // S0(G) = w[G-1]; D0(G) = w4 - (G - 3) * w5.
    EXPECT_DOUBLE_EQ(initialStability(p, Rating::Again), 0.4872);
    EXPECT_DOUBLE_EQ(initialStability(p, Rating::Hard), 1.4003);
    EXPECT_DOUBLE_EQ(initialStability(p, Rating::Good), 3.7145);
    EXPECT_NEAR(initialDifficulty(p, Rating::Again), 7.6214, kTol); // 5.1618 + 2 * 1.2298
    EXPECT_NEAR(initialDifficulty(p, Rating::Hard), 6.3916, kTol);  // 5.1618 + 1.2298
    EXPECT_NEAR(initialDifficulty(p, Rating::Good), 5.1618, kTol);  // 5.1618
    EXPECT_NEAR(initialDifficulty(p, Rating::Easy), 3.9320, kTol);  // 5.1618 - 1.2298
}

TEST(Fsrs, DifficultyStepsAndRevertsTowardsTheMean)
{
    struct Case {
        double d;
        Rating g;
        double expected;
        const char* worked;
    } cases[] = {
        {5, Rating::Hard, 5.8746933, "0.031 * 5.1618 + 0.969 * (5 + 0.8975) = 0.1600158 + 5.7146775"},
        {5, Rating::Again, 6.7443708, "0.031 * 5.1618 + 0.969 * (5 + 2 * 0.8975) = 0.1600158 + 6.584355"},
        {7.6214, Rating::Good, 7.5451524, "0.031 * 5.1618 + 0.969 * 7.6214: Good only reverts"},
        {10, Rating::Again, 10, "0.1600158 + 0.969 * 11.795 = 11.59 is held at 10"},
        {1, Rating::Easy, 1, "0.1600158 + 0.969 * 0.1025 = 0.259 is held at 1"},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(nextDifficulty(p, c.d, c.g), c.expected, kTol) << c.worked;
}

TEST(Fsrs, StabilityAfterRecallAndAfterForgetting)
{
    // D = 5, S = 10, answered on the day it fell due: R = 0.9, so e^(w10 * 0.1) - 1 = 0.1103958;
    // e^w8 = 5.1934348, (11 - 5) = 6, S^-w9 = 10^-0.1367 = 0.7301737.
    // Good: 10 * (1 + 5.1934348 * 6 * 0.7301737 * 0.1103958) = 10 * (1 + 2.5116289)
    EXPECT_NEAR(stabilityAfterRecall(p, 5, 10, 0.9, Rating::Good), 35.083894, 1e-4);
    // Hard: the growth times w15: 10 * (1 + 2.5116289 * 0.2272)
    EXPECT_NEAR(stabilityAfterRecall(p, 5, 10, 0.9, Rating::Hard), 15.699061, 1e-4);
    // Easy: the growth times w16: 10 * (1 + 2.5116289 * 2.8755)
    EXPECT_NEAR(stabilityAfterRecall(p, 5, 10, 0.9, Rating::Easy), 82.128738, 1e-4);
    // A recall at R = 1 (answered again the same day) adds nothing: e^0 - 1 = 0.
    EXPECT_DOUBLE_EQ(stabilityAfterRecall(p, 5, 10, 1.0, Rating::Good), 10.0);

    // Forgetting: 2.1072 * 5^-0.0793 * (11^0.3246 - 1) * e^(1.587 * 0.1)
    //           = 2.1072 * 0.8800 * (2.1782 - 1) * 1.1720 = 2.560383
    EXPECT_NEAR(stabilityAfterForgetting(p, 5, 10, 0.9), 2.560383, 1e-4);
    // Never above the stability before: from S = 0.2 at R = 0.5 the formula gives
    // 2.1072 * 0.8800 * (1.2^0.3246 - 1) * e^(1.587 * 0.5) = 1.8544 * 0.06097 * 2.2112 = 0.250,
    // and the lapse keeps 0.2.
    EXPECT_DOUBLE_EQ(stabilityAfterForgetting(p, 5, 0.2, 0.5), 0.2);
}

TEST(Fsrs, IntervalForTheDesiredRetention)
{
    // S / (19/81) * (0.9^-2 - 1) = S / (19/81) * (19/81) = S, rounded, at least one day.
    EXPECT_EQ(intervalDays(p, 3.7145), 4);
    EXPECT_EQ(intervalDays(p, 13.8206), 14);
    EXPECT_EQ(intervalDays(p, 0.4872), 1);
    EXPECT_EQ(intervalDays(p, 1e9), 36500);
    Parameters lower = p;
    lower.desiredRetention = 0.8;
    // 10 / (19/81) * (0.8^-2 - 1) = 42.631579 * 0.5625 = 23.98
    EXPECT_EQ(intervalDays(lower, 10), 24);
}

TEST(ReviewSchedule, WrongRightRightOverThreeDays)
{
    const QDate day1(2026, 3, 2);
    // Day 1, wrong: S = w0 = 0.4872, D = 7.6214; the interval rounds up to one day.
    const ReviewState s1 = stateAfterAnswer({}, ratingFor(false, false), day1);
    EXPECT_NEAR(s1.stability, 0.4872, kTol);
    EXPECT_NEAR(s1.difficulty, 7.6214, kTol);
    EXPECT_EQ(s1.due, day1.addDays(1));

    // Day 2, right: R(1, 0.4872) = 0.8215895;
    // S = 0.4872 * (1 + 5.1934348 * (11 - 7.6214) * 0.4872^-0.1367 * (e^(1.0461 * 0.1784105) - 1))
    //   = 0.4872 * (1 + 5.1934348 * 3.3786 * 1.1032888 * 0.2051837) = 2.4224737; interval 2 days.
    const ReviewState s2 = stateAfterAnswer(s1, ratingFor(true, false), day1.addDays(1));
    EXPECT_NEAR(s2.stability, 2.4224737, 1e-5);
    EXPECT_NEAR(s2.difficulty, 7.5451524, kTol);
    EXPECT_EQ(s2.due, day1.addDays(1 + 2));

    // Day 3, right again (a day early): R(1, 2.4224737) = 0.9548395;
    // S = 2.4224737 * (1 + 5.1934348 * 3.4548476 * 2.4224737^-0.1367 * (e^(1.0461 * 0.0451605) - 1))
    //   = 4.2856234; interval 4 days.
    const ReviewState s3 = stateAfterAnswer(s2, ratingFor(true, false), day1.addDays(2));
    EXPECT_NEAR(s3.stability, 4.2856234, 1e-5);
    EXPECT_NEAR(s3.difficulty, 7.4712685, kTol);
    EXPECT_EQ(s3.due, day1.addDays(2 + 4));
    EXPECT_EQ(s3.reps, 3);
    EXPECT_EQ(s3.lapses, 0); // the first answer of a new question is no lapse
}

TEST(ReviewSchedule, RatingsAndSameDayAnswers)
{
    EXPECT_EQ(ratingFor(false, false), Rating::Again);
    EXPECT_EQ(ratingFor(false, true), Rating::Again);
    EXPECT_EQ(ratingFor(true, false), Rating::Good);
    EXPECT_EQ(ratingFor(true, true), Rating::Hard);

    const QDate day(2026, 3, 2);
    const ReviewState good = stateAfterAnswer({}, Rating::Good, day);
    // Forgotten later the same day: R = 1, S = min(3.7145, 2.1072 * 5.1618^-0.0793 * (4.7145^0.3246 - 1))
    const ReviewState lapse = stateAfterAnswer(good, Rating::Again, day);
    EXPECT_NEAR(lapse.stability, 2.1072 * std::pow(5.1618, -0.0793) * (std::pow(4.7145, 0.3246) - 1), 1e-9);
    EXPECT_EQ(lapse.lapses, 1);
    EXPECT_EQ(lapse.due, day.addDays(1));
    // An answer dated before the last one (the clock set back) is taken as given that day.
    const ReviewState back = stateAfterAnswer(good, Rating::Good, day.addDays(-5));
    EXPECT_EQ(back.lastReview, day);
    EXPECT_DOUBLE_EQ(back.stability, good.stability);
}

TEST(ReviewSchedule, StateFromHistory)
{
    const QDate fallback(2026, 5, 1);
    // Never wrong, answered 5 times, last on 2026-03-01: Good, Good, Good replayed on schedule.
    ReviewState replay = stateAfterAnswer({}, Rating::Good, QDate(2000, 1, 1));
    replay = stateAfterAnswer(replay, Rating::Good, replay.due);
    replay = stateAfterAnswer(replay, Rating::Good, replay.due);
    const ReviewState known = stateFromHistory(QStringLiteral("2026-03-01 10:00:00"), 5, 0, true, fallback);
    EXPECT_DOUBLE_EQ(known.stability, replay.stability);
    EXPECT_EQ(known.lastReview, QDate(2026, 3, 1));
    EXPECT_EQ(known.due, QDate(2026, 3, 1).addDays(intervalDays(p, replay.stability)));
    EXPECT_EQ(known.reps, 5);

    // Last answer wrong: the memory has lapsed and the question is due the next day.
    const ReviewState lapsed = stateFromHistory(QStringLiteral("2026-03-01"), 2, -3, false, fallback);
    EXPECT_EQ(lapsed.due, QDate(2026, 3, 2));
    EXPECT_EQ(lapsed.lapses, 1);
    // Recovering from a wrong answer with a single answer on record: rated Hard.
    const ReviewState hard = stateFromHistory(QStringLiteral("2026-03-01"), 1, -2, true, fallback);
    EXPECT_DOUBLE_EQ(hard.stability, 1.4003);
    // No date on record: the day the table is made.
    EXPECT_EQ(stateFromHistory(QString(), 1, 0, true, fallback).lastReview, fallback);
    // Ordering holds: a sound history stays longer than a lapsed one.
    EXPECT_GT(known.due, lapsed.due);
}
