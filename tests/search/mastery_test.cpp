// The mastery figures come from the articles' own counters; the drill takes the weakest first.

#include "test_bank.h"

#include "search/mastery.h"

#include <gtest/gtest.h>

using namespace qiming;
using qiming::testing::TestBank;

namespace {

// Law 010001 has four articles, law 010002 two, law 020001 none (left out of the map).
// Questions: two per article of 010001 except the last, one linked to two articles.
const char* const kFixture = R"SQL(
INSERT INTO tab_fgmc (id, n, bh, q) VALUES ('020001', '刑法', 4, 0);
UPDATE tab_fgmc SET q = 8 WHERE id = '010001';
DELETE FROM tab_rule;
INSERT INTO tab_rule (ftid, id, sn, n, q, q1, q2, q4) VALUES
 ('010001000001', '010001', '第一条  ', '', 3, 2, 10, 7),
 ('010001000002', '010001', '第二条', '', 3, 2, 4, 1),
 ('010001000003', '010001', '第三条', '', 2, 0, 0, 0),
 ('010001000004', '010001', '第四条', '', 0, 0, 0, 0),
 ('010002000001', '010002', '第一条', '', 1, 1, 2, 2),
 ('010002000002', '010002', '第二条', '', 1, 0, 0, 0);
DELETE FROM tab_answ;
INSERT INTO tab_answ (A1, A2, K3, K4, A10, A13, F1) VALUES
 ('Q1', 'A', '010001000001', NULL, '030101', 11, 0),
 ('Q2', 'A', '010001000001', '010001000002', '030101', 11, 0),
 ('Q3', 'A', '010001000001', NULL, '030101', 11, 1),
 ('Q4', 'A', '010001000002', NULL, '030101', 11, 0),
 ('Q5', 'A', '010001000002', NULL, '030101', 11, 0),
 ('Q6', 'A', '010001000003', NULL, '030101', 11, 0),
 ('Q7', 'A', NULL, '010001000003', '030101', 11, 0),
 ('Q8', 'A', '010002000001', NULL, '030101', 11, 0),
 ('Q9', 'A', '010002000002', NULL, '030101', 11, 0);
)SQL";

} // namespace

TEST(Mastery, LevelsAtTheirBoundaries)
{
    const struct {
        qint64 answers, wrong;
        MasteryLevel level;
    } cases[] = {
        {0, 0, MasteryLevel::Unpractised}, {-1, 0, MasteryLevel::Unpractised}, {5, 3, MasteryLevel::Weak},
        {5, 2, MasteryLevel::Fair},         // exactly 60%
        {20, 3, MasteryLevel::Fair},        // exactly 85%
        {100, 14, MasteryLevel::Strong},    // 86%
        {3, 0, MasteryLevel::Strong},       {2, 5, MasteryLevel::Weak}, // more wrong than answers: 0%
    };
    for (const auto& c : cases)
        EXPECT_EQ(masteryLevel(c.answers, c.wrong), c.level) << c.answers << "/" << c.wrong;
    EXPECT_DOUBLE_EQ(accuracyOf(4, 1), 75.0);
    EXPECT_DOUBLE_EQ(accuracyOf(0, 3), 0.0);
}

TEST(Mastery, FiguresPerLawFromTheArticleCounters)
{
    TestBank bank(TestBank::sampleSql() + kFixture);
    const QVector<LawMastery> laws = readMastery(bank.db());
    ASSERT_EQ(laws.size(), 2);
    const LawMastery& civil = laws[0];
    EXPECT_EQ(civil.id, "010001");
    EXPECT_EQ(civil.name, "总则编");
    ASSERT_EQ(civil.articles.size(), 4);
    EXPECT_EQ(civil.articles[0].title, "第一条");
    EXPECT_EQ(civil.withQuestions(), 3);
    EXPECT_EQ(civil.covered(), 2);
    EXPECT_EQ(civil.answers(), 14);
    EXPECT_EQ(civil.wrong(), 8);
    EXPECT_EQ(civil.articles[0].level(), MasteryLevel::Weak);
    EXPECT_EQ(civil.articles[1].level(), MasteryLevel::Fair);
    EXPECT_EQ(civil.articles[2].level(), MasteryLevel::Unpractised);
    // Key articles: 8 questions over 4 articles, so 2 or more.
    EXPECT_TRUE(civil.articles[0].key);
    EXPECT_TRUE(civil.articles[2].key);
    EXPECT_FALSE(civil.articles[3].key);
    // Law 010002: q = 1 in the sample, 2 articles: every article with a question is key.
    EXPECT_TRUE(laws[1].articles[1].key);
}

TEST(Mastery, DrillTakesTheWeakestThenUnpractisedKeyArticles)
{
    TestBank bank(TestBank::sampleSql() + kFixture);
    const QVector<LawMastery> laws = readMastery(bank.db());
    QStringList order;
    for (const ArticleMastery& a : weakestArticles(laws))
        order << a.ftid;
    // 010002000001 has only two answers: not ranked, not unpractised either.
    EXPECT_EQ(order, (QStringList{"010001000001", "010001000002", "010001000003", "010002000002"}));

    // Q3 is discarded; Q2 belongs to two articles and comes once.
    EXPECT_EQ(weakQuestionIds(bank.db(), laws, 50), (QStringList{"Q1", "Q2", "Q4", "Q5", "Q6", "Q7", "Q9"}));
    EXPECT_EQ(weakQuestionIds(bank.db(), laws, 3), (QStringList{"Q1", "Q2", "Q4"}));
    EXPECT_TRUE(weakQuestionIds(bank.db(), laws, 0).isEmpty());

    // Equal accuracy: more answers first.
    bank.db().exec("UPDATE tab_rule SET q2 = 20, q4 = 14 WHERE ftid = '010001000002'");
    bank.db().exec("UPDATE tab_rule SET q2 = 10, q4 = 7 WHERE ftid = '010001000001'");
    EXPECT_EQ(weakestArticles(readMastery(bank.db())).value(0).ftid, "010001000002");
}
