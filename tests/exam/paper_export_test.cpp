#include "test_bank.h"

#include "exam/paper_export.h"
#include "richtext/rtf.h"
#include "store/schema.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace qiming;
using qiming::testing::TestBank;

namespace {

QString exported(TestBank& bank)
{
    QTextDocument doc;
    buildPaperDocument(bank.dm(), 1, "tab_exam1", "2026年03月07日科目甲[1]", doc);
    return doc.toPlainText();
}

} // namespace

TEST(PaperExport, QuestionsByTypeThenAnswersWithExplanationsAndArticles)
{
    TestBank bank(TestBank::sampleSql());
    bank.db().exec(paperTableDdl("tab_exam1"));
    bank.db().exec("insert into tab_exam1 (A1, A2, A13, jx, K3, K4) select A1, A2, A13, NULL, K3, K4 from tab_answ");
    bank.db().exec("update tab_exam1 set jx=? where A1='030101000001'",
                   {richtext::fromHtml("<p>依据<b>第一条</b>。</p>")});
    bank.db().exec("update tab_exer set A15=? where A1='030101000001'", {richtext::fromHtml("<p>甲的行为<i>属于</i>？</p>")});
    // The second law's article belongs to an entry named through its own id.
    const QString text = exported(bank);

    const QStringList expectedOrder = {
        "2026年03月07日科目甲[1]",
        "一、单选题[共80题，每题1分，总计80分]",
        "1、甲的行为属于？",
        "2、题干三",
        "二、多选题[共40题，每题2分，总计80分]",
        "3、题干二",
        "答案：",
        "第1题",
        "试题答案：B",
        "试题解析：",
        "依据第一条。",
        "考点：",
        "总则编 第一条  ；",
        "为了保护民事主体的合法权益……",
        "物权编 第二百零五条；",
        "第2题",
        "试题答案：A",
        "第3题",
        "试题答案：ACD",
    };
    qsizetype at = 0;
    for (const QString& piece : expectedOrder) {
        const qsizetype found = text.indexOf(piece, at);
        ASSERT_GE(found, 0) << piece.toStdString() << "\n--- in ---\n" << text.toStdString();
        at = found + piece.size();
    }
    // No explanation, no block; the multiple-choice question has no second article.
    EXPECT_EQ(text.count("试题解析："), 1);
    EXPECT_EQ(text.count("考点："), 3);
}

TEST(PaperExport, SpecialTypesAndUnknownLaws)
{
    TestBank bank(TestBank::sampleSql());
    bank.db().exec(paperTableDdl("tab_exam1"));
    bank.db().exec(R"(insert into tab_exam1 (A1, A2, A13, K3) values
        ('030101000031', 'B', 31, NULL), ('030101000070', 'X', 70, 'zz0000000001'),
        ('0301010000AB-01', 'A', 64, NULL))");
    bank.db().exec("insert into tab_rule (ftid, id, sn, n) values ('zz0000000001', 'zz0000', '第九条', '')");
    bank.db().exec("insert into tab_title (A1, A15) values ('0301010000AB-01', '案例材料')");
    const QString text = exported(bank);
    EXPECT_TRUE(text.contains("试题答案：错误"));
    EXPECT_FALSE(text.contains("试题答案：X"));  // case questions print no answer
    EXPECT_TRUE(text.contains("\n第九条；"));      // the law is not in the catalogue
    EXPECT_TRUE(text.contains("案例材料"));
    EXPECT_TRUE(text.contains("未知题型[共0题，每题0分，总计0分]"));
    EXPECT_EQ(ChineseOrdinal(3), "三、");
    EXPECT_EQ(ChineseOrdinal(6), "--");

    QTemporaryDir dir;
    QTextDocument doc;
    buildPaperDocument(bank.dm(), 1, "tab_exam1", "t", doc);
    EXPECT_TRUE(writeOpenDocument(doc, dir.path() + "/paper.odt"));
    EXPECT_GT(QFileInfo(dir.path() + "/paper.odt").size(), 0);
    // A second write never replaces the first.
    QString error;
    EXPECT_FALSE(writeOpenDocument(doc, dir.path() + "/paper.odt", &error));
    EXPECT_FALSE(error.isEmpty());
}
