// The builder refuses bad sources: each case spoils one thing in a valid tree and expects the
// builder to name it.

#include "likeness.h"
#include "rules.h"
#include "source_tree.h"
#include "validate.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace qiming::bankbuild;
using qiming::bankbuild::testing::SourceTree;

namespace
{

QString joined(const Problems& problems)
{
    QStringList lines;
    for (const auto& p : problems)
        lines << p.toString();
    return lines.join(QLatin1Char('\n'));
}

struct BadSource {
    const char* name;
    const char* file;
    const char* from;
    const char* to;
    const char* expected; // part of the problem text
};

const BadSource kBadSources[] = {
    // answers against their type and option count
    {"single answer beyond the options", "questions/questions.txt", "answer: B", "answer: D",
     "one letter among the 3"},
    {"single answer of two letters", "questions/questions.txt", "answer: B", "answer: AB",
     "one letter among the 3"},
    {"multiple answer out of order", "questions/questions.txt", "answer: ACD", "answer: CAD", "in A-F order"},
    {"multiple answer of one letter", "questions/questions.txt", "answer: ACD", "answer: C",
     "two or more letters"},
    {"multiple answer beyond the options", "questions/questions.txt", "answer: ACD", "answer: ACE",
     "among the 4"},
    {"multiple answer in lower case", "questions/questions.txt", "answer: ACD", "answer: acd",
     "in A-F order"},
    {"true/false answered C", "questions/questions.txt", "answer: A\nlinks: 民法典17\n",
     "answer: C\nlinks: 民法典17\n", "true/false answer"},
    {"true/false with options", "questions/questions.txt", "answer: A\nlinks: 民法典17\n",
     "A: 对\nanswer: A\nlinks: 民法典17\n", "takes no options"},
    {"self-assessed answered 0", "questions/questions.txt", "stem: 简述诉讼时效。",
     "stem: 简述诉讼时效。\nanswer: 0", "its answer is \"1\""},
    {"choice with one option", "questions/questions.txt", "B: 十八周岁\nC: 二十周岁\n", "", "2 to 6 options"},
    {"seven options", "questions/questions.txt", "D: 丁\n", "D: 丁\nE: 戊\nF: 己\nG: 庚\n", "2 to 6 options"},
    {"gap in the option letters", "questions/questions.txt", "C: 丙\n", "", "gap in the letters"},
    // links
    {"link to a missing article", "questions/questions.txt", "links: 民法典17 民法典18",
     "links: 民法典17 民法典999", "no such article"},
    {"link to an unknown law", "questions/questions.txt", "links: 民法典18", "links: 合同法18",
     "no law has the alias"},
    {"link without a number", "questions/questions.txt", "links: 民法典18", "links: 民法典",
     "should read like"},
    {"same article twice", "questions/questions.txt", "links: 民法典17 民法典18", "links: 民法典17 民法典17",
     "linked twice"},
    {"eleven links", "questions/questions.txt", "links: 民法典17 民法典18",
     "links: 民法典17 民法典18 民法典188 刑法133-1 民法典17 民法典18 民法典188 刑法133-1 民法典17 民法典18 "
     "民法典188",
     "at most 10"},
    // multi-part questions
    {"part outside a case", "questions/questions.txt", "@chapter 030102\n@q 72 plain\nstem: 简述诉讼时效。\n",
     "@chapter 030102\n@part\nstem: 简述诉讼时效。\n", "@part outside a @case"},
    {"case with one part", "questions/questions.txt",
     "@part\nstem: 乙可以向谁请求赔偿？\nlinks: 刑法133-1 民法典188\n", "", "at least two @part"},
    {"case without a stem", "questions/questions.txt", "stem: 甲醉酒驾车撞坏乙的汽车。\n", "",
     "needs \"stem:\""},
    // chapter tree
    {"chapter without its parent", "chapters.txt", "0301   | 第一章 总则\n", "", "no parent 0301"},
    {"chapter code of five characters", "chapters.txt", "3101   |", "31011  |", "1, 2, 4 or 6"},
    {"chapter code twice", "chapters.txt", "3101   | 第一章 种类", "0201   | 第一章 种类", "used twice"},
    {"hidden row missing", "chapters.txt", "xx     | 未归类\n", "", "hidden chapter row"},
    {"paper prefix missing", "chapters.txt", "08     | 侵权\n", "", "draws from chapter 08"},
    {"nothing for the chart", "chapters.txt", "02     | 刑法 | chart", "02     | 刑法",
     "marked for the chart"},
    {"unknown chapter option", "chapters.txt", "02     | 刑法 | chart", "02     | 刑法 | chrat",
     "unknown column"},
    {"question in a missing chapter", "questions/questions.txt", "@chapter 030102", "@chapter 030109",
     "chapter 030109 does not exist"},
    {"question in a part", "questions/questions.txt", "@chapter 030102", "@chapter 03", "chapters of 4 or 6"},
    {"question in the hidden row", "questions/questions.txt", "@chapter 030102", "@chapter xx",
     "chapters of 4 or 6"},
    {"question before any chapter", "questions/questions.txt", "@chapter 030101\n", "",
     "before any @chapter"},
    // question types
    {"type not listed", "questions/questions.txt", "@q 72 plain", "@q 73 plain",
     "type 73 is not in types.txt"},
    {"type listed twice", "types.txt", "72 | 简答", "14 | 简答", "listed twice"},
    {"drawn type missing", "types.txt", "64 | 综合     | 20  | 20 20 20 20 20\n", "", "draws type 64"},
    {"self-assessed type with a letter name", "types.txt", "72 | 简答", "72 | 问答题", "subjective names"},
    {"choice type with a subjective name", "types.txt", "11 | 单选题", "11 | 简答",
     "must not be a subjective name"},
    {"drawn type without a score", "types.txt", "11 | 单选题   | 1   | 1 1 1 1 1",
     "11 | 单选题   | 1   | 0 1 1 1 1", "subject 1 draws type 11"},
    {"answer time too long", "types.txt", "| 15  |", "| 45  |", "0.1 and 30 minutes"},
    {"type with four scores", "types.txt", "| 0.5 | 1 1 1 1 1", "| 0.5 | 1 1 1 1", "five scores"},
    // laws
    {"article with text and summary", "laws/laws.txt", "text: 成年人为完全民事行为能力人。",
     "text: 成年人为完全民事行为能力人。\nsummary: 成年人。", "either"},
    {"article without text", "laws/laws.txt", "text: 成年人为完全民事行为能力人。\n", "", "either"},
    {"article number malformed", "laws/laws.txt", "@article 133-1", "@article 133之一", "should read like"},
    {"article twice", "laws/laws.txt", "@article 18", "@article 17", "defined twice"},
    {"law outside its group", "laws/laws.txt", "@law 020001", "@law 090001", "belongs to no group"},
    {"law id too short", "laws/laws.txt", "@law 020001", "@law 02001", "6 characters"},
    {"alias used twice", "laws/laws.txt", "alias: 刑法", "alias: 民法典", "used by two laws"},
    // text and records
    {"unpaired bold marker", "questions/questions.txt", "下列说法**正确**的有", "下列说法**正确的有",
     "unpaired **"},
    {"unpaired red marker", "laws/laws.txt", "summary: 危险驾驶罪。", "summary: ==危险驾驶罪。",
     "unpaired =="},
    {"unknown field", "questions/questions.txt", "jx: 见《民法典》第十七条。", "note: 见《民法典》第十七条。",
     "unknown field \"note\""},
    {"option on a case stem", "questions/questions.txt", "stem: 甲醉酒驾车撞坏乙的汽车。",
     "stem: 甲醉酒驾车撞坏乙的汽车。\nA: 选项", "does not belong to @case"},
    {"field given twice", "questions/questions.txt", "answer: B\n", "answer: B\nanswer: C\n", "given twice"},
    {"question without stem", "questions/questions.txt", "stem: 成年的年龄是：\n", "", "needs \"stem:\""},
    {"unknown record", "questions/questions.txt", "@q 14", "@question 14", "unknown record"},
    {"empty option", "questions/questions.txt", "C: 丙", "C:", "option is empty"},
    // explanations and the articles they cite
    {"true/false without explanation", "questions/questions.txt", "jx: 《民法典》第17条。\n", "",
     "true/false question needs an explanation"},
    {"short answer without model answer", "questions/questions.txt",
     "jx: 一般诉讼时效期间为三年（民法典第一百八十八条）。\n", "", "type 72 is answered"},
    {"case part without model answer", "questions/questions.txt", "jx: 危险驾驶罪，《刑法》第一百三十三条之一。\n",
     "", "type 70 is answered"},
    {"cited article in Chinese numerals not linked", "questions/questions.txt", "jx: 见《民法典》第十七条。",
     "jx: 见《民法典》第十七条、第一百八十八条。", "cites 民法典第一百八十八条 but the question does not link it"},
    {"cited article in Arabic numerals not linked", "questions/questions.txt", "jx: 《民法典》第17条。",
     "jx: 《民法典》第17条、第18条。", "cites 民法典第18条"},
    {"bare alias before the citation", "questions/questions.txt", "（民法典第一百八十八条）",
     "（民法典第十七条）", "cites 民法典第十七条"},
    {"citation of 之一 not linked", "questions/questions.txt", "jx: 危险驾驶罪，《刑法》第一百三十三条之一。",
     "jx: 危险驾驶罪，《刑法》第一百三十三条之二。", "cites 刑法第一百三十三条之二"},
    {"citation without a statute named matches no link", "questions/questions.txt", "受第一百八十八条的",
     "受第一百八十九条的", "cites 第一百八十九条"},
    {"citation after another statute's title", "questions/questions.txt", "jx: 危险驾驶罪，《刑法》第一百三十三条之一。",
     "jx: 危险驾驶罪，《刑法》第一百三十三条之一；另见《民法典》第一百三十三条。", "cites 民法典第一百三十三条"},
    // keys that give themselves away, questions that read alike
    {"single key twice every other option", "questions/questions.txt", "B: 十八周岁", "B: 年满十八周岁的人",
     "the key B (8 characters) is at least twice as long as every other option"},
    {"multiple key twice every other option", "questions/questions.txt", "A: 甲\n", "A: 甲乙\n",
     "the key A (2 characters) is at least twice"},
    {"question copied", "questions/questions.txt", "@q 31\n",
     "@q 11\nstem: 成年的年龄是：\nA: 十六周岁\nB: 十八周岁\nC: 二十周岁\nanswer: B\n@q 31\n",
     "questions/questions.txt:18: stem and options are 100 % alike with 030101110001 "
     "(questions/questions.txt:2)"},
    {"alike names no question", "questions/questions.txt", "links: 民法典18\n@q 31",
     "links: 民法典18\nalike: 030101110009\n@q 31", "alike: no question has the id 030101110009"},
    // bank settings
    {"pass mark above subject 1's total", "bank.txt", "least-mark: 96", "least-mark: 161",
     "does not fit subject 1's paper total 160"},
    {"pass mark not a number", "bank.txt", "least-mark: 96", "least-mark: 九十六", "not a whole number"},
    {"no product id", "bank.txt", "product: QIMING000001\n", "", "product id"},
};

void PrintTo(const BadSource& c, std::ostream* os)
{
    *os << c.name;
}

class BadSourceTest : public ::testing::TestWithParam<BadSource>
{
};

TEST(BankSources, TheTestTreeIsValid)
{
    SourceTree tree;
    EXPECT_TRUE(tree.problems().isEmpty()) << joined(tree.problems()).toStdString();
}

TEST_P(BadSourceTest, IsRefusedWithItsReason)
{
    const BadSource& c = GetParam();
    SourceTree tree;
    tree.replace(QString::fromUtf8(c.file), QString::fromUtf8(c.from), QString::fromUtf8(c.to));
    const QString text = joined(tree.problems());
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.expected))) << "expected \"" << c.expected << "\" in:\n"
                                                              << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Rules, BadSourceTest, ::testing::ValuesIn(kBadSources), [](const auto& param) {
    std::string name;
    for (const char* p = param.param.name; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

TEST(BankSources, ProblemsNameFileAndLine)
{
    SourceTree tree;
    tree.replace(QStringLiteral("questions/questions.txt"), QStringLiteral("answer: ACD"),
                 QStringLiteral("answer: A"));
    const Problems problems = tree.problems();
    ASSERT_EQ(problems.size(), 1);
    // The @q 14 record starts on line 10 of the question file.
    EXPECT_EQ(problems[0].origin, QStringLiteral("questions/questions.txt:10"));
}

TEST(BankSources, QuotasNeedHalfAgainWhatAPaperDraws)
{
    SourceTree tree;
    QString text = joined(tree.problems(true));
    EXPECT_TRUE(text.contains(QStringLiteral(
        "科目甲 draws 80 questions of type 11 from chapter 03 and needs 120, but only 1 exist")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(
        QStringLiteral("科目丁 draws 1 questions of type 70 from chapter 08 and needs 2, but only 0 exist")));
    // The case's two parts of type 70 under 05 would fill 科目丁's quota of 2, but not 1.5 times it.
    EXPECT_TRUE(text.contains(
        QStringLiteral("科目丁 draws 2 questions of type 70 from chapter 05 and needs 3, but only 2 exist")));

    tree.replace(QStringLiteral("questions/questions.txt"), QStringLiteral("@part\nstem: 甲的行为构成何罪？"),
                 QStringLiteral("@part\nstem: 甲应否赔偿？\nlinks: 民法典188\njx: 应当。\n@part\nstem: 甲的行为构成何罪？"));
    text = joined(tree.problems(true));
    EXPECT_FALSE(text.contains(QStringLiteral("type 70 from chapter 05"))) << text.toStdString();
}

// Characters no other call has returned, so that made-up questions never read alike.
QString uniqueWord(int length)
{
    static int next = 0x4E00;
    QString w;
    for (int i = 0; i < length; ++i)
        w += QChar(next++);
    return w;
}

// Appends `count` choice questions of `type` keyed `answer` to the test tree.
void appendKeyed(SourceTree& tree, int type, const QString& answer, int count)
{
    QString text = QStringLiteral("@chapter 030101\n");
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("@q %1\nstem: %2\nA: 甲\nB: 乙\nC: 丙\nD: 丁\nanswer: %3\nlinks: 民法典17\n")
                    .arg(type)
                    .arg(uniqueWord(6))
                    .arg(answer);
    tree.append(QStringLiteral("questions/questions.txt"), text);
}

TEST(BankSources, RefusesMultipleChoiceKeysOfMostlyOneCount)
{
    // The test tree holds one multiple-choice question keyed ACD (three letters).
    SourceTree balanced;
    appendKeyed(balanced, 14, QStringLiteral("AB"), 10);
    appendKeyed(balanced, 14, QStringLiteral("ABC"), 9); // 10 of 20 have three letters: half is allowed
    appendKeyed(balanced, 14, QStringLiteral("ABCD"), 0);
    EXPECT_TRUE(balanced.problems().isEmpty()) << joined(balanced.problems()).toStdString();

    SourceTree threes;
    appendKeyed(threes, 14, QStringLiteral("ABCD"), 9);
    appendKeyed(threes, 14, QStringLiteral("BCD"), 11); // 12 of 21
    EXPECT_TRUE(joined(threes.problems()).contains(QStringLiteral("12 of 21 multiple-choice keys have 3 letters")))
        << joined(threes.problems()).toStdString();

    SourceTree few; // too few to judge
    appendKeyed(few, 14, QStringLiteral("ABC"), 10);
    EXPECT_TRUE(few.problems().isEmpty()) << joined(few.problems()).toStdString();
}

TEST(BankSources, RefusesSingleChoiceKeysOfMostlyOneLetter)
{
    // The test tree holds one single-choice question keyed B.
    SourceTree spread;
    for (const char* letter : {"A", "B", "C", "D"})
        appendKeyed(spread, 11, QString::fromLatin1(letter), 5);
    EXPECT_TRUE(spread.problems().isEmpty()) << joined(spread.problems()).toStdString();

    SourceTree mostlyC;
    appendKeyed(mostlyC, 11, QStringLiteral("A"), 6);
    appendKeyed(mostlyC, 11, QStringLiteral("D"), 6);
    appendKeyed(mostlyC, 11, QStringLiteral("C"), 9); // 9 of 22 is above 40 %
    const QString text = joined(mostlyC.problems());
    EXPECT_TRUE(text.contains(QStringLiteral("9 of 22 single-choice keys are C"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("keys are A")));
}

TEST(BankSources, KeyDistributionCountsEveryChoiceQuestion)
{
    SourceTree tree;
    appendKeyed(tree, 14, QStringLiteral("AB"), 2);
    appendKeyed(tree, 11, QStringLiteral("D"), 3);
    const KeyDistribution d = keyDistribution(tree.read());
    EXPECT_EQ(d.multiples, 3);
    EXPECT_EQ(d.singles, 4);
    EXPECT_EQ(d.toString(),
              QStringLiteral("multiple-choice keys by count 2:2 3:1; single-choice keys by letter B:1 D:3"));
}

// Appends single-choice questions to `chapter`, the first `longest` of them keyed to the strictly
// longest option (three characters against two, not enough to give itself away), the others to
// an option of the same length as the rest. Every question has characters of its own, so none
// reads like another, and the keys turn through the letters.
void appendSingles(SourceTree& tree, const QString& chapter, int count, int longest)
{
    QString text = QStringLiteral("@chapter %1\n").arg(chapter);
    for (int i = 0; i < count; ++i) {
        const int key = i % 4;
        text += QStringLiteral("@q 11\nstem: %1\n").arg(uniqueWord(6));
        for (int o = 0; o < 4; ++o)
            text += QStringLiteral("%1: %2\n").arg(QChar(u'A' + o)).arg(uniqueWord(o == key && i < longest ? 3 : 2));
        text += QStringLiteral("answer: %1\nlinks: 民法典17\n").arg(QChar(u'A' + key));
    }
    tree.append(QStringLiteral("questions/questions.txt"), text);
}

TEST(BankSources, RefusesKeysThatAreTooOftenTheLongestOption)
{
    // The test tree holds one single-choice question (in subject 0), keyed to an option as long as
    // the others. A subject is judged from 20 single-choice questions: 6 of 20 is 30 %, allowed.
    SourceTree subjectAtLimit;
    appendSingles(subjectAtLimit, QStringLiteral("3101"), 20, 6);
    appendSingles(subjectAtLimit, QStringLiteral("0201"), 30, 0);
    EXPECT_TRUE(subjectAtLimit.problems().isEmpty()) << joined(subjectAtLimit.problems()).toStdString();

    SourceTree subject;
    appendSingles(subject, QStringLiteral("3101"), 20, 7);
    appendSingles(subject, QStringLiteral("0201"), 30, 0);
    QString text = joined(subject.problems());
    EXPECT_TRUE(text.contains(QStringLiteral("chapters.txt:17: the key is strictly the longest option in 7 of 20 "
                                             "single-choice questions of 3 行政法 (at most 30 % may be)")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("of the bank"))) << text.toStdString(); // 7 of 51

    // The bank as a whole, where no subject has enough questions to be judged on its own.
    SourceTree bank;
    appendSingles(bank, QStringLiteral("3101"), 19, 10);
    appendSingles(bank, QStringLiteral("0201"), 17, 2);
    text = joined(bank.problems());
    EXPECT_TRUE(text.contains(QStringLiteral("questions: the key is strictly the longest option in 12 of 37 "
                                             "single-choice questions of the bank")))
        << text.toStdString();

    // A chapter of 40 or more single-choice questions may have 40 %, not more.
    SourceTree chapter;
    appendSingles(chapter, QStringLiteral("030101"), 39, 17); // with the tree's own, 17 of 40 in 0301
    appendSingles(chapter, QStringLiteral("0201"), 40, 0);    // subject 0: 17 of 80
    text = joined(chapter.problems());
    EXPECT_TRUE(text.contains(QStringLiteral("chapters.txt:6: the key is strictly the longest option in 17 of 40 "
                                             "single-choice questions of 0301 第一章 总则 (at most 40 % may be)")))
        << text.toStdString();
    EXPECT_EQ(chapter.problems().size(), 1) << text.toStdString();
}

TEST(BankSources, MeasuresOptionsWithoutMarkup)
{
    // Eight characters with their markup, four without: not twice the others' four.
    SourceTree tree;
    tree.replace(QStringLiteral("questions/questions.txt"), QStringLiteral("B: 十八周岁"),
                 QStringLiteral("B: **十八**周岁"));
    EXPECT_TRUE(tree.problems().isEmpty()) << joined(tree.problems()).toStdString();
}

TEST(BankSources, RefusesTooManyKeysOfEveryOption)
{
    // The tree's own multiple-choice key ACD leaves one option out; 3 of 20 take all four.
    SourceTree fifteen;
    appendKeyed(fifteen, 14, QStringLiteral("ABCD"), 3);
    appendKeyed(fifteen, 14, QStringLiteral("AB"), 8);
    appendKeyed(fifteen, 14, QStringLiteral("BCD"), 8);
    EXPECT_TRUE(fifteen.problems().isEmpty()) << joined(fifteen.problems()).toStdString();

    SourceTree sixteen;
    appendKeyed(sixteen, 14, QStringLiteral("ABCD"), 4);
    appendKeyed(sixteen, 14, QStringLiteral("AB"), 10);
    appendKeyed(sixteen, 14, QStringLiteral("BCD"), 10);
    const QString text = joined(sixteen.problems());
    EXPECT_TRUE(text.contains(QStringLiteral("questions: 4 of 25 multiple-choice keys take every option")))
        << text.toStdString();
}

TEST(BankSources, AQuestionMarkedAlikeIsSpared)
{
    const QString copy = QStringLiteral("@q 11\nstem: 成年的年龄是：\nA: 十六周岁\nB: 十八周岁\nC: 二十周岁\nanswer: B\n"
                                        "links: 民法典17\n");
    SourceTree tree;
    tree.append(QStringLiteral("questions/questions.txt"),
                QStringLiteral("@chapter 0201\n") + copy + QStringLiteral("alike: 030101110001\n"));
    EXPECT_TRUE(tree.problems().isEmpty()) << joined(tree.problems()).toStdString();

    // The parts of one case share its stem and are never compared with each other; a part of
    // another case with the same stem is.
    SourceTree cases;
    cases.append(QStringLiteral("questions/questions.txt"),
                 QStringLiteral("@chapter 0501\n@case 70\nstem: 甲醉酒驾车撞坏乙的汽车。\n@part\nstem: 甲的行为构成何罪？\n"
                                "links: 刑法133-1\njx: 危险驾驶罪。\n@part\nstem: 谁赔偿？\nlinks: 刑法133-1\njx: 甲。\n"));
    const QString text = joined(cases.problems());
    EXPECT_TRUE(text.contains(QStringLiteral("100 % alike with 050100700001CASE-1"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("alike with 050100700002CASE-1"))) << text.toStdString();
}

TEST(BankSources, LikenessIsTheJaccardIndexOfCharacterBigrams)
{
    EXPECT_DOUBLE_EQ(likeness(QStringLiteral("甲乙丙"), QStringLiteral("甲乙丙")), 1.0);
    // {甲乙 乙丙} and {甲乙 乙丁}: one shared of three
    EXPECT_DOUBLE_EQ(likeness(QStringLiteral("甲乙丙"), QStringLiteral("甲 乙\n丁")), 1.0 / 3);
    EXPECT_DOUBLE_EQ(likeness(QStringLiteral("甲"), QStringLiteral("乙")), 0.0);

    // The filtered search finds what comparing every pair finds.
    QStringList texts;
    QVector<int> groups;
    QRandomGenerator random(29);
    for (int i = 0; i < 400; ++i) {
        QString t;
        for (int c = 0; c < 12 + int(random.bounded(30)); ++c)
            t += QChar(0x4E00 + int(random.bounded(24)));
        texts << t;
        groups << (i % 7 == 0 ? i / 70 : -1);
    }
    for (int i = 0; i < 40; ++i) // near-copies: one character changed
        texts << QString(texts[i * 9]).replace(3, 1, QChar(0x9000 + i)), groups << -1;
    for (const double threshold : {0.5, 0.8}) {
        QVector<QPair<int, int>> expected;
        for (int a = 0; a < texts.size(); ++a)
            for (int b = a + 1; b < texts.size(); ++b)
                if (likeness(texts[a], texts[b]) > threshold && (groups[a] < 0 || groups[a] != groups[b]))
                    expected.append({a, b});
        QVector<QPair<int, int>> found;
        for (const auto& p : alikePairs(texts, groups, threshold))
            found.append({p.first, p.second});
        EXPECT_EQ(found, expected) << threshold;
        EXPECT_FALSE(expected.isEmpty());
    }
}

TEST(BankSources, CountsQuestionsLinkedToJudicialInterpretations)
{
    SourceTree tree;
    tree.append(QStringLiteral("laws/laws.txt"),
                QStringLiteral("@law 010002\nalias: 民法典总则编解释\n"
                               "name: 最高人民法院关于适用《中华人民共和国民法典》总则编若干问题的解释\n"
                               "@article 1\nsummary: 适用范围。\n"));
    tree.replace(QStringLiteral("questions/questions.txt"), QStringLiteral("links: 民法典17 民法典18"),
                 QStringLiteral("links: 民法典17 民法典总则编解释1"));
    tree.replace(QStringLiteral("questions/questions.txt"), QStringLiteral("links: 民法典188"),
                 QStringLiteral("links: 民法典总则编解释1"));
    EXPECT_EQ(interpretationQuestions(tree.read()), 2);
}

TEST(BankSources, ReadsArticleNumbersAsStatutesWriteThem)
{
    const struct {
        const char* text;
        int number;
    } cases[] = {{"十", 10},          {"十七", 17},      {"二十", 20},     {"一百零九", 109},
                 {"一百五十三", 153}, {"一千二百六十", 1260}, {"一千零一", 1001}, {"两百", 200},
                 {"153", 153},        {"百", -1},        {"一二", -1},     {"", -1},
                 {"第五", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(parseNumber(QString::fromUtf8(c.text)), c.number) << c.text;
}

TEST(BankSources, DerivesIdsOrdersAndCaptions)
{
    SourceTree tree;
    const Bank bank = tree.read();
    QStringList ids;
    for (const auto& q : bank.questions)
        ids << q.id;
    EXPECT_EQ(ids, (QStringList{"030101110001", "030101140001", "030101310001", "030102720001",
                                "050100700001CASE-1", "050100700001CASE-2"}));
    ASSERT_EQ(bank.cases.size(), 1);
    EXPECT_EQ(bank.cases[0].id, QStringLiteral("050100700001CASE"));
    EXPECT_EQ(bank.questions[2].order, 3);
    EXPECT_EQ(bank.questions[3].order, 1);
    EXPECT_EQ(bank.questions[4].links, (QStringList{"02000101331"}));
    // Self-assessed questions take "1" and one option; true/false two.
    EXPECT_EQ(bank.questions[3].answer, QStringLiteral("1"));
    EXPECT_EQ(bank.questions[3].optionCount, 1);
    EXPECT_EQ(bank.questions[2].optionCount, 2);
    for (const auto& c : bank.chapters) {
        if (c.code == QLatin1String("030101")) {
            EXPECT_EQ(c.caption, QStringLiteral("民法　第一章 总则　第一节 自然人"));
        }
        if (c.code == QLatin1String("030102")) {
            EXPECT_EQ(c.caption, QStringLiteral("时效专题"));
        }
    }
}

} // namespace
