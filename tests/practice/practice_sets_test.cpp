#include "test_bank.h"

#include "practice/practice_sets.h"
#include "practice/question_groups.h"

#include <gtest/gtest.h>

using namespace qiming;
using qiming::testing::TestBank;

TEST(QuestionGroups, SplitsSetsIntoTwenties)
{
    const struct {
        int total, groups, firstCount;
    } cases[] = {{1, 1, 1}, {20, 1, 20}, {21, 2, 20}, {45, 3, 20}, {40, 2, 20}};
    for (const auto& c : cases) {
        const QuestionGroup g = firstGroup(c.total);
        EXPECT_EQ(g.groups, c.groups) << c.total;
        EXPECT_EQ(g.count, c.firstCount) << c.total;
        EXPECT_EQ(g.first, 1);
        EXPECT_FALSE(g.hasPrevious());
        EXPECT_EQ(g.hasNext(), c.groups > 1) << c.total;
    }
    // 21 questions: the second group holds one question.
    QuestionGroup g = nextGroup(1, 21);
    EXPECT_EQ(g.number, 2);
    EXPECT_EQ(g.first, 21);
    EXPECT_EQ(g.count, 1);
    EXPECT_FALSE(g.hasNext());
    // 45 questions: 20, 20, 5, and back.
    g = nextGroup(2, 45);
    EXPECT_EQ(g.first, 41);
    EXPECT_EQ(g.count, 5);
    EXPECT_EQ(g.last(), 45);
    g = previousGroup(3, 45);
    EXPECT_EQ(g.number, 2);
    EXPECT_EQ(g.first, 21);
    EXPECT_EQ(g.count, 20);
    EXPECT_TRUE(g.hasPrevious());
    EXPECT_TRUE(g.hasNext());
}

TEST(PracticeSets, SelectTexts)
{
    EXPECT_EQ(practiceSetSql(PracticeSet::New, "0101"),
              "select a1 ,a2,a2_1,k3,k4,k5,k6,k7,k8,k9,k10,k11,k12,a10,a13,a14,e1,e2,e2_1,e3,e4,f1,xx,csbs,ecount "
              "from tab_answ where (A10 >= '0101' and A10 < '0102') and (E2 = '' or E2 is null)  and (f1<>1)  "
              "order by a13,a10,xx,a1");
    EXPECT_EQ(practiceSetSql(PracticeSet::Wrong, "030101"),
              "select a1,a2,a2_1,k3,k4,k5,k6,k7,k8,k9,k10,k11,k12,a10,a13,a14,e1,e2,e2_1,e3,e4,f1,xx,csbs,ecount "
              "from tab_answ  where (A10 >= '030101' and A10 < '030102') and (E4 < 0)  and (f1<>1) "
              "order by a13,e3,e4,e1,xx,a1");
    EXPECT_EQ(practiceSetSql(PracticeSet::Review, "030"),
              "select a1,a2,a2_1,k3,k4,k5,k6,k7,k8,k9,k10,k11,k12,a10,a13,a14,e1,e2,e2_1,e3,e4,f1,xx,csbs,ecount "
              "from tab_answ where (A10 >= '030' and A10 < '031') and (E2 <> '' or E2 is not null) "
              "order by a13,e3,e4,e1,xx,a1");
    EXPECT_TRUE(practiceSetSql(PracticeSet::NewByChapter, "0301").endsWith("and (f1<>1)  order by a13,a10,xx"));
    EXPECT_EQ(sqlQuote("a'b"), "'a''b'");
    EXPECT_FALSE(isPractisableChapter("03"));
    EXPECT_FALSE(isPractisableChapter("0"));
    EXPECT_TRUE(isPractisableChapter("030"));
}

TEST(PracticeSets, Membership)
{
    TestBank bank(TestBank::sampleSql() + R"SQL(
INSERT INTO tab_answ (A1, A2, A2_1, A10, A13, E1, E2, E3, E4, F1, xx) VALUES
 ('030101000010', 'A', 4, '030101', 11, '2026-03-01', 'B', 2, -2, 0, 3),
 ('030101000011', 'A', 4, '030101', 11, '2026-03-02', 'B', 1, -3, 1, 4),
 ('030101000012', 'A', 4, '030101', 14, '2026-03-02', 'A', 1, 0, 0, 5),
 ('030101000013', 'A', 4, '030101', 11, NULL, NULL, 0, 0, 1, 6),
 ('030102000010', 'A', 4, '030102', 11, '2026-03-03', 'zero', 1, -1, 1, 1),
 ('040101000001', 'A', 4, '040101', 11, NULL, NULL, 0, 0, 0, 1);
)SQL");
    auto ids = [&](PracticeSet set, const QString& code) {
        QStringList out;
        for (const auto& row : bank.db().rows(practiceSetSql(set, code)))
            out << row[0].toString();
        return out.join(' ');
    };
    // New: never answered and not discarded (030101000013 is discarded); by type, chapter, xx, id.
    EXPECT_EQ(ids(PracticeSet::New, "0301"), "030101000001 030102000001 030101000002");
    EXPECT_EQ(ids(PracticeSet::New, "030101"), "030101000001 030101000002");
    // Wrong: negative balance and not discarded, fewest appearances first.
    EXPECT_EQ(ids(PracticeSet::Wrong, "0301"), "030101000010");
    // Review: any stored answer, discarded questions included ("zero" of a discard too).
    EXPECT_EQ(ids(PracticeSet::Review, "0301"),
              "030101000011 030102000010 030101000010 030101000012");
    EXPECT_EQ(ids(PracticeSet::Review, "0401"), "");
    // A code with a quote stays a value.
    EXPECT_EQ(ids(PracticeSet::New, "03' or '1'='1"), "");

    EXPECT_TRUE(loadPracticeSet(bank.db(), bank.dm().Cn1Query_tm, practiceSetSql(PracticeSet::Wrong, "0301")));
    Dataset& q = bank.dm().Cn1Query_tm;
    EXPECT_EQ(q.recordCount(), 1);
    // Rows of a set post back to tab_answ.
    q.edit();
    q.setValue("csbs", "Y");
    q.post();
    EXPECT_EQ(bank.db().scalar("SELECT csbs FROM tab_answ WHERE A1='030101000010'").toString(), "Y");
}
