#include "exam_fixture.h"

#include "exam/paper_generation.h"
#include "exam/scoring.h"
#include "store/schema.h"

#include <gtest/gtest.h>

using namespace qiming;
using namespace qiming::testing;

TEST(ExamClock, PausesDoNotCount)
{
    qint64 now = 0;
    ExamClock clock([&] { return now; });
    clock.reset();
    clock.start();
    now = 65'000;
    clock.stop();
    now = 500'000; // paused
    EXPECT_EQ(clock.text(), "0:01:05");
    clock.start();
    now = 500'000 + 3'600'000;
    EXPECT_EQ(clock.text(), "1:01:05");
    EXPECT_EQ(clock.elapsedSeconds(), 3665);

    EXPECT_FALSE(examTimeIsUp(7199, 7200));
    EXPECT_TRUE(examTimeIsUp(7200, 7200));
    EXPECT_TRUE(examTimeIsUp(7201, 7200)); // a skipped tick still ends the exam
}

TEST(Grading, ScoresExactAnswersAndRecordsThePaper)
{
    TestBank bank(examBankSql(0, 0));
    bank.db().exec(paperTableDdl("tab_exam1"));
    bank.db().exec("insert into tab_cj (A1, A3, A3_1) values ('tab_exam1', 't', 1)");
    bank.db().exec(R"(insert into tab_exam1 (A1, A2, A13, E2_1) values
        ('a', 'B', 11, 'B'), ('b', 'B', 11, 'C'), ('c', 'AC', 14, 'AC'), ('d', 'AC', 14, 'ACD'),
        ('e', 'AC', 14, ''), ('f', '', 11, ''), ('g', 'A', 99, 'A'), ('h', 'A', 11, NULL))");
    EXPECT_EQ(unansweredCount(bank.db(), "tab_exam1"), 3);
    // a: 1, c: 2, f: 1 (empty equals empty); wrong, extra letters, unknown types earn nothing.
    EXPECT_DOUBLE_EQ(paperScore(bank.db(), 1, "tab_exam1"), 4.0);

    const struct {
        int leastMark;
        bool below;
    } cases[] = {{4, false}, {5, true}, {0, false}};
    for (const auto& c : cases) {
        bank.db().exec("update tab_plan set LeastMark=?", {c.leastMark});
        const GradeResult r = gradePaper(bank.dm(), 1, "tab_exam1", "0:10:00");
        EXPECT_EQ(r.belowPass, c.below) << c.leastMark;
    }
    EXPECT_DOUBLE_EQ(bank.db().scalar("select A6 from tab_cj").toDouble(), 4.0);
    EXPECT_EQ(bank.db().scalar("select D2 from tab_cj").toString(), "0:10:00");
}

TEST(Grading, StudyTimeGoesToTodaysLog)
{
    TestBank bank(examBankSql(0, 0));
    bank.db().exec(paperTableDdl("tab_exam1"));
    bank.db().exec("insert into tab_rz (A1, A2, A3, B1, B2) values (?, 2, 1, 2, 1)", {bank.dm().todayText()});
    gradePaper(bank.dm(), 1, "tab_exam1", "1:02:03"); // no archive row: the score is simply not recorded
    EXPECT_EQ(bank.db().scalar("select D1 from tab_rz").toString(), "01:02:03");
}

TEST(Grading, PromptsAndScoreLine)
{
    EXPECT_EQ(submitQuestion(0), "恭喜你已经做完试卷，确定要交卷吗？");
    EXPECT_EQ(submitQuestion(7), "你还有7道题未做，确定要交卷吗？");
    EXPECT_EQ(scoreLine(86), "得分：86 分");
    EXPECT_EQ(scoreLine(86.5), "得分：86.5 分");
}
