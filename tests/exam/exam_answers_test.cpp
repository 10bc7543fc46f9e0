#include "exam_fixture.h"

#include "exam/archive.h"
#include "answering/paper_answers.h"
#include "exam/exam_settings.h"
#include "exam/paper_generation.h"
#include "store/schema.h"

#include <gtest/gtest.h>

using namespace qiming;
using namespace qiming::testing;

TEST(BankRecord, EveryAnswerInAPaperIsAnAttemptAtTheQuestion)
{
    TestBank bank(examBankSql(1, 0));
    ASSERT_TRUE(openCandidates(bank.dm(), 1));
    const QString id = "030101000001"; // correct answer B
    // The balance E4: -3 for a first wrong answer, one step up per right answer up to 0,
    // one step down per wrong one.
    const struct {
        const char* answer;
        int e4;
    } steps[] = {{"A", -3}, {"B", -2}, {"B", -1}, {"B", 0}, {"B", 0}, {"C", -1}};
    int attempts = 0;
    for (const auto& s : steps) {
        UpdateBankRecord(bank.dm(), id, s.answer);
        ++attempts;
        EXPECT_EQ(bank.db().scalar("select E4 from tab_answ where A1=?", {id}).toInt(), s.e4) << s.answer;
    }
    EXPECT_EQ(bank.db().scalar("select E3 from tab_answ where A1=?", {id}).toInt(), attempts);
    EXPECT_EQ(bank.db().scalar("select E2 || E2_1 || E1 from tab_answ where A1=?", {id}).toString(), "CC2026-03-07");

    // A first right answer starts at 0; a question the query does not hold is left alone.
    TestBank fresh(examBankSql(1, 0));
    ASSERT_TRUE(openCandidates(fresh.dm(), 1));
    UpdateBankRecord(fresh.dm(), id, "B");
    UpdateBankRecord(fresh.dm(), "030101900001", "B"); // discarded: no candidate
    EXPECT_EQ(fresh.db().scalar("select E4 from tab_answ where A1=?", {id}).toInt(), 0);
    EXPECT_EQ(fresh.db().scalar("select E3 from tab_answ where A1='030101900001'").toInt(), 0);
}

TEST(BankRecord, AFailedAnswerLeavesPaperCountersAndBankAsTheyWere)
{
    TestBank bank(examBankSql(2, 0));
    ASSERT_TRUE(openNewPaper(bank.dm(), 1));
    // The bank row, written last, cannot be written: the log and the chapters roll back too.
    bank.db().exec("CREATE TRIGGER no_write BEFORE UPDATE ON tab_answ BEGIN SELECT RAISE(ABORT, 'locked'); END");
    Dataset& q = bank.dm().Cn1Query_exam;
    EXPECT_THROW(savePaperAnswer(bank.dm(), q, 1, "B"), DbError);
    EXPECT_EQ(bank.db().scalar("select count(*) from tab_exam1 where E2_1 = ''").toInt(), 2);
    EXPECT_EQ(bank.db().scalar("select sum(E3) from tab_answ").toInt(), 0);
    EXPECT_EQ(bank.db().scalar("select count(*) from tab_kmmc where D1 > 0").toInt(), 0);
    EXPECT_EQ(bank.db().scalar("select count(*) from tab_rz").toInt(), 0);
    EXPECT_EQ(q.recNo(), 1);
    EXPECT_EQ(q.text("E2_1"), "");
    bank.db().exec("DROP TRIGGER no_write");
    EXPECT_TRUE(savePaperAnswer(bank.dm(), q, 1, "B").counted);
    EXPECT_EQ(bank.db().scalar("select E3 from tab_answ where A1=?", {q.text("A1")}).toInt(), 1);
}

TEST(ReviewTools, StatesFollowTypeExplanationArticleAndFlag)
{
    TestBank bank;
    bank.db().exec(paperTableDdl("tab_exam1"));
    bank.db().exec(R"(insert into tab_exam1 (A1, A13, jx, K3, F1) values
        ('a', 11, 'x', '010001000001', 0), ('b', 22, 'x', 'k', NULL), ('c', 72, NULL, '', 1),
        ('d', 73, 'x', NULL, 2), ('e', 74, 'x', 'k', 0), ('f', 14, NULL, 'k', 1))");
    Dataset& q = bank.dm().Cn1Query_exam;
    q.setSql("select * from tab_exam1 order by A1", {}, "tab_exam1");
    q.open();
    const struct {
        bool answer, explain, points;
        const char* caption;
        const char* status;
    } expected[] = {
        {true, true, true, "本题作废", ""},          {false, true, true, "本题作废", ""},
        {false, false, false, "取消作废", "本题已被您作废！"}, {false, true, false, "本题作废", "本题是您加入的题目！"},
        {false, true, true, "本题作废", ""},         {true, false, true, "取消作废", "本题已被您作废！"},
    };
    for (int r = 0; r < 6; ++r) {
        q.moveTo(r + 1);
        const ReviewTools t = reviewToolsFor(q);
        EXPECT_EQ(t.answer, expected[r].answer) << r;
        EXPECT_EQ(t.explain, expected[r].explain) << r;
        EXPECT_EQ(t.points, expected[r].points) << r;
        EXPECT_EQ(t.discardCaption, QString::fromUtf8(expected[r].caption)) << r;
        EXPECT_EQ(t.status, QString::fromUtf8(expected[r].status)) << r;
    }
}

TEST(Archive, StatisticsThresholdAndRounding)
{
    TestBank bank;
    EXPECT_EQ(passThreshold(120), 72);
    EXPECT_EQ(passThreshold(123), 72); // 123 / 5 = 24, x 3
    const ArchiveStats empty = archiveStats(bank.db(), 72);
    EXPECT_EQ(empty.papers + empty.passes + empty.average, 0);

    // Averages 72.5 and 73.5: halves go to the even neighbour.
    bank.db().exec("insert into tab_cj (A1, A6) values ('a', 72), ('b', 73), ('c', NULL)");
    ArchiveStats s = archiveStats(bank.db(), 73);
    EXPECT_EQ(s.papers, 3);
    EXPECT_EQ(s.passes, 1);
    EXPECT_EQ(s.average, 72);
    bank.db().exec("update tab_cj set A6 = A6 + 1 where A6 is not null");
    EXPECT_EQ(archiveStats(bank.db(), 73).average, 74);
    EXPECT_EQ(archiveTip(90), "[提示]：成绩少于 90 分的试卷，不被保留。");
}

TEST(ExamSettings, DefaultsCapAndMinutes)
{
    EXPECT_EQ(defaultLeastMark(120), 60);
    EXPECT_EQ(defaultLeastMark(101), 50);
    const struct {
        const char* text;
        const char* result;
        bool capped;
    } cases[] = {{"121", "120", true}, {"120", "120", false}, {"", "0", false}, {"0", "0", false}};
    for (const auto& c : cases) {
        const LeastMarkCheck check = checkLeastMark(c.text, 120);
        EXPECT_EQ(check.text, c.result) << c.text;
        EXPECT_EQ(check.capped, c.capped) << c.text;
    }

    TestBank bank(examBankSql(0, 0)); // ExamTime 7200, LeastMark 3
    ASSERT_TRUE(saveExamSettings(bank.dm(), "60", "90"));
    EXPECT_EQ(bank.db().scalar("select ExamTime from tab_plan").toInt(), 5400);
    EXPECT_EQ(readExamSettings(bank.dm()).minutes, "90");
    // A time that is no whole number of minutes is shown rounded down and stored back so.
    bank.db().exec("update tab_plan set ExamTime = 5459");
    const ExamSettingsText shown = readExamSettings(bank.dm());
    EXPECT_EQ(shown.leastMark, "60");
    EXPECT_EQ(shown.minutes, "90");
    ASSERT_TRUE(saveExamSettings(bank.dm(), shown.leastMark, shown.minutes));
    EXPECT_EQ(bank.db().scalar("select ExamTime from tab_plan").toInt(), 5400);
    EXPECT_FALSE(saveExamSettings(bank.dm(), "70", ""));
    EXPECT_EQ(bank.db().scalar("select LeastMark from tab_plan").toInt(), 60);
}
