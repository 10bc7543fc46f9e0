#include "exam_fixture.h"

#include "exam/paper_generation.h"

#include <gtest/gtest.h>

using namespace qiming;
using namespace qiming::testing;

namespace {
QStringList paperIds(TestBank& bank, const QString& table)
{
    QStringList ids;
    for (const auto& r : bank.db().rows("select A1 from " + table + " order by A1"))
        ids << r.value(0).toString();
    return ids;
}
} // namespace

TEST(PaperNumbers, FirstReuseAndUnnumberedNames)
{
    TestBank bank(examBankSql(3, 1));
    NewPaper first = nextPaper(bank.dm(), 1);
    EXPECT_EQ(first.number, 1);
    EXPECT_EQ(first.table, "tab_exam1");
    EXPECT_EQ(first.title, "2026年03月07日科目甲[1]");
    registerPaper(bank.dm(), first);
    EXPECT_TRUE(bank.db().hasTable("tab_exam1"));

    NewPaper second = nextPaper(bank.dm(), 2);
    EXPECT_EQ(second.table, "tab_exam2");
    EXPECT_EQ(second.title, "2026年03月07日科目乙[2]");
    registerPaper(bank.dm(), second);

    // Deleting the newest paper lets the next one reuse its number and name.
    bank.dm().DeletePaperTable("tab_exam2");
    NewPaper again = nextPaper(bank.dm(), 1);
    EXPECT_EQ(again.number, 2);
    EXPECT_EQ(again.table, "tab_exam2");

    // A leftover table of that name is dropped with its archive row before the new row goes in.
    bank.db().exec("create table tab_exam2 (A1 TEXT)");
    registerPaper(bank.dm(), again);
    EXPECT_EQ(bank.db().scalar("select count(*) from tab_cj where A1='tab_exam2'").toInt(), 1);
    EXPECT_EQ(bank.db().scalar("select count(*) from pragma_table_info('tab_exam2')").toInt(), 24);

    // A newest row whose name carries no number: the next number after all in use.
    bank.db().exec("insert into tab_cj (A1, A3_1) values ('tab_examX', 9)");
    NewPaper odd = nextPaper(bank.dm(), 1);
    EXPECT_EQ(odd.number, 10);
    EXPECT_EQ(odd.table, "tab_exam3");
}

TEST(Draw, TakesDistinctCandidatesOfTheGroupOnly)
{
    TestBank bank(examBankSql(6, 2));
    ASSERT_TRUE(openCandidates(bank.dm(), 1));
    // Two draws repeat: the repeats are drawn again.
    SequenceRandom random{{3, 3, 5, 3, 1}};
    const QStringList ids = DrawQuestions(bank.dm().Cn1Query_tm, 11, 3, "03", std::ref(random));
    EXPECT_EQ(ids.size(), 3);
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), 3);
    for (const QString& id : ids)
        EXPECT_TRUE(id.startsWith("0301010")) << id.toStdString(); // never the discarded or other-chapter ones

    // Exactly as many and fewer candidates than the count: all of them, and the draw ends.
    EXPECT_EQ(DrawQuestions(bank.dm().Cn1Query_tm, 14, 2, "03", std::ref(random)).size(), 2);
    EXPECT_EQ(DrawQuestions(bank.dm().Cn1Query_tm, 14, 40, "03", std::ref(random)).size(), 2);
    EXPECT_TRUE(DrawQuestions(bank.dm().Cn1Query_tm, 14, 5, "04", std::ref(random)).isEmpty());
}

TEST(Draw, WholePaperFollowsTypeTableAndQuotas)
{
    TestBank bank(examBankSql(85, 3));
    // One drawn question has no text: the insert leaves it out.
    bank.db().exec("delete from tab_exer where A1='030101100001'");
    NewPaper paper = nextPaper(bank.dm(), 1);
    registerPaper(bank.dm(), paper);
    ASSERT_TRUE(openCandidates(bank.dm(), 1));
    drawPaper(bank.dm(), 1, paper.table, clockRandomSource());

    const QStringList ids = paperIds(bank, paper.table);
    EXPECT_EQ(bank.db().scalar("select count(*) from tab_exam1 where A13=11").toInt(), 80);
    EXPECT_EQ(bank.db().scalar("select count(*) from tab_exam1 where A13=14").toInt(), 2); // 3 minus the textless one
    EXPECT_FALSE(ids.contains("030101900001"));
    EXPECT_FALSE(ids.contains("030101800001")); // type 31 has B2 = 0; type 22 has no quota
    EXPECT_EQ(bank.db().scalar("select count(*) from tab_exam1 where jx='解析'").toInt(), 82);

    ASSERT_TRUE(loadPaper(bank.dm(), paper.table, true));
    EXPECT_EQ(bank.db().scalar("select count(*) from tab_exam1 where E2_1 = '' and E2_1 is not null").toInt(), 82);
    Dataset& q = bank.dm().Cn1Query_exam;
    EXPECT_EQ(q.recordCount(), 82);
    EXPECT_EQ(q.integer("A13"), 11);
    q.last();
    EXPECT_EQ(q.integer("A13"), 14);
}

TEST(Draw, NoCandidatesAndEmptyPapers)
{
    TestBank bank(examBankSql(0, 0));
    EXPECT_FALSE(openCandidates(bank.dm(), 4));
    EXPECT_FALSE(openCandidates(bank.dm(), 9));
    NewPaper paper = nextPaper(bank.dm(), 1);
    registerPaper(bank.dm(), paper);
    EXPECT_FALSE(loadPaper(bank.dm(), paper.table, true));
    EXPECT_FALSE(loadPaper(bank.dm(), "tab_exam77", false));
}
