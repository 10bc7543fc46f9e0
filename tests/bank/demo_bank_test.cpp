// The bundled demo bank: its sources pass every check of the builder, and the content is what a
// candidate starting the program needs (enough questions for every paper, explanations, links,
// rich text, keys that cannot be guessed, the procedure laws).

#include "rules.h"
#include "source_reader.h"
#include "validate.h"

#include <QMap>
#include <QSet>

#include <gtest/gtest.h>

#include <cmath>

using namespace qiming::bankbuild;

namespace
{

QString joined(const Problems& problems)
{
    QStringList lines;
    for (const auto& p : problems)
        lines << p.toString();
    return lines.join(QLatin1Char('\n'));
}

class DemoBank : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        bank_ = new Bank(readSources(QStringLiteral(QIMING_BANK_SOURCES), *(problems_ = new Problems)));
    }
    static void TearDownTestSuite()
    {
        delete bank_;
        delete problems_;
    }
    static Bank* bank_;
    static Problems* problems_;
};
Bank* DemoBank::bank_ = nullptr;
Problems* DemoBank::problems_ = nullptr;

TEST_F(DemoBank, PassesEveryCheckOfTheBuilder)
{
    const Problems all = *problems_ + validate(*bank_);
    EXPECT_TRUE(all.isEmpty()) << joined(all).toStdString();
}

TEST_F(DemoBank, HoldsHalfAgainEveryPaperQuota)
{
    EXPECT_GE(bank_->questions.size(), 1500);
    for (const auto& s : paperSubjects())
        for (const auto& g : s.groups) {
            int found = 0;
            for (const auto& q : bank_->questions)
                found += q.type == g.type && q.chapter.startsWith(g.prefix) ? 1 : 0;
            EXPECT_GE(found, int(std::ceil(g.count * 1.5)))
                << s.title.toStdString() << " type " << g.type << " prefix " << g.prefix.toStdString();
        }
}

TEST_F(DemoBank, PractisesEveryKindOfQuestion)
{
    QMap<int, int> perType;
    QSet<QString> trueFalseAnswers;
    for (const auto& q : bank_->questions) {
        ++perType[q.type];
        if (answerKindOf(q.type) == AnswerKind::TrueFalse) trueFalseAnswers << q.answer;
    }
    for (int type : {11, 14, 22, 31, 64, 70, 72, 73, 74})
        EXPECT_GT(perType.value(type), 0) << type;
    EXPECT_EQ(trueFalseAnswers, (QSet<QString>{"A", "B"}));
    EXPECT_GE(bank_->cases.size(), 10);
}

TEST_F(DemoBank, ExplainsAndLinksEveryQuestion)
{
    for (const auto& q : bank_->questions) {
        EXPECT_FALSE(q.explanation.isEmpty()) << q.origin.toStdString();
        // Legal theory (62) and the rule-of-law thought (64) rest on no statute article.
        const bool theory = q.chapter.startsWith(QLatin1String("62")) || q.chapter.startsWith(QLatin1String("64"));
        if (!theory) {
            EXPECT_FALSE(q.links.isEmpty()) << q.origin.toStdString();
        }
    }
}

TEST_F(DemoBank, MostTextsAreRichSomeEmphasised)
{
    int rich = 0;
    int emphasised = 0;
    auto count = [&](const Body& b) {
        rich += b.plain ? 0 : 1;
        for (const auto& p : b.paragraphs)
            if (p.contains(QLatin1String("**")) || p.contains(QLatin1String("=="))) {
                ++emphasised;
                break;
            }
    };
    for (const auto& q : bank_->questions)
        count(q.stem);
    for (const auto& a : bank_->articles)
        count(a.text);
    const int total = bank_->questions.size() + bank_->articles.size();
    EXPECT_GT(rich, total * 7 / 10);
    EXPECT_LT(rich, total);
    EXPECT_GE(emphasised, 20);
}

TEST_F(DemoBank, AnswersAreSpreadOverTheOptions)
{
    QMap<QChar, int> single;
    int singles = 0;
    for (const auto& q : bank_->questions)
        if (answerKindOf(q.type) == AnswerKind::Single) {
            ++single[q.answer.at(0)];
            ++singles;
        }
    for (QChar letter : {u'A', u'B', u'C', u'D'})
        EXPECT_GE(single.value(letter), singles / 6) << QString(letter).toStdString();

    // Two and three correct options each stay common, so no count can be guessed; keys of all
    // four, which the builder holds to 15 %, stay frequent enough that ruling them out never pays.
    const KeyDistribution d = keyDistribution(*bank_);
    for (int count : {2, 3})
        EXPECT_GE(d.multipleByCount.value(count), d.multiples / 6) << count << " letters";
    EXPECT_GE(d.multipleByCount.value(4), d.multiples / 10);
}

TEST_F(DemoBank, CoversTheProcedureLaws)
{
    for (const char* alias : {"刑事诉讼法", "民事诉讼法", "行政复议法"}) {
        QString law;
        for (const auto& l : bank_->laws)
            if (l.alias == QString::fromUtf8(alias)) law = l.id;
        ASSERT_FALSE(law.isEmpty()) << alias;
        int articles = 0;
        for (const auto& a : bank_->articles)
            articles += a.lawId == law ? 1 : 0;
        int questions = 0;
        for (const auto& q : bank_->questions)
            for (const auto& id : q.links)
                if (id.startsWith(law)) {
                    ++questions;
                    break;
                }
        EXPECT_GE(articles, 50) << alias;
        EXPECT_GE(questions, 100) << alias;
    }
}

TEST_F(DemoBank, LawCatalogueCoversTheStatutesItCites)
{
    QSet<QString> linkedLaws;
    for (const auto& q : bank_->questions)
        for (const auto& id : q.links)
            linkedLaws << id.left(6);
    EXPECT_EQ(linkedLaws.size(), bank_->laws.size()) << "every law entry has questions";
    int summaries = 0;
    for (const auto& a : bank_->articles)
        summaries += a.summary ? 1 : 0;
    EXPECT_GT(summaries, 0);
    EXPECT_LT(summaries, bank_->articles.size());
}

} // namespace
