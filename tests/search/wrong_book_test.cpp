// The wrong-question book: the wrong set by chapter with everything a candidate reviews, rich
// text kept, and files that never overwrite one another.

#include "test_bank.h"

#include "richtext/rtf.h"
#include "search/wrong_book.h"

#include <QFile>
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
