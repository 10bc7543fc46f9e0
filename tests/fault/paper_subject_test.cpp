// A paper keeps the subject it was drawn for: stored in its archive row, filled in for papers
// of older banks from their names, and used to score it and for the archive's figures.

#include "test_bank.h"
#include "tests/exam/exam_fixture.h"

#include "exam/archive.h"
#include "exam/paper_generation.h"
#include "exam/scoring.h"
#include "store/process_values.h"
#include "store/schema.h"

#include <gtest/gtest.h>

using namespace qiming;
using namespace qiming::testing;

namespace {

// Subject 2's single-choice questions weigh 5 points where subject 1's weigh 1.
QString twoSubjectsSql()
{
    return examBankSql(3, 0) +
           "INSERT INTO tab_tx2 (A1, B1, B2, B3, time) VALUES (11, '单选题', 50, 5, 1), (14, '多选题', 30, 2, 1);"
           "INSERT INTO tab_answ (A1, A2, A2_1, A10, A13, E3, E4, F1) VALUES "
           " ('020101000002', 'C', 4, '020101', 11, 0, 0, 0);"
           "INSERT INTO tab_exer (A1, A15) VALUES ('020101000002', '题干');";
}

} // namespace

TEST(PaperSubject, OlderBanksGetTheColumnFilledFromPaperNames)
{
    // tab_cj as older versions made it, without the subject.
    TestBank bank("DROP TABLE tab_cj;"
                  "CREATE TABLE tab_cj (A1 TEXT COLLATE NOCASE, A3 TEXT, A3_1 INTEGER, A6 REAL, D1 TEXT, D2 TEXT);"
                  "INSERT INTO tab_cj (A1, A3, A3_1) VALUES ('tab_exam1', '2026年03月01日科目乙[1]', 1),"
                  " ('tab_exam2', '2026年03月02日科目戊[2]', 2), ('tab_exam3', '第三卷', 3);"
                  "PRAGMA user_version=1;");
    // Connecting brought it up to date.
    EXPECT_EQ(bank.db().rows("select group_concat(ifnull(kskm, '-'), ',') from tab_cj").value(0).value(0).toString(),
              "2,5,-");
    EXPECT_EQ(bank.db().scalar("PRAGMA user_version").toInt(), kSchemaVersion);
    upgradeSchema(bank.db()); // a current bank is left alone
    EXPECT_EQ(bank.db().scalar("select count(*) from tab_cj where kskm is not null").toInt(), 2);

    processValues().ExamSubject = 3;
    EXPECT_EQ(paperSubject(bank.dm(), "tab_exam2"), 5);
    EXPECT_EQ(paperSubject(bank.dm(), "tab_exam3"), 3); // nothing tells: the subject of this run
    processValues().ExamSubject = 1;
}

TEST(PaperSubject, APaperIsScoredByItsOwnSubjectWhateverTheCurrentOne)
{
    TestBank bank(twoSubjectsSql());
    processValues().ExamSubject = 2;
    NewPaper paper;
    ASSERT_EQ(createPaper(bank.dm(), 2, clockRandomSource(), paper), PaperError::None);
    EXPECT_EQ(bank.db().scalar("select kskm from tab_cj where A1=?", {paper.table}).toInt(), 2);
    bank.db().exec("update " + paper.table + " set E2_1 = A2");

    // The program was restarted: the current subject is 1 again.
    processValues().ExamSubject = 1;
    EXPECT_EQ(paperSubject(bank.dm(), paper.table), 2);
    EXPECT_EQ(gradePaper(bank.dm(), 1, paper.table, "0:05:00").score, 10.0); // 2 questions x 5
    EXPECT_EQ(bank.db().scalar("select A6 from tab_cj where A1=?", {paper.table}).toDouble(), 10.0);
}

TEST(PaperSubject, TheArchiveJudgesEachPaperByItsSubject)
{
    // Subject 1's full paper: 80x1 + 40x2 + 5x2 = 170, a pass from 102; subject 2's: 50x5 + 30x2 = 310,
    // a pass from 186.
    TestBank bank(twoSubjectsSql() +
                  "INSERT INTO tab_cj (A1, A3, A3_1, A6, kskm) VALUES ('tab_exam1', 'a', 1, 150, 1),"
                  " ('tab_exam2', 'b', 2, 150, 2), ('tab_exam3', 'c', 3, 190, 2), ('tab_exam4', 'd', 4, NULL, 2),"
                  " ('tab_exam5', 'e', 5, 110, NULL);");
    Database& db = bank.db();
    const ArchiveStats s = archiveStats(db, [&db](int subject) { return subjectPassThreshold(db, subject); }, 1);
    EXPECT_EQ(s.papers, 5);
    EXPECT_EQ(s.passes, 3); // 150 of subject 1, 190 of subject 2, and 110 of the paper without a subject (as 1)
    EXPECT_EQ(s.average, 150); // (150 + 150 + 190 + 110) / 4
    EXPECT_EQ(subjectPassThreshold(db, 2), 186);
}

TEST(PaperSubject, AFailedDrawLeavesNoPaperBehind)
{
    // Subject 3 has no candidate: nothing is registered. A paper whose questions have no text
    // draws nothing: nothing is registered either.
    TestBank bank(examBankSql(3, 0));
    NewPaper paper;
    EXPECT_EQ(createPaper(bank.dm(), 3, clockRandomSource(), paper), PaperError::NoCandidates);
    bank.db().exec("delete from tab_exer");
    EXPECT_EQ(createPaper(bank.dm(), 1, clockRandomSource(), paper), PaperError::DrawFailed);
    EXPECT_EQ(bank.db().scalar("select count(*) from tab_cj").toInt(), 0);
    EXPECT_FALSE(bank.db().hasTable("tab_exam1"));
}
