// The full-text index: built from the plain text of rich stems, found by any fragment, kept in
// step by every writer of question texts.

#include "test_bank.h"

#include "maintenance/content_update.h"
#include "maintenance/question_store.h"
#include "maintenance/upgrade.h"
#include "richtext/rtf.h"
#include "search/search_index.h"
#include "search/search_query.h"
#include "store/content_version.h"
#include "store/schema.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace qiming;
using qiming::testing::TestBank;

namespace {

// Two rich stems with their options, a note, a case of two parts, a question of another
// subject, a percent sign in a stem.
const char* const kExtra = R"SQL(
INSERT INTO tab_kmmc (C1, C1_1, C2, C3, bh) VALUES ('3', '行政', '行政法', 2, 10), ('3101', '处罚', '第一章 行政处罚', 2, 11);
INSERT INTO tab_tx1 (A1, B1, B2, B3, time) VALUES (31, '判断题', 0, 1, 0.5);
INSERT INTO tab_answ (A1, A2, A2_1, K3, A10, A13, A14, E3, E4, F1, xx, ecount) VALUES
 ('030101000003', 'A', 4, NULL, '030101', 11, '考前再看一遍：善意取得', 1, -3, 0, 3, 0),
 ('310100000001', 'B', 2, '010002000001', '3101', 31, NULL, 0, 0, 1, 1, 0),
 ('3101000000020000-1', 'A', 4, NULL, '3101', 11, NULL, 0, 0, 0, 2, 0),
 ('3101000000020000-2', 'B', 4, NULL, '3101', 11, NULL, 0, 0, 0, 3, 0);
INSERT INTO tab_exer (A1, A15, jx) VALUES
 ('310100000001', '罚款数额可以超过 50% 吗', '不可以，须依法定幅度'),
 ('3101000000020000-1', '第一问：是否应当听证', NULL),
 ('3101000000020000-2', '第二问：复议期限', NULL);
INSERT INTO tab_title (A1, A15) VALUES ('3101000000020000', '某市税务局对甲公司作出吊销许可证的决定');
)SQL";

QByteArray rich(const QString& html)
{
    return richtext::fromHtml(html);
}

struct SearchBank {
    TestBank bank{TestBank::sampleSql() + kExtra};
    Database& db() { return bank.db(); }
    SearchBank()
    {
        db().exec("UPDATE tab_exer SET A15=?, jx=? WHERE A1='030101000001'",
                  {rich("<p>关于<b>诚实信用原则</b>的说法，正确的是</p><p>A. 民事主体从事民事活动应当秉持诚实</p>"
                        "<p>B. 恪守承诺 C. 可以随意违约</p>"),
                   rich("<p>诚信原则是<i>帝王条款</i>。</p>")});
        db().exec("INSERT INTO tab_exer (A1, A15) VALUES ('030101000003', ?)", {rich("<p>不动产登记的效力</p>")});
        buildSearchIndex(db());
    }
    QStringList find(const QString& text, const SearchFilter& f = {}, int limit = 50, bool* more = nullptr)
    {
        return searchIds(db(), text, f, limit, more);
    }
};

} // namespace

TEST(SearchIndex, FindsEveryFieldByFragmentsOfAnyLength)
{
    SearchBank s;
    ASSERT_TRUE(hasSearchIndex(s.db()));
    const struct {
        const char* fragment;
        QStringList ids;
        HitField field;
    } cases[] = {
        {"诚实信用", {"030101000001"}, HitField::Stem},      // rich stem, bold run inside the fragment
        {"秉持诚实", {"030101000001"}, HitField::Stem},      // an option inside the stem
        {"帝王条款", {"030101000001"}, HitField::Explanation},
        {"善意取得", {"030101000003"}, HitField::Note},      // a note, never indexed
        {"吊销许可证", {"3101000000020000-1", "3101000000020000-2"}, HitField::Stem}, // the shared case stem
        {"民事关系", {"030101000001", "310100000001"}, HitField::Article},         // 010002000001's text
        {"诚信", {"030101000001"}, HitField::Explanation},  // two characters: LIKE
        {"罚", {"310100000001"}, HitField::Stem},           // one character: LIKE
        {"50%", {"310100000001"}, HitField::Stem},          // '%' is a character, not a wildcard
        {"  听证 ", {"3101000000020000-1"}, HitField::Stem}, // blanks around are ignored
        {"0%", {"310100000001"}, HitField::Stem},
        {"_", {}, HitField::Stem},
        {"不存在的片段", {}, HitField::Stem},
        {"", {}, HitField::Stem},
    };
    for (const auto& c : cases) {
        const QString fragment = QString::fromUtf8(c.fragment);
        EXPECT_EQ(s.find(fragment), c.ids) << c.fragment;
        const SearchResult r = searchQuestions(s.db(), fragment, {});
        ASSERT_EQ(r.hits.size(), c.ids.size()) << c.fragment;
        if (!r.hits.isEmpty()) {
            EXPECT_EQ(r.hits.first().field, c.field) << c.fragment;
            EXPECT_TRUE(r.hits.first().snippet.contains("<b>" + fragment.trimmed().toHtmlEscaped() + "</b>"))
                << c.fragment << " " << r.hits.first().snippet.toStdString();
        }
        EXPECT_EQ(r.indexed, fragment.trimmed().size() >= 3) << c.fragment;
    }
    // Latin letters match without regard to case, through the index and through LIKE.
    s.db().exec("UPDATE tab_answ SET A14='Remember GDP figure' WHERE A1='030102000001'");
    EXPECT_EQ(s.find("gdp"), QStringList{"030102000001"});
    EXPECT_EQ(s.find("Gd"), QStringList{"030102000001"});
}

TEST(SearchIndex, BlanksSeparateFragmentsThatMustAllMatchAndQuotesKeepAPhrase)
{
    SearchBank s;
    const struct {
        QString text;
        QStringList ids;
    } cases[] = {
        {"诚实信用 违约", {"030101000001"}},        // one through the index, one through LIKE
        {"诚实信用 帝王条款", {"030101000001"}},    // both indexed, one in the stem, one in the explanation
        {"诚信　帝王", {"030101000001"}},           // a full-width blank separates too
        {"诚实信用 不存在的片段", {}},              // every fragment must be there
        {"诚实信用 善意取得", {}},                  // not in one field of one question
        {"考前 善意", {"030101000003"}},            // both in a note
        {"物的归属 民事", {"030101000001", "310100000001"}}, // both in one linked article
        {"\"承诺 C. 可以\"", {"030101000001"}},    // a quoted phrase keeps its blanks
        {"\"C. 恪守\"", {}},                       // … and its order
        {"C. 恪守", {"030101000001"}},              // unquoted, the same words are two fragments
        {QStringLiteral("诚实") + QChar(0) + QStringLiteral("信用"), {"030101000001"}}, // pasted NUL dropped
        {QStringLiteral("\x01\x7f\t"), {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(s.find(c.text), c.ids) << c.text.toStdString();
        SearchResult r;
        EXPECT_NO_THROW(r = searchQuestions(s.db(), c.text, {})) << c.text.toStdString();
        EXPECT_EQ(r.hits.size(), c.ids.size()) << c.text.toStdString();
    }
    EXPECT_EQ(searchTerms(" \"a  b\" c\td\n"), (QStringList{"a  b", "c", "d"}));
    EXPECT_EQ(searchTerms(QStringLiteral("“合同 违约” 合同")), (QStringList{"合同 违约", "合同"}));
    // The snippet marks the first fragment.
    const SearchResult r = searchQuestions(s.db(), "帝王条款 诚信", {});
    ASSERT_EQ(r.hits.size(), 1);
    EXPECT_EQ(r.hits.first().field, HitField::Explanation);
    EXPECT_TRUE(r.hits.first().snippet.contains("<b>帝王条款</b>"));
}

TEST(SearchIndex, HitsCarryTheirPlaceMarksAndFilters)
{
    SearchBank s;
    const SearchResult r = searchQuestions(s.db(), "善意取得", {});
    ASSERT_EQ(r.hits.size(), 1);
    const SearchHit& h = r.hits.first();
    EXPECT_EQ(h.chapterName, "第一节 平等原则");
    EXPECT_EQ(h.subjectName, "科目甲");
    EXPECT_EQ(h.typeName, "单选题");
    EXPECT_TRUE(h.wrong);
    EXPECT_TRUE(h.noted);
    EXPECT_FALSE(h.discarded);
    EXPECT_TRUE(searchQuestions(s.db(), "罚款数额", {}).hits.value(0).discarded);
    EXPECT_EQ(h.part, 0);
    // The parts of one case, alike in their shared stem, carry their numbers.
    const SearchResult parts = searchQuestions(s.db(), "吊销许可证", {});
    ASSERT_EQ(parts.hits.size(), 2);
    EXPECT_EQ(parts.hits[0].part, 1);
    EXPECT_EQ(parts.hits[1].part, 2);

    SearchFilter subject;
    subject.subject = "3";
    EXPECT_EQ(s.find("问", subject), (QStringList{"3101000000020000-1", "3101000000020000-2"}));
    subject.subject = "0";
    EXPECT_TRUE(s.find("问", subject).isEmpty());
    SearchFilter type;
    type.type = 31;
    EXPECT_EQ(s.find("罚款", type), QStringList{"310100000001"});
    type.type = 14;
    EXPECT_TRUE(s.find("罚款", type).isEmpty());
    SearchFilter wrong;
    wrong.onlyWrong = true;
    EXPECT_EQ(s.find("不动产", wrong), QStringList{"030101000003"});
    EXPECT_TRUE(s.find("诚实信用", wrong).isEmpty());
    SearchFilter noted;
    noted.onlyNoted = true;
    EXPECT_EQ(s.find("不动产", noted), QStringList{"030101000003"});
    EXPECT_TRUE(s.find("罚款", noted).isEmpty());

    // The limit: the first ones, and the word that there are more.
    bool more = false;
    EXPECT_EQ(s.find("问", {}, 1, &more), QStringList{"3101000000020000-1"});
    EXPECT_TRUE(more);
    EXPECT_EQ(s.find("问", {}, 2, &more).size(), 2);
    EXPECT_FALSE(more);
}

TEST(SearchIndex, SnippetShowsTheFragmentInItsContext)
{
    EXPECT_EQ(snippetHtml("甲乙丙丁戊己庚", "丙丁", 1), "…乙<b>丙丁</b>戊…");
    EXPECT_EQ(snippetHtml("a<b>\nc", "<B>", 5), "a<b>&lt;b&gt;</b> c");
    EXPECT_EQ(snippetHtml("abc", "x", 5), "abc");
}

TEST(SearchIndex, PracticeSetKeepsTheListOrder)
{
    SearchBank s;
    const QStringList ids{"310100000001", "030101000001", "3101000000020000-2", "030101000002"};
    const IdListSet set = idListPracticeSet(ids);
    QStringList got;
    for (const QVariantList& r : s.db().rows(set.sql, set.params))
        got << r.value(0).toString();
    EXPECT_EQ(got, ids);
}

TEST(SearchIndexUpkeep, EntryEditorUpgradeAndContentUpdateKeepItCurrent)
{
    SearchBank s;
    // Question entry.
    NewQuestion q;
    q.chapter = "030102";
    q.typeCode = 11;
    q.answer = "A";
    q.stem = rich("<p>表见代理的<b>构成要件</b></p>");
    q.explanation = rich("<p>相对人善意且无过失</p>");
    insertQuestion(s.db(), "US0000000001", q);
    EXPECT_EQ(s.find("构成要件"), QStringList{"US0000000001"});
    EXPECT_EQ(s.find("无过失"), QStringList{"US0000000001"});

    // The editor: the old text leaves the index, the new one enters.
    QuestionEdit e;
    e.key = "030101000001";
    e.answer = "B";
    e.optionCount = 4;
    e.typeName = "单选题";
    e.stem = QVariant(rich("<p>公序良俗原则的适用</p>"));
    saveQuestionEdit(s.db(), e);
    EXPECT_TRUE(s.find("诚实信用").isEmpty());
    EXPECT_EQ(s.find("公序良俗"), QStringList{"030101000001"});
    // A case stem edited through one part reaches its sibling too.
    QuestionEdit part;
    part.key = "3101000000020000-2";
    part.answer = "B";
    part.optionCount = 4;
    part.typeName = "单选题";
    part.caseText = QVariant(QStringLiteral("乙县环保局责令停产停业"));
    saveQuestionEdit(s.db(), part);
    EXPECT_TRUE(s.find("吊销许可证").isEmpty());
    EXPECT_EQ(s.find("责令停产"), (QStringList{"3101000000020000-1", "3101000000020000-2"}));

    // An upgrade package: its questions and articles.
    const QString package = s.bank.folder() + "/up.mdb";
    {
        Database up;
        up.open(package, Database::OpenMode::Create);
        createSchema(up);
        up.execScript(R"SQL(
INSERT INTO tab_sj (sjbs, cpbs) VALUES ('PKG-S', 'QIMING000001');
INSERT INTO tab_answ (A1, A2, A2_1, A10, A13, F1) VALUES ('030102000009', 'C', 4, '030102', 11, 0);
INSERT INTO tab_exer (A1, A15) VALUES ('030102000009', '情势变更的法律后果');
INSERT INTO tab_rule (ftid, id, sn, n, q) VALUES ('010002000009', '010002', '第九条', '遗失物拾得人应当返还', 0);
)SQL");
    }
    ASSERT_EQ(MergeUpgradeFile(s.bank.dm(), package), UpgradeResult::Merged);
    EXPECT_EQ(s.find("情势变更"), QStringList{"030102000009"});
    EXPECT_EQ(s.db().scalar("select count(*) from search_rule where search_rule match '\"遗失物\"'").toInt(), 1);

    // A newer shipped bank: a changed stem and a new question.
    const QString shipped = s.bank.folder() + "/shipped.mdb";
    {
        Database db;
        db.open(shipped, Database::OpenMode::Create);
        createSchema(db);
        db.execScript(TestBank::sampleSql());
        db.execScript(R"SQL(
UPDATE tab_exer SET A15='题干三：代理权滥用' WHERE A1='030102000001';
INSERT INTO tab_answ (A1, A2, A2_1, A10, A13, E3, E4, F1) VALUES ('030102000002', 'A', 4, '030102', 11, 0, 0, 0);
INSERT INTO tab_exer (A1, A15) VALUES ('030102000002', '无权处分与善意第三人');
)SQL");
        stampContentVersion(db, "2099.1");
    }
    applyContentUpdate(s.db(), shipped);
    EXPECT_EQ(s.find("代理权滥用"), QStringList{"030102000001"});
    EXPECT_EQ(s.find("无权处分"), QStringList{"030102000002"});
}

TEST(SearchIndexUpkeep, NothingHappensBeforeTheFirstBuildAndAFailedWriteLeavesNoTrace)
{
    TestBank bank(TestBank::sampleSql());
    NewQuestion q;
    q.chapter = "030102";
    q.typeCode = 11;
    q.answer = "A";
    q.stem = "无索引时录入";
    insertQuestion(bank.db(), "US0000000001", q);
    EXPECT_FALSE(hasSearchIndex(bank.db()));
    buildSearchIndex(bank.db());
    EXPECT_EQ(searchIds(bank.db(), "无索引时录入", {}, 10), QStringList{"US0000000001"});

    // An entry that fails (a duplicate key) leaves the index as it was.
    q.stem = "重复的题号";
    EXPECT_THROW(insertQuestion(bank.db(), "US0000000001", q), DbError);
    EXPECT_TRUE(searchIds(bank.db(), "重复的题号", {}, 10).isEmpty());
    EXPECT_EQ(bank.db().scalar("select count(*) from search_key").toInt(),
              bank.db().scalar("select count(*) from tab_answ").toInt());
}
