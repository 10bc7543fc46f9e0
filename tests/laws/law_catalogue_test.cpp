#include "test_bank.h"

#include "laws/law_catalogue.h"
#include "store/dataset.h"

#include <gtest/gtest.h>

#include <climits>

using namespace qiming;
using namespace qiming::testing;

TEST(LawCatalogue, CounterCellsAreRightAlignedInNineCharacters)
{
    const struct {
        const char* value;
        const char* cell;
    } cases[] = {
        {"", "         "},         {"7", "        7"},         {"123", "      123"},         {"12345", "    12345"},
        {"12345678", " 12345678"}, {"123456789", "123456789"}, {"1234567890", "1234567890"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(counterCell(c.value), c.cell) << c.value;
}

TEST(LawCatalogue, HeadersOfBothLayouts)
{
    EXPECT_EQ(nameHeader(true), QString(19, ' ') + "考 点 名 称");
    EXPECT_EQ(nameHeader(false), QString(29, ' ') + "考 点 名 称");
    EXPECT_EQ(counterHeaders(), (QStringList{"  题  数", " 已做题数", " 已做道次", " 做错道次"}));
}

TEST(LawCatalogue, SearchFindsTheFirstNameContainingTheText)
{
    const QStringList names{"民法典", "总则编", "物权编", "合同编"};
    const struct {
        const char* search;
        int row;
    } cases[] = {
        {"编", 2}, {"  物权 ", 3}, {"合同编", 4}, {"刑法", 0}, {"   ", 0}, {"", 0}, {"物 权", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(findCatalogueRow(names, c.search), c.row) << c.search;
    EXPECT_EQ(findCatalogueRow({}, "编"), 0);
}

TEST(LawCatalogue, GroupEntriesHaveOneOrTwoCharacters)
{
    EXPECT_TRUE(isGroupEntry("0"));
    EXPECT_TRUE(isGroupEntry("01"));
    EXPECT_TRUE(isGroupEntry(" 01  "));
    EXPECT_FALSE(isGroupEntry("010"));
    EXPECT_FALSE(isGroupEntry("010001"));
    EXPECT_FALSE(isGroupEntry(""));
}

TEST(LawCatalogue, KeyThresholdIsQuestionsPerArticleAtLeastOne)
{
    const struct {
        qint64 questions, articles;
        int threshold;
    } cases[] = {
        {7, 3, 2}, {0, 3, 1}, {2, 3, 1}, {9, 3, 3}, {5, 0, 1}, {-4, 2, 1}, {qint64(1) << 40, 1, INT_MAX},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keyThreshold(c.questions, c.articles), c.threshold) << c.questions << "/" << c.articles;
}

TEST(LawCatalogue, KeyThresholdFromTheGridCellAndTheArticleCount)
{
    TestBank bank(TestBank::sampleSql() + "INSERT INTO tab_rule (ftid, id, sn, q) VALUES ('010001000003', "
                                          "'010001', '第三条', 0);");
    Dataset query(bank.db(), "ADOQuery1");
    EXPECT_EQ(keyThreshold(counterCell("7"), query, "010001"), 2);
    EXPECT_EQ(keyThreshold(counterCell("7"), query, "019999"), 1); // no articles
    // An unreadable count or a failing count query falls back to 1.
    EXPECT_EQ(keyThreshold(counterCell(""), query, "010001"), 1);
    EXPECT_EQ(keyThreshold("7 题", query, "010001"), 1);
    bank.db().exec("DROP TABLE tab_rule");
    EXPECT_EQ(keyThreshold(counterCell("7"), query, "010001"), 1);
}

TEST(LawCatalogue, CatalogueRowsInBhOrder)
{
    TestBank bank(TestBank::sampleSql() + "UPDATE tab_fgmc SET bh=9, q=12345, q1=NULL WHERE id='01';"
                                          "UPDATE tab_fgmc SET q2=123456789 WHERE id='010002';");
    Dataset query(bank.db(), "m_query");
    const auto rows = readCatalogue(query);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].id, "010001");
    EXPECT_EQ(rows[0].name, "总则编");
    EXPECT_EQ(rows[2].id, "01");
    EXPECT_EQ(rows[2].cells, (QStringList{"    12345", "         ", "        0", "        0"}));
    EXPECT_EQ(rows[1].cells.at(2), "123456789");
}

TEST(LawCatalogue, ArticleLinesTitlesAndNotes)
{
    const struct {
        const char* title;
        qint64 questions;
        const char* line;
        bool practisable;
    } cases[] = {
        {"第一条  ", 2, "第一条(2)", true},
        {"第二条", 0, "第二条", false},
        {"第五条(一)", 3, "第五条(一)(3)", true},
        {"第五条(一)", 0, "第五条(一)", false}, // a bracket of its own is no count
        {"第六条(1)  ", 1, "第六条(1)(1)", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const QString line = articleLine(c.title, c.questions);
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(lineHasQuestions(line, c.questions), c.practisable);
        EXPECT_EQ(articleTitle(line, c.questions), QString(c.title).trimmed());
    }
    EXPECT_EQ(counterNote(12, 3, 40, 5), "相关题数：12题  已做题数：3题  已做道次：40次  做错道次：5次");
    EXPECT_EQ(counterNote(0, 3, 40, 5), "虽然针对该内容的习题没有，您仍要仔细阅读！");
}

TEST(LawCatalogue, EntryArticlesAndTheKeyFilter)
{
    TestBank bank(TestBank::sampleSql());
    Dataset articles(bank.db(), "m_queryDetail");
    openEntryArticles(articles, "010001");
    ASSERT_EQ(articles.recordCount(), 2);
    EXPECT_EQ(articles.text("ftid"), "010001000001");
    filterKeyArticles(articles, 2);
    EXPECT_EQ(articles.filterText(), "q >=2");
    ASSERT_EQ(articles.recordCount(), 1);
    EXPECT_EQ(articles.text("sn"), "第一条  ");
    filterKeyArticles(articles, 3);
    EXPECT_TRUE(articles.isEmpty());
    // Opening another entry lists all of its articles again.
    openEntryArticles(articles, "010002");
    EXPECT_EQ(articles.filterText(), "");
    EXPECT_EQ(articles.recordCount(), 1);
}

TEST(LawCatalogue, ArticleLookupAndItsQuestionSet)
{
    TestBank bank(TestBank::sampleSql() +
                  "INSERT INTO tab_rule (ftid, id, sn, q) VALUES ('010001000009', '010001', '第九条(甲''乙)  ', 1);"
                  "INSERT INTO tab_answ (A1, A2, K3, K4, K7, A10, A13, F1) VALUES "
                  " ('030102000009', 'A', '010001000002', '', '010001000009', '030102', 11, 1);");
    Dataset query(bank.db(), "m_query");
    EXPECT_EQ(articleIdFor(query, "第一条", "010001 "), "010001000001");
    EXPECT_EQ(articleIdFor(query, "第九条(甲'乙)", "010001"), "010001000009");
    EXPECT_EQ(articleIdFor(query, "第一条", "010002"), "");

    auto set = [&](const QString& article) {
        QStringList ids;
        for (const QVariantList& row : bank.db().rows(rulePracticeSql(), {article}))
            ids << row.at(0).toString();
        return ids;
    };
    // Any slot links, discarded questions included.
    EXPECT_EQ(set("010002000001"), QStringList{"030101000001"});
    EXPECT_EQ(set("010001000001"), (QStringList{"030101000001", "030101000002"}));
    EXPECT_EQ(set("010001000009"), QStringList{"030102000009"});
    EXPECT_EQ(set("010001000002"), (QStringList{"030102000001", "030102000009"}));
    EXPECT_EQ(set("010001000002 "), QStringList{}); // keys match exactly
    // Each slot is looked up through its index, never by reading the whole table.
    QStringList plan;
    for (const QVariantList& row : bank.db().rows("EXPLAIN QUERY PLAN " + rulePracticeSql(), {QString("x")}))
        plan << row.at(3).toString();
    EXPECT_FALSE(plan.join('\n').contains("SCAN tab_answ")) << qPrintable(plan.join('\n'));
}
