// The text layout of Chinese question files, variant by variant, and the problems found in it.
#include "import/text_layout.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace qiming;

namespace
{

QString optionTexts(const ImportedQuestion& q)
{
    QStringList out;
    for (const ImportedOption& o : q.options)
        out << QString(o.letter) + QLatin1Char('=') + o.text;
    return out.join(QLatin1Char('|'));
}

QStringList problemTexts(const ImportResult& r)
{
    QStringList out;
    for (const ImportProblem& p : r.problems)
        out << QString::number(p.question) + QLatin1Char(':') + p.text;
    return out;
}

struct LayoutCase {
    const char* name;
    const char* text;
    int type;
    const char* stem;
    const char* options;
    const char* key;
    const char* explanation;
};

// One question per case, written in one of the layouts these files use.
const LayoutCase layoutCases[] = {
    {"full_width_dot_options_on_lines_key_colon",
     "一、单项选择题\n1．甲的行为属于（　）。\nA．正当防卫\nB．紧急避险\nC．自救行为\nD．意外事件\n答案：B\n"
     "解析：甲为避免更大损害。",
     11, "甲的行为属于（　）。", "A=正当防卫|B=紧急避险|C=自救行为|D=意外事件", "B", "甲为避免更大损害。"},
    {"comma_number_options_on_one_line_bracket_key",
     "单选题\n1、下列说法正确的是\nA、甲 B、乙 C、丙 D、丁\n【答案】C\n【解析】丙是对的。", 11,
     "下列说法正确的是", "A=甲|B=乙|C=丙|D=丁", "C", "丙是对的。"},
    {"ascii_dot_and_paren_options_without_spaces", "1. 哪一项对？\nA)甲公司B)乙公司C)丙公司D)丁公司\n答案：D",
     11, "哪一项对？", "A=甲公司|B=乙公司|C=丙公司|D=丁公司", "D", ""},
    {"bracketed_number_multi_choice_correct_key",
     "二、多项选择题（每题2分）\n（1）下列属于物权的有\nA.所有权\nB.抵押权\nC.债权\nD."
     "地役权\n正确答案：A、B、D",
     14, "下列属于物权的有", "A=所有权|B=抵押权|C=债权|D=地役权", "ABD", ""},
    {"multi_choice_key_unsorted_lower_case", "多选题\n1．哪些对\nA．一\nB．二\nC．三\n答案：cb", 14, "哪些对",
     "A=一|B=二|C=三", "BC", ""},
    {"judgement_tick", "三、判断题\n1．合同可以口头订立。\n答案：√", 31, "合同可以口头订立。", "", "A", ""},
    {"judgement_word", "判断题\n1．未成年人一律无民事行为能力。\n答案：错误\n解析：八周岁以上为限制。", 31,
     "未成年人一律无民事行为能力。", "", "B", "八周岁以上为限制。"},
    {"judgement_from_key_without_heading", "1. 甲无罪。\n答案：×", 31, "甲无罪。", "", "B", ""},
    {"short_stem_naming_a_type_is_no_heading", "1．多选第1题\nA．甲\nB．乙\n答案：AB", 14, "多选第1题", "A=甲|B=乙", "AB", ""},
    {"multi_choice_from_key_without_heading", "1. 哪些对\nA. 一\nB. 二\n答案：AB", 14, "哪些对", "A=一|B=二",
     "AB", ""},
    {"short_answer_model_answer_kept_as_explanation",
     "四、简答题\n1．简述正当防卫的条件。\n答案：\n（1）起因条件；\n（2）时间条件。", 72,
     "简述正当防卫的条件。", "", "1", "（1）起因条件；\n（2）时间条件。"},
    {"case_analysis_with_sub_questions",
     "五、案例分析题\n1．甲乙签订合同……\n（1）合同是否有效？\n（2）乙应否赔偿？\n【答案】（1）有效。（2）应当"
     "赔偿。",
     70, "甲乙签订合同……\n（1）合同是否有效？\n（2）乙应否赔偿？", "", "1", "（1）有效。（2）应当赔偿。"},
    {"key_and_explanation_on_one_line", "1．选哪个\nA．甲\nB．乙\n答案：A 解析：甲最合适。", 11, "选哪个",
     "A=甲|B=乙", "A", "甲最合适。"},
    {"multi_line_stem_and_explanation", "1．第一行\n第二行\nA．甲\nB．乙\n答案：A\n解析：第一段\n第二段", 11,
     "第一行\n第二行", "A=甲|B=乙", "A", "第一段\n第二段"},
    {"full_width_digits_letters_and_ideographic_space", "１．题\u3000\nＡ．甲\u3000Ｂ．乙\n答案：Ｂ", 11,
     "题", "A=甲|B=乙", "B", ""},
};

} // namespace

TEST(TextLayout, ReadsEachVariant)
{
    for (const LayoutCase& c : layoutCases) {
        SCOPED_TRACE(c.name);
        const ImportResult r = parseQuestionText(QString::fromUtf8(c.text));
        ASSERT_EQ(r.questions.size(), 1);
        const ImportedQuestion& q = r.questions.first();
        EXPECT_EQ(q.type, c.type);
        EXPECT_EQ(q.stem, QString::fromUtf8(c.stem));
        EXPECT_EQ(optionTexts(q), QString::fromUtf8(c.options));
        EXPECT_EQ(q.key, QString::fromUtf8(c.key));
        EXPECT_EQ(q.explanation, QString::fromUtf8(c.explanation));
        EXPECT_TRUE(r.problems.isEmpty()) << problemTexts(r).join(QLatin1Char('\n')).toStdString();
    }
}

TEST(TextLayout, ChaptersSourcesAndSeveralQuestions)
{
    const ImportResult r = parseQuestionText(QString::fromUtf8("民法练习题\n"
                                                               "第一章 总则\n"
                                                               "一、单项选择题\n"
                                                               "1．甲\nA．一\nB．二\n答案：A\n"
                                                               "2．乙\nA．一 B．二\n答案：B\n"
                                                               "第二章 物权\n"
                                                               "二、判断题\n"
                                                               "1．丙\n答案：对\n"));
    ASSERT_EQ(r.questions.size(), 3);
    EXPECT_EQ(r.questions[0].chapter, QStringLiteral("第一章 总则"));
    EXPECT_EQ(r.questions[1].chapter, QStringLiteral("第一章 总则"));
    EXPECT_EQ(r.questions[2].chapter, QStringLiteral("第二章 物权"));
    EXPECT_EQ(r.questions[0].source, QStringLiteral("第4行"));
    EXPECT_EQ(r.questions[2].source, QStringLiteral("第13行"));
    EXPECT_EQ(r.questions[1].key, QStringLiteral("B"));
    EXPECT_EQ(r.questions[2].type, 31);
    EXPECT_EQ(r.questions[2].key, QStringLiteral("A"));
    EXPECT_TRUE(r.problems.isEmpty()) << problemTexts(r).join(QLatin1Char('\n')).toStdString();
}

TEST(TextLayout, KeyBlockAtTheEnd)
{
    // Numbering restarts under each heading; the key block's headings say which part it answers.
    QString text = QStringLiteral("一、单项选择题\n");
    for (int i = 1; i <= 6; ++i)
        text += QStringLiteral("%1．单选%1\nA．甲\nB．乙\nC．丙\nD．丁\n").arg(i);
    text += QStringLiteral("二、多项选择题\n");
    for (int i = 1; i <= 3; ++i)
        text += QStringLiteral("%1．多选%1\nA．甲\nB．乙\nC．丙\nD．丁\n").arg(i);
    text += QStringLiteral("三、判断题\n1．判断1\n2．判断2\n");
    text += QStringLiteral("参考答案\n一、单项选择题\n1-5 BCADB 6．A\n二、多项选择题\n1-3 AB ABC BCD\n"
                           "三、判断题\n1．√ 2．×\n【解析】第二题错在主体。\n");
    const ImportResult r = parseQuestionText(text);
    ASSERT_EQ(r.questions.size(), 11);
    QStringList keys;
    for (const ImportedQuestion& q : r.questions)
        keys << q.key;
    EXPECT_EQ(keys.join(QLatin1Char(' ')), QStringLiteral("B C A D B A AB ABC BCD A B"));
    EXPECT_EQ(r.questions[10].explanation, QStringLiteral("第二题错在主体。"));
    EXPECT_TRUE(r.problems.isEmpty()) << problemTexts(r).join(QLatin1Char('\n')).toStdString();
}

TEST(TextLayout, KeyBlockWithoutHeadingsFollowsContinuousNumbers)
{
    const ImportResult r = parseQuestionText(QStringLiteral(
        "1．甲\nA．一\nB．二\n2．乙\nA．一\nB．二\nC．三\n3．丙\nA．一\nB．二\n参考答案：1-2 BC 3．AB\n"));
    ASSERT_EQ(r.questions.size(), 3);
    EXPECT_EQ(r.questions[0].key, QStringLiteral("B"));
    EXPECT_EQ(r.questions[1].key, QStringLiteral("C"));
    EXPECT_EQ(r.questions[2].key, QStringLiteral("AB"));
    EXPECT_EQ(r.questions[2].type, 14); // from the key: no heading says otherwise
}

TEST(TextLayout, ReportsProblemsPerQuestion)
{
    const ImportResult r = parseQuestionText(QStringLiteral("一、单项选择题\n"
                                                            "1．没有答案\nA．甲\nB．乙\n"
                                                            "2．答案超出选项\nA．甲\nB．乙\n答案：E\n"
                                                            "3．跳过字母\nA．甲\nB．乙\nD．丁\n答案：A\n"
                                                            "4．没有答案\nA．甲\nB．乙\n答案：B\n"
                                                            "二、多项选择题\n"
                                                            "1．多选一个字母\nA．甲\nB．乙\nC．丙\n答案：C\n"
                                                            "三、判断题\n"
                                                            "1．判断\n答案：C\n"));
    ASSERT_EQ(r.questions.size(), 6);
    EXPECT_EQ(problemTexts(r), (QStringList{
                                   QStringLiteral("1:没有答案"),
                                   QStringLiteral("2:答案中的 E 没有对应的选项"),
                                   QStringLiteral("3:选项跳过了字母 C"),
                                   QStringLiteral("4:题干与第 1 题相同"),
                                   QStringLiteral("5:多选题的答案只有一个字母"),
                                   QStringLiteral("6:判断题的答案“C”不是对或错"),
                               }));
}

TEST(TextLayout, SplitsOptionLinesOnlyOnRisingLetters)
{
    const QVector<ImportedOption> options = splitOptions(QStringLiteral("A．甲与B.C公司 B．乙 C．丙"));
    ASSERT_EQ(options.size(), 3);
    EXPECT_EQ(options[0].text, QStringLiteral("甲与B.C公司"));
    EXPECT_EQ(options[2].text, QStringLiteral("丙"));
    EXPECT_TRUE(splitOptions(QStringLiteral("甲 A．乙")).isEmpty());
    EXPECT_TRUE(splitOptions(QStringLiteral("ABC公司")).isEmpty());
}
