// The daily target to the exam date: new questions spread over the days before the reserve,
// plus the reviews due; fixed for the day once computed.

#include "test_bank.h"
#include "tests/exam/exam_fixture.h"

#include "answering/answer_recording.h"
#include "plan/daily_target.h"
#include "practice/practice_sets.h"
#include "review/review_store.h"

#include <gtest/gtest.h>

using namespace qiming;
using namespace qiming::testing;

TEST(DailyTarget, NewQuestionsSpreadOverTheDaysBeforeTheReserve)
{
    const struct {
        int newLeft;
        qint64 daysLeft;
        int reserve;
        int perDay;
    } cases[] = {
        {860, 100, 14, 10}, // 86 study days: exactly 10 a day
        {861, 100, 14, 11}, // rounded up, so nothing is left for the reserve
        {5, 100, 14, 1},
        {0, 100, 14, 0},
        {100, 14, 14, 0},   // the reserve has begun
        {100, 15, 14, 100}, // one study day left: all of them today
        {100, -3, 14, 0},   // the exam is over
        {100, 10, 0, 10},
    };
    for (const auto& c : cases)
        EXPECT_EQ(newPerDay(c.newLeft, c.daysLeft, c.reserve), c.perDay) << c.newLeft << "/" << c.daysLeft;

    // 25 new questions, 18 days to the exam, 14 reserved: 4 study days of 7, 7, 7 and 4; the
    // reviews are capped at 10 a day.
    const QDate today(2026, 3, 7);
    const QVector<DayPlan> days = planForecast(today, 25, 18, 14, {12, 3, 0, 5, 8, 1}, 10);
    ASSERT_EQ(days.size(), 6);
    const int expectedNew[] = {7, 7, 7, 4, 0, 0};
    const int expectedReviews[] = {10, 3, 0, 5, 8, 1};
    for (int k = 0; k < days.size(); ++k) {
        EXPECT_EQ(days[k].day, today.addDays(k));
        EXPECT_EQ(days[k].newQuestions, expectedNew[k]) << k;
        EXPECT_EQ(days[k].reviews, expectedReviews[k]) << k;
    }
    EXPECT_EQ(todayProgressText(35, 80), "今日 35/80");
}

TEST(DailyTarget, CountsNewQuestionsOfTheChosenSubjects)
{
    // Subject 1 (chapters 03): 3 single, 1 multiple, 1 of type 31 and 1 discarded; subject 2
    // (chapters 02): one.
    TestBank bank(examBankSql(3, 1));
    bank.db().exec("update tab_answ set E2='A' where A1='030101000001'");
    EXPECT_EQ(newQuestionsLeft(bank.db(), {1}), 4); // 5 not discarded, one answered
    EXPECT_EQ(newQuestionsLeft(bank.db(), {2}), 1);
    EXPECT_EQ(newQuestionsLeft(bank.db(), {1, 2}), 5);
    EXPECT_EQ(newQuestionsLeft(bank.db(), {}), 0);
}

TEST(DailyTarget, FixedForTheDayOnceComputed)
{
    TestBank bank(examBankSql(20, 0)); // today 2026-03-07
    bank.db().exec("update tab_plan set ExamDate='2026-03-25'"); // 18 days: 4 study days before the reserve
    ensureReviewTables(bank.db(), bank.dm().today());
    saveReviewSettings(bank.db(), 100, 14, {1});
    // 21 new in subject 1 (20 singles and the type 31, not the discarded one) over 4 days: 6 a day.
    DayPlan target = todayTarget(bank.dm());
    EXPECT_EQ(target.newQuestions, 6);
    EXPECT_EQ(target.reviews, 0);

    // Answering new questions does not shrink today's target; the answers are done today.
    Dataset& q = bank.dm().Cn1Query_tm;
    ASSERT_TRUE(loadPracticeSet(bank.db(), q, practiceSetSql(PracticeSet::New, "0301")));
    for (int r = 1; r <= 3; ++r)
        recordAnswer(bank.dm(), q, r, r == 1 ? "A" : "B");
    EXPECT_EQ(todayTarget(bank.dm()).total(), 6);
    EXPECT_EQ(doneToday(bank.dm()), 3);

    // The next day: 18 new left over 3 study days, and the wrong answer is due for review.
    bank.setToday(QDate(2026, 3, 8));
    target = todayTarget(bank.dm());
    EXPECT_EQ(target.newQuestions, 6);
    EXPECT_EQ(target.reviews, 1);
    EXPECT_EQ(doneToday(bank.dm()), 0);
    EXPECT_EQ(storedTargets(bank.db()), (QHash<QString, int>{{"2026-03-07", 6}, {"2026-03-08", 7}}));

    // A changed plan computes the day afresh.
    saveReviewSettings(bank.db(), 100, 0, {1});
    EXPECT_EQ(todayTarget(bank.dm()).total(), 7);
    EXPECT_EQ(refreshTodayTarget(bank.dm()).newQuestions, 2); // 18 over 17 days
    EXPECT_EQ(todayTarget(bank.dm()).total(), 3);

    // Without an exam date only the reviews.
    bank.db().exec("update tab_plan set ExamDate=''");
    EXPECT_EQ(refreshTodayTarget(bank.dm()).total(), 1);
}
