// The synthetic bank for benchmarks is a valid bank whose papers can all be drawn.

#include "bank_writer.h"
#include "synthetic.h"
#include "validate.h"

#include "store/database.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qiming;
using namespace qiming::bankbuild;

namespace
{

int inChapter(const Bank& bank, const QString& prefix)
{
    int n = 0;
    for (const auto& q : bank.questions)
        n += q.chapter.startsWith(prefix) ? 1 : 0;
    return n;
}

TEST(SyntheticBank, SmallestBankFillsEveryPaper)
{
    const Bank bank = syntheticBank(3000);
    EXPECT_EQ(bank.questions.size(), 3000);
    // Made-up questions read alike by design, so only the content rules are left out.
    const Problems problems = validate(bank, ValidateOptions{true, false});
    EXPECT_TRUE(problems.isEmpty()) << (problems.isEmpty() ? std::string()
                                                           : problems[0].toString().toStdString());
    EXPECT_EQ(inChapter(bank, QLatin1String(kSyntheticLargeChapter)), 300);
}

TEST(SyntheticBank, LargeChapterHoldsTwoThousandQuestions)
{
    const Bank bank = syntheticBank(20000);
    EXPECT_EQ(inChapter(bank, QLatin1String(kSyntheticLargeChapter)), 2000);
    EXPECT_TRUE(validate(bank, ValidateOptions{true, false}).isEmpty());
    // The same size gives the same bank.
    const Bank again = syntheticBank(20000);
    ASSERT_EQ(again.questions.size(), bank.questions.size());
    EXPECT_EQ(again.questions[777].id, bank.questions[777].id);
    EXPECT_EQ(again.questions[777].links, bank.questions[777].links);
}

TEST(SyntheticBank, WritesAConsistentDatabase)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/synthetic.mdb");
    writeBankAtomically(syntheticBank(3000), path, QDate(2026, 1, 1));
    Database db;
    db.open(path, Database::OpenMode::ReadOnly);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM tab_answ")).toInt(), 3000);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT sum(C3) FROM tab_kmmc WHERE length(C1) = 6")).toInt(), 3000);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM tab_answ a LEFT JOIN tab_exer e ON a.A1 = e.A1 "
                                       "WHERE e.A1 IS NULL"))
                  .toInt(),
              0);
    EXPECT_EQ(
        db.scalar(QStringLiteral("SELECT count(*) FROM tab_answ WHERE A1 LIKE '%-%' AND substr(A1, 1, 16) "
                                 "NOT IN (SELECT A1 FROM tab_title)"))
            .toInt(),
        0);
}

} // namespace
