// The wrong-question book: the wrong set by chapter with everything a candidate reviews, rich
// text kept, and files that never overwrite one another.

#include "odt_checks.h"
#include "test_bank.h"

#include "richtext/rtf.h"
#include "search/wrong_book.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace qiming;
using qiming::testing::TestBank;

namespace {

// Two wrong questions in two sections, one wrong but discarded, one right.
const char* const kWrong = R"SQL(
UPDATE tab_answ SET E2='C', E4=-3, A14='漏看了“不得”' WHERE A1='030101000001';
UPDATE tab_answ SET E2='AB', E4=-1 WHERE A1='030102000001';
UPDATE tab_answ SET E2='A', E4=-2, F1=1 WHERE A1='030101000002';
)SQL";

bool hasBoldText(const QTextDocument& doc, const QString& text)
{
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().text().contains(text) && it.fragment().charFormat().fontWeight() >= QFont::Bold)
                return true;
    return false;
}

} // namespace

TEST(WrongBook, ChapterByChapterWithAnswersExplanationArticlesAndNote)
{
    TestBank bank(TestBank::sampleSql() + kWrong);
    bank.db().exec("UPDATE tab_exer SET A15=? WHERE A1='030101000001'",
                   {richtext::fromHtml("<p>下列说法<b>不正确</b>的是</p><p>A. 甲 B. 乙 C. 丙</p>")});
    EXPECT_EQ(wrongQuestionCount(bank.db(), {}), 2);
    EXPECT_EQ(wrongQuestionCount(bank.db(), {"0", "030102"}), 1);
    EXPECT_EQ(wrongQuestionCount(bank.db(), {"1", ""}), 0);

    QTextDocument doc;
    ASSERT_EQ(buildWrongBook(bank.db(), {}, "错题本", doc), 2);
    const QString text = doc.toPlainText();
    const QStringList expected = {"错题本",
                                  "第一节 平等原则",
                                  "第1题",
                                  "下列说法不正确的是",
                                  "你的答案：C",
                                  "正确答案：B",
                                  "解析一",
                                  "总则编 第一条",
                                  "物权编 第二百零五条",
                                  "我的笔记：漏看了“不得”",
                                  "第二节 诚信原则",
                                  "第2题",
                                  "题干三",
                                  "你的答案：AB",
                                  "正确答案：A"};
    qsizetype at = 0;
    for (const QString& piece : expected) {
        const qsizetype found = text.indexOf(piece, at);
        EXPECT_GE(found, 0) << piece.toStdString() << " in order";
        if (found >= 0)
            at = found + piece.size();
    }
    EXPECT_FALSE(text.contains("题干二")) << "a discarded question stays out";
    EXPECT_TRUE(hasBoldText(doc, "不正确")) << "the stem keeps its bold run";

    QTextDocument one;
    EXPECT_EQ(buildWrongBook(bank.db(), {"0", "030102"}, "错题本", one), 1);
    EXPECT_FALSE(one.toPlainText().contains("第一节"));
}

TEST(WrongBook, SubjectiveQuestionsShowTheModelAnswerOnceAndAnswersStandOut)
{
    // A case analysis (self-assessed "会") and a short answer (a type that never reveals its
    // answer while practising), both with a model answer in the explanation; one without.
    TestBank bank(TestBank::sampleSql() + QStringLiteral(R"SQL(
INSERT INTO tab_tx1 (A1, B1, B2, B3, time) VALUES (70, '案例分析', 1, 10, 15), (72, '简答', 1, 5, 5);
INSERT INTO tab_answ (A1, A2, A2_1, A10, A13, E2, E3, E4, F1, xx, ecount) VALUES
 ('030102000070', '1', 2, '030102', 70, '0', 0, -1, 0, 3, 0),
 ('030102000072', '1', 2, '030102', 72, '0', 0, -1, 0, 3, 0),
 ('030102000073', '1', 2, '030102', 72, '0', 0, -1, 0, 3, 0);
INSERT INTO tab_exer (A1, A15, jx) VALUES
 ('030102000070', '案例题干', '要点一：合同成立'), ('030102000072', '简答题干', '要点二：要约可撤回'),
 ('030102000073', '无解析题干', NULL);
)SQL"));
    QTextDocument doc;
    ASSERT_EQ(buildWrongBook(bank.db(), {}, "错题本", doc), 3);
    const QString text = doc.toPlainText();
    EXPECT_TRUE(text.contains("参考答案：\n要点一：合同成立")) << text.toStdString();
    EXPECT_TRUE(text.contains("参考答案：\n要点二：要约可撤回"));
    EXPECT_TRUE(text.contains("无解析题干\n你的答案：不会\n参考答案：（题库中没有参考答案）"));
    EXPECT_EQ(text.count("要点一"), 1) << "the model answer is not repeated under 解析";
    EXPECT_FALSE(text.contains("正确答案：会"));
    EXPECT_FALSE(text.contains("本题型无标准答案"));
    EXPECT_FALSE(text.contains("解析："));
    // The answer lines are bold and larger than the body text.
    bool prominent = false;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        if (b.text().startsWith("你的答案："))
            prominent = b.begin().fragment().charFormat().font().pointSize() > doc.defaultFont().pointSize() &&
                        b.begin().fragment().charFormat().fontWeight() >= QFont::Bold;
    EXPECT_TRUE(prominent);
}

TEST(WrongBook, SavedFilesNeverOverwriteAndAreWhatTheySayTheyAre)
{
    TestBank bank(TestBank::sampleSql() + kWrong);
    QTextDocument doc;
    buildWrongBook(bank.db(), {}, "错题本", doc);
    QTemporaryDir dir;
    const QString folder = dir.filePath("文档/启明学堂"); // made when missing
    const QString first = saveWrongBook(doc, BookFormat::Odt, folder, "错题本 2026年03月06日");
    ASSERT_FALSE(first.isEmpty());
    EXPECT_TRUE(first.endsWith("/错题本 2026年03月06日.odt"));
    QFile f1(first);
    ASSERT_TRUE(f1.open(QIODevice::ReadOnly));
    const QByteArray odt = f1.readAll();
    EXPECT_TRUE(odt.startsWith("PK")) << "an OpenDocument file is a zip";
    EXPECT_TRUE(odt.contains("application/vnd.oasis.opendocument.text"));
    f1.close();

    const QString second = saveWrongBook(doc, BookFormat::Odt, folder, "错题本 2026年03月06日");
    EXPECT_TRUE(second.endsWith("/错题本 2026年03月06日 (2).odt"));
    QFile again(first);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), odt) << "the first file is untouched";

    const QString pdf = saveWrongBook(doc, BookFormat::Pdf, folder, "错题本 2026年03月06日");
    EXPECT_TRUE(pdf.endsWith("/错题本 2026年03月06日.pdf"));
    QFile p(pdf);
    ASSERT_TRUE(p.open(QIODevice::ReadOnly));
    EXPECT_TRUE(p.read(5) == "%PDF-");
    EXPECT_GT(p.size(), 1000);

    // A folder that cannot be made: no file, and a reason in plain words.
    QFile blocker(dir.filePath("占位"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString error;
    EXPECT_TRUE(saveWrongBook(doc, BookFormat::Pdf, dir.filePath("占位/子目录"), "x", &error).isEmpty());
    EXPECT_TRUE(error.contains("无法建立文件夹"));
}

TEST(WrongBook, OdtGivesChineseTextItsSizesAndWeights)
{
    TestBank bank(TestBank::sampleSql() + kWrong);
    QTextDocument doc;
    buildWrongBook(bank.db(), {}, "错题本", doc);
    QTemporaryDir dir;
    const QString odt = saveWrongBook(doc, BookFormat::Odt, dir.path(), "错题本");
    ASSERT_FALSE(odt.isEmpty());
    // The title at 20 points, the chapter headings at 15, the bold labels.
    qiming::testing::expectAsianTwins(odt, {"style:font-size-asian=\"20pt\"", "style:font-size-asian=\"15pt\"",
                                            "style:font-weight-asian=\"bold\""});
    EXPECT_TRUE(qiming::testing::odtPart(odt, "content.xml").contains("第一节 平等原则"));
    QFile f(odt);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.read(38).mid(30), "mimetype") << "OpenDocument's first entry";

    QString why;
    const QString flat = qiming::testing::libreOfficeFlatXml(odt, &why);
    if (flat.isEmpty())
        GTEST_SKIP() << why.toStdString();
    // LibreOffice read them as the sizes of the Chinese text.
    EXPECT_TRUE(flat.contains("style:font-size-asian=\"20pt\"")) << flat.toStdString();
    EXPECT_TRUE(flat.contains("style:font-weight-asian=\"bold\""));
}

TEST(WrongBook, PdfTextIsTheRealCharactersAndSeparatorsStayOnOneLine)
{
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    ASSERT_FALSE(pdftotext.isEmpty()) << "poppler-utils (scripts/deps.sh) provides pdftotext";
    // Ideographs that are also radicals (一 人 民 文 大 子 心 言 …) in stem, answers and headings.
    TestBank bank(TestBank::sampleSql() + kWrong);
    const QString stem = "一人民文大子心言之乃乙了二五亠人儿入八冂冖几凵刀力勹匕匸十卜卩厂厶又口囗土士夂夊夕女寸小尢尸山巛工己巾干幺广廴廾弋弓彐彡彳";
    bank.db().exec("UPDATE tab_exer SET A15=? WHERE A1='030101000001'", {stem});
    QTextDocument doc;
    buildWrongBook(bank.db(), {}, "错题本", doc);
    QTemporaryDir dir;
    const QString pdf = saveWrongBook(doc, BookFormat::Pdf, dir.path(), "错题本");
    ASSERT_FALSE(pdf.isEmpty());
    QProcess p;
    p.start(pdftotext, {"-layout", "-enc", "UTF-8", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    int radicals = 0;
    for (const uint c : text.toUcs4())
        radicals += c >= 0x2E80 && c <= 0x2FDF;
    EXPECT_EQ(radicals, 0) << text.toStdString();
    QString joined = text;
    joined.remove(QRegularExpression("\\s"));
    for (const QString& piece : {stem, QString("第一节平等原则"), QString("你的答案：C"), QString("正确答案：B"),
                                 QString("物权编第二百零五条")})
        EXPECT_TRUE(joined.contains(piece)) << piece.toStdString() << " in\n" << text.toStdString();
    // One separator per question, each whole on its line.
    const QStringList rules = text.split('\n').filter(QRegularExpression("^\\s*─+\\s*$"));
    EXPECT_EQ(rules.size(), 2) << text.toStdString();
    for (const QString& r : rules)
        EXPECT_EQ(r.trimmed(), rules.first().trimmed());
}
