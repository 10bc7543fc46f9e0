// The rules and bank writes of user questions, and the law selection's reads, without windows.

#include "test_bank.h"

#include "maintenance/point_selection.h"
#include "maintenance/question_rules.h"
#include "maintenance/question_store.h"

#include <gtest/gtest.h>

using namespace qiming;
using qiming::testing::TestBank;

namespace {

int intOf(TestBank& bank, const QString& sql, const QVariantList& params = {})
{
    return bank.db().scalar(sql, params).toInt();
}

QString textOf(TestBank& bank, const QString& sql, const QVariantList& params = {})
{
    return bank.db().scalar(sql, params).toString();
}

NewQuestion sampleQuestion()
{
    NewQuestion q;
    q.chapter = "030101";
    q.optionCount = 4;
    q.typeCode = 11;
    q.answer = "C";
    q.stem = "{\\rtf1 stem}";
    q.explanation = "{\\rtf1 why}";
    return q;
}

} // namespace

TEST(QuestionRules, SequenceKeepsItsNumberInTheLastFourCharacters)
{
    const struct {
        int sequence;
        const char* text;
    } cases[] = {{1, "00001"}, {6, "00006"}, {42, "00042"}, {999, "00999"}, {1000, "1000"}, {1001, "1001"}, {9999, "9999"}};
    for (const auto& c : cases) {
        EXPECT_EQ(sequenceText(c.sequence), QString(c.text)) << c.sequence;
        EXPECT_EQ(sequenceText(c.sequence).right(4).toInt(), c.sequence);
    }
    EXPECT_EQ(questionKey("030101", 11, 4, 6), "US030101114" "00006");
    EXPECT_EQ(questionKey("0301", 72, 1, 1000), "US0301721" "1000");
}

TEST(QuestionRules, SubjectiveTypesByName)
{
    for (const char* name : {"简答", "主观", "论述", "案例分析", "名词解释", "查找错误", "综合", "计算", "简答  "})
        EXPECT_TRUE(isSubjectiveType(QString::fromUtf8(name))) << name;
    for (const char* name : {"单选题", "多选题", "判断题", "简答题", ""})
        EXPECT_FALSE(isSubjectiveType(QString::fromUtf8(name))) << name;
}

TEST(QuestionRules, LinkedPointsHoldEachKeyOnceAndAtMostTen)
{
    LinkedPoints p;
    EXPECT_TRUE(p.add("0100010000AB", "民法典[第一条]"));
    EXPECT_FALSE(p.add("0100010000ab", "民法典[第一条]")); // keys compare without regard to case
    for (int i = 1; i < 12; ++i)
        p.add(QString("01000100%1").arg(i, 4, 10, QChar('0')), "x");
    EXPECT_EQ(p.count(), kMaxLinkedPoints);
    p.removeAt(-1);
    p.removeAt(10);
    EXPECT_EQ(p.count(), 10);
    p.removeAt(0);
    EXPECT_EQ(p.count(), 9);
    EXPECT_EQ(p.keys().size(), p.lines().size());
    EXPECT_FALSE(p.contains("0100010000AB"));
    EXPECT_EQ(pointLine("民法典", "第一条"), "民法典[第一条]");
}

TEST(QuestionStore, NextSequenceReadsTheLastFourCharactersOfUserKeys)
{
    TestBank bank(TestBank::sampleSql());
    EXPECT_EQ(nextSequence(bank.db()), 1); // shipped keys only
    bank.db().exec("insert into tab_answ (a1) values ('US030101114' || '00999')");
    EXPECT_EQ(nextSequence(bank.db()), 1000);
    bank.db().exec("insert into tab_answ (a1) values ('US030101114' || '1000')");
    EXPECT_EQ(nextSequence(bank.db()), 1001);
    // A shipped key with larger trailing digits does not begin with "U" and does not count.
    bank.db().exec("insert into tab_answ (a1) values ('030101009998')");
    EXPECT_EQ(nextSequence(bank.db()), 1001);
    // "u" counts as "U" does; keys beginning with the letters either side do not.
    bank.db().exec("insert into tab_answ (a1) values ('us0301011141500'), ('V0301011149998'), ('T0301011149997'),"
                   " ('v0301011149996'), ('t0301011149995')");
    EXPECT_EQ(nextSequence(bank.db()), 1501);
    bank.db().exec("insert into tab_answ (a1) values ('US0301011149999')");
    EXPECT_EQ(nextSequence(bank.db()), kMaxSequence + 1);
}

TEST(QuestionStore, InsertWritesTheQuestionTextsAndCounters)
{
    TestBank bank(TestBank::sampleSql());
    NewQuestion q = sampleQuestion();
    // Two articles of one law: the law and the group still gain one question each.
    q.points = {"010001000001", "010001000002"};
    q.answer = "C'D"; // a quote in a value stays a value
    const QString key = questionKey(q.chapter, q.typeCode, q.optionCount, 1);
    insertQuestion(bank.db(), key, q);

    const auto row = bank.db().rows("select a2, a2_1, a10, a13, k3, k4, k5, f1, e2 from tab_answ where a1=?", {key});
    ASSERT_EQ(row.size(), 1);
    EXPECT_EQ(row[0][0].toString(), "C'D");
    EXPECT_EQ(row[0][1].toInt(), 4);
    EXPECT_EQ(row[0][2].toString(), "030101");
    EXPECT_EQ(row[0][3].toInt(), 11);
    EXPECT_EQ(row[0][4].toString(), "010001000001");
    EXPECT_EQ(row[0][5].toString(), "010001000002");
    EXPECT_FALSE(row[0][6].isValid());
    EXPECT_EQ(row[0][7].toInt(), 2);
    EXPECT_FALSE(row[0][8].isValid());

    const auto text = bank.db().rows("select a15, jx from tab_exer where a1=?", {key});
    ASSERT_EQ(text.size(), 1);
    EXPECT_EQ(text[0][0].toByteArray(), QByteArray("{\\rtf1 stem}"));
    EXPECT_EQ(text[0][1].toByteArray(), QByteArray("{\\rtf1 why}"));

    // The chapter and every ancestor gain 1; the sibling does not.
    for (const auto& [code, c3] : std::vector<std::pair<QString, int>>{
             {"030101", 3}, {"0301", 4}, {"03", 5}, {"0", 5}, {"030102", 1}})
        EXPECT_EQ(intOf(bank, "select c3 from tab_kmmc where c1=?", {code}), c3) << code.toStdString();
    EXPECT_EQ(intOf(bank, "select q from tab_rule where ftid='010001000001'"), 3);
    EXPECT_EQ(intOf(bank, "select q from tab_rule where ftid='010001000002'"), 2);
    EXPECT_EQ(intOf(bank, "select q from tab_rule where ftid='010002000001'"), 1);
    EXPECT_EQ(intOf(bank, "select q from tab_fgmc where id='010001'"), 4);
    EXPECT_EQ(intOf(bank, "select q from tab_fgmc where id='01'"), 4);
    EXPECT_EQ(intOf(bank, "select q from tab_fgmc where id='010002'"), 1);
}

TEST(QuestionStore, InsertWithoutPointsOrExplanationOnAFourCharacterChapter)
{
    TestBank bank(TestBank::sampleSql());
    NewQuestion q = sampleQuestion();
    q.chapter = "0301";
    q.explanation.clear();
    insertQuestion(bank.db(), "US030111400001", q);
    EXPECT_EQ(intOf(bank, "select count(*) from tab_exer where a1='US030111400001' and jx is null"), 1);
    // "0301" is named by two terms of the update and still gains exactly 1.
    EXPECT_EQ(intOf(bank, "select c3 from tab_kmmc where c1='0301'"), 4);
    EXPECT_EQ(intOf(bank, "select c3 from tab_kmmc where c1='03'"), 5);
    EXPECT_EQ(intOf(bank, "select c3 from tab_kmmc where c1='030101'"), 2);
    EXPECT_EQ(intOf(bank, "select sum(q) from tab_rule"), 4);
    EXPECT_EQ(intOf(bank, "select sum(q) from tab_fgmc"), 7);
}

TEST(QuestionStore, AFailedInsertLeavesNothingBehind)
{
    TestBank bank(TestBank::sampleSql());
    NewQuestion q = sampleQuestion();
    q.points = {"010001000001"};
    // The text row fails after the question row was written: both go, and no counter moves.
    bank.db().exec("insert into tab_exer (a1, a15) values ('US030101114' || '00001', 'old')");
    EXPECT_THROW(insertQuestion(bank.db(), "US03010111400001", q), DbError);
    EXPECT_EQ(intOf(bank, "select count(*) from tab_answ where a1 like 'US%'"), 0);
    EXPECT_EQ(intOf(bank, "select c3 from tab_kmmc where c1='030101'"), 2);
    EXPECT_EQ(intOf(bank, "select q from tab_rule where ftid='010001000001'"), 2);
    EXPECT_EQ(textOf(bank, "select a15 from tab_exer where a1='US03010111400001'"), "old");
}

class QuestionEditStore : public ::testing::Test {
protected:
    QuestionEditStore()
        : bank(TestBank::sampleSql() +
               "INSERT INTO tab_tx1 (A1, B1) VALUES (72, '简答');"
               "INSERT INTO tab_answ (A1, A2, A2_1, K3, A10, A13, ecount) VALUES "
               " ('0301010000011234-1', 'A', 4, '010002000001', '030101', 11, NULL);"
               "INSERT INTO tab_exer (A1, A15, jx) VALUES ('0301010000011234-1', X'7B5C72746631207061727420317D', NULL);"
               "INSERT INTO tab_title (A1, A15) VALUES ('0301010000011234', 'case'), ('0301010000011235', 'other');"
               "UPDATE tab_rule SET q=2 WHERE ftid='010002000001';") // the case part links it too
    {
    }

    QuestionEdit edit(const QString& key)
    {
        QuestionEdit e;
        e.key = key;
        e.optionCount = 3;
        e.answer = "AB";
        e.typeName = "多选题";
        return e;
    }

    TestBank bank;
};

TEST_F(QuestionEditStore, SavesTheRowTextsAndRecountsTheArticlesStillLinked)
{
    QuestionEdit e = edit("030101000001");
    e.stem = QVariant(QByteArray("{\\rtf1 {\\b new} stem}"));
    e.explanation = QVariant(); // emptied: NULL
    e.points = {"010001000002"}; // 010002000001 and 010001000001 unlinked
    const EditedQuestion r = saveQuestionEdit(bank.db(), e);
    EXPECT_EQ(r.typeCode, 14);
    EXPECT_EQ(r.editCount, 1);

    const auto row = bank.db().rows("select a2, a2_1, a13, k3, k4, k12, ecount from tab_answ where a1='030101000001'");
    EXPECT_EQ(row[0][0].toString(), "AB");
    EXPECT_EQ(row[0][1].toInt(), 3);
    EXPECT_EQ(row[0][2].toInt(), 14);
    EXPECT_EQ(row[0][3].toString(), "010001000002");
    EXPECT_EQ(row[0][4].toString(), "");
    EXPECT_TRUE(row[0][4].isValid());
    EXPECT_EQ(row[0][5].toString(), "");
    EXPECT_EQ(row[0][6].toInt(), 1);
    EXPECT_EQ(bank.db().scalar("select a15 from tab_exer where a1='030101000001'").toByteArray(),
              QByteArray("{\\rtf1 {\\b new} stem}"));
    EXPECT_FALSE(bank.db().scalar("select jx from tab_exer where a1='030101000001'").isValid());

    // The newly linked article gains this question (030102000001 and this one); the unlinked
    // ones lose it. Chapter and catalogue counters are untouched.
    EXPECT_EQ(intOf(bank, "select q from tab_rule where ftid='010001000002'"), 2);
    EXPECT_EQ(intOf(bank, "select q from tab_rule where ftid='010001000001'"), 1);
    EXPECT_EQ(intOf(bank, "select q from tab_rule where ftid='010002000001'"), 1);
    EXPECT_EQ(intOf(bank, "select q from tab_fgmc where id='010001'"), 3);
    EXPECT_EQ(intOf(bank, "select c3 from tab_kmmc where c1='030101'"), 2);
    EXPECT_FALSE(bank.db().scalar("select count(*) from tab_title where A15 <> 'case' and A15 <> 'other'").toBool());

    // Saving again raises ecount again; texts not handed over stay as stored. A key listed
    // twice is one link: the counters stay true.
    e.points = {"010001000002", "010001000001", "010001000001"};
    saveQuestionEdit(bank.db(), e);
    e.points = {"010001000002", "010001000001"};
    saveQuestionEdit(bank.db(), e);
    EXPECT_EQ(intOf(bank, "select q from tab_rule where ftid='010001000001'"), 2);
    EXPECT_EQ(intOf(bank, "select q from tab_rule where ftid='010001000002'"), 2);
    for (const char* ftid : {"010001000001", "010001000002", "010002000001"})
        EXPECT_EQ(intOf(bank, QStringLiteral("select q from tab_rule where ftid='%1'").arg(ftid)),
                  intOf(bank, QStringLiteral("select count(*) from tab_answ where '%1' in "
                                             "(k3,k4,k5,k6,k7,k8,k9,k10,k11,k12)").arg(ftid)))
            << ftid;
    EXPECT_EQ(saveQuestionEdit(bank.db(), edit("030101000001")).editCount, 4);
    EXPECT_EQ(bank.db().scalar("select a15 from tab_exer where a1='030101000001'").toByteArray(),
              QByteArray("{\\rtf1 {\\b new} stem}"));
}

TEST_F(QuestionEditStore, UnknownTypeNameStoresZeroAndCaseTextGoesToItsOwnRow)
{
    QuestionEdit e = edit("0301010000011234-1");
    e.typeName = "no such type";
    e.caseText = QVariant(QByteArray("{\\rtf1 shared}"));
    e.points = {"010002000001"};
    saveQuestionEdit(bank.db(), e);
    EXPECT_EQ(intOf(bank, "select a13 from tab_answ where a1='0301010000011234-1'"), 0);
    EXPECT_EQ(bank.db().scalar("select A15 from tab_title where A1='0301010000011234'").toByteArray(),
              QByteArray("{\\rtf1 shared}"));
    EXPECT_EQ(textOf(bank, "select A15 from tab_title where A1='0301010000011235'"), "other");
    EXPECT_EQ(intOf(bank, "select q from tab_rule where ftid='010002000001'"), 2);

    // A question without "-" never touches tab_title, even when handed a case text.
    e = edit("030101000002");
    e.caseText = QVariant(QByteArray("x"));
    saveQuestionEdit(bank.db(), e);
    EXPECT_EQ(textOf(bank, "select A15 from tab_title where A1='0301010000011235'"), "other");
    EXPECT_EQ(intOf(bank, "select count(*) from tab_title where A15='x'"), 0);
}

TEST_F(QuestionEditStore, AFailureLateInTheSaveUndoesEveryStep)
{
    bank.db().execScript("CREATE TRIGGER no_recount BEFORE UPDATE ON tab_rule BEGIN SELECT RAISE(ABORT, 'no'); END;");
    QuestionEdit e = edit("030101000001");
    e.stem = QVariant(QByteArray("changed"));
    e.points = {"010001000001"};
    EXPECT_THROW(saveQuestionEdit(bank.db(), e), DbError);
    EXPECT_EQ(textOf(bank, "select a15 from tab_exer where a1='030101000001'"), "题干一");
    const auto row = bank.db().rows("select a2, a2_1, a13, k4, ecount from tab_answ where a1='030101000001'");
    EXPECT_EQ(row[0][0].toString(), "B");
    EXPECT_EQ(row[0][1].toInt(), 4);
    EXPECT_EQ(row[0][2].toInt(), 11);
    EXPECT_EQ(row[0][3].toString(), "010002000001");
    EXPECT_EQ(row[0][4].toInt(), 0);

    // A question that is not in the bank is an error too.
    bank.db().execScript("DROP TRIGGER no_recount;");
    EXPECT_THROW(saveQuestionEdit(bank.db(), edit("NOPE")), DbError);
}

TEST_F(QuestionEditStore, StoredPointLinesJoinEntryAndTitle)
{
    EXPECT_EQ(storedPointLines(bank.db(), {"010001000001", "010002000001", "999999000001"}),
              (QStringList{"总则编第一条  ", "物权编第二百零五条", "999999000001"}));
    EXPECT_TRUE(isCasePart("0301010000011234-1"));
    EXPECT_EQ(caseKeyOf("0301010000011234-1"), "0301010000011234");
    EXPECT_FALSE(isCasePart("030101000001"));
    EXPECT_EQ(typeCodeByName(bank.db(), 1, "简答"), 72);
    EXPECT_EQ(typeCodeByName(bank.db(), 1, "简答' or '1'='1"), 0);
}

TEST(PointSelection, CatalogueEntriesArticlesAndTheLimit)
{
    TestBank bank(TestBank::sampleSql() + "INSERT INTO tab_fgmc (id, n) VALUES ('0100', '不列出');");
    const QVector<CatalogueEntry> entries = readCatalogueEntries(bank.db());
    ASSERT_EQ(entries.size(), 3); // the 4-character id is neither a group nor a law entry
    EXPECT_EQ(entries[0].id, "01");
    EXPECT_EQ(entries[1].name, "总则编");
    EXPECT_TRUE(readArticles(bank.db(), "01").isEmpty());
    const QVector<Article> articles = readArticles(bank.db(), "010001");
    ASSERT_EQ(articles.size(), 2);
    EXPECT_EQ(articles[1].key, "010001000002");
    EXPECT_EQ(articles[1].title, "第二条");

    const struct {
        int linked, ticked;
        SelectionVerdict verdict;
    } cases[] = {{0, 0, SelectionVerdict::NothingTicked}, {6, 0, SelectionVerdict::NothingTicked},
                 {3, 4, SelectionVerdict::Accepted},      {3, 5, SelectionVerdict::TooMany},
                 {0, 7, SelectionVerdict::Accepted},      {0, 8, SelectionVerdict::TooMany},
                 {8, 1, SelectionVerdict::TooMany}};
    for (const auto& c : cases)
        EXPECT_EQ(checkSelection(c.linked, c.ticked), c.verdict) << c.linked << "+" << c.ticked;
    EXPECT_EQ(selectionMessage(SelectionVerdict::TooMany, 3), "对应考点最多不能超过7条，已有考点3条！");
    EXPECT_EQ(selectionMessage(SelectionVerdict::NothingTicked, 3), "请选择对应考点，退出请按关闭按钮！");
}
