// The builder refuses bad sources: each case spoils one thing in a valid tree and expects the
// builder to name it.

#include "rules.h"
#include "source_tree.h"
#include "validate.h"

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

// Appends `count` choice questions of `type` keyed `answer` to the test tree.
void appendKeyed(SourceTree& tree, int type, const QString& answer, int count)
{
    QString text = QStringLiteral("@chapter 030101\n");
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("@q %1\nstem: 题%2\nA: 甲\nB: 乙\nC: 丙\nD: 丁\nanswer: %3\nlinks: 民法典17\n")
                    .arg(type)
                    .arg(i)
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
