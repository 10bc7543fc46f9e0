// Review states in the bank: written with the answer in one transaction in practice and in a
// paper, derived from history when the table is first made, and the due queue read from them.

#include "test_bank.h"
#include "tests/exam/exam_fixture.h"

#include "answering/answer_recording.h"
#include "answering/paper_answers.h"
#include "exam/paper_generation.h"
#include "practice/practice_sets.h"
#include "review/review_store.h"

#include <gtest/gtest.h>

using namespace qiming;
using namespace qiming::testing;
using fsrs::Rating;

namespace {

const QString kQuestion = QStringLiteral("030101000001"); // key "B"

qint64 reps(Database& db, const QString& id)
{
    return db.scalar("select ifnull(max(reps),0) from tab_fx where A1=?", {id}).toLongLong();
}

} // namespace

TEST(ReviewStore, EachCountedAnswerMovesTheStateOnce)
{
    TestBank bank(TestBank::sampleSql());
    Dataset& q = bank.dm().Cn1Query_tm;
    ASSERT_TRUE(loadPracticeSet(bank.db(), q, practiceSetSql(PracticeSet::New, "0301")));
    ASSERT_EQ(q.text("a1"), kQuestion);
    const QDate today = bank.dm().today();

    recordAnswer(bank.dm(), q, 1, "A"); // wrong: Again
    ReviewState expected = stateAfterAnswer({}, Rating::Again, today);
    EXPECT_EQ(loadReviewState(bank.db(), kQuestion), expected);
    EXPECT_EQ(loadReviewState(bank.db(), kQuestion).due, today.addDays(1));

    recordAnswer(bank.dm(), q, 1, "A"); // the same answer again in this window: not counted
    recordAnswer(bank.dm(), q, 1, "");  // cleared: nothing
    EXPECT_EQ(loadReviewState(bank.db(), kQuestion), expected);

    ScheduleOptions seen;
    seen.answerSeen = true;
    recordAnswer(bank.dm(), q, 1, "B", seen); // right after the key was shown: Hard
    expected = stateAfterAnswer(expected, Rating::Hard, today);
    EXPECT_EQ(loadReviewState(bank.db(), kQuestion), expected);

    bank.setToday(today.addDays(3));
    ASSERT_TRUE(loadPracticeSet(bank.db(), q, practiceSetSql(PracticeSet::Review, "0301")));
    ASSERT_TRUE(q.locate("a1", kQuestion));
    recordAnswer(bank.dm(), q, q.recNo(), "B"); // a new window, right: Good three days on
    expected = stateAfterAnswer(expected, Rating::Good, today.addDays(3));
    EXPECT_EQ(loadReviewState(bank.db(), kQuestion), expected);
    EXPECT_EQ(reps(bank.db(), kQuestion), bank.db().scalar("select E3 from tab_answ where A1=?", {kQuestion}).toLongLong());

    ScheduleOptions off;
    off.schedule = false;
    recordAnswer(bank.dm(), q, q.recNo(), "C", off);
    EXPECT_EQ(loadReviewState(bank.db(), kQuestion), expected);
}

TEST(ReviewStore, AFailedScheduleLeavesTheAnswerUnrecorded)
{
    TestBank bank(TestBank::sampleSql());
    ensureReviewTables(bank.db(), bank.dm().today());
    bank.db().exec("CREATE TRIGGER no_state BEFORE INSERT ON tab_fx BEGIN SELECT RAISE(ABORT, 'full'); END");
    Dataset& q = bank.dm().Cn1Query_tm;
    ASSERT_TRUE(loadPracticeSet(bank.db(), q, practiceSetSql(PracticeSet::New, "0301")));
    EXPECT_THROW(recordAnswer(bank.dm(), q, 1, "B"), DbError);
    EXPECT_EQ(bank.db().scalar("select ifnull(sum(E3),0) from tab_answ").toInt(), 0);
    EXPECT_EQ(bank.db().scalar("select count(*) from tab_rz").toInt(), 0);
    EXPECT_EQ(bank.db().scalar("select count(*) from tab_kmmc where D1 > 0").toInt(), 0);
    EXPECT_EQ(bank.db().scalar("select count(*) from tab_fx").toInt(), 0);
    EXPECT_EQ(q.text("e2_1"), "");
    EXPECT_EQ(q.recNo(), 1);
}

TEST(ReviewStore, PaperAnswersScheduleTheQuestion)
{
    TestBank bank(examBankSql(2, 0));
    ASSERT_TRUE(openNewPaper(bank.dm(), 1));
    Dataset& q = bank.dm().Cn1Query_exam;
    q.moveTo(1);
    const QString id = q.text("A1");
    savePaperAnswer(bank.dm(), q, 1, "B"); // right
    savePaperAnswer(bank.dm(), q, 1, "C"); // changed to wrong: a second attempt, the same day
    const QDate today = bank.dm().today();
    EXPECT_EQ(loadReviewState(bank.db(), id),
              stateAfterAnswer(stateAfterAnswer({}, Rating::Good, today), Rating::Again, today));
    EXPECT_EQ(reps(bank.db(), id), 2);
}

TEST(ReviewStore, FirstCreationDerivesStatesFromHistory)
{
    TestBank bank(TestBank::sampleSql() + R"SQL(
UPDATE tab_answ SET E1='2026-03-01', E2='B', E3=4, E4=0 WHERE A1='030101000001';
UPDATE tab_answ SET E1='2026-03-05 09:30:00', E2='AB', E3=1, E4=-3 WHERE A1='030101000002';
)SQL");
    const QDate today = bank.dm().today();
    ASSERT_FALSE(bank.db().hasTable("tab_fx"));
    ensureReviewTables(bank.db(), today);
    EXPECT_EQ(bank.db().scalar("select count(*) from tab_fx").toInt(), 2); // the third was never answered
    EXPECT_EQ(loadReviewState(bank.db(), "030101000001"),
              stateFromHistory("2026-03-01", 4, 0, true, today));
    const ReviewState wrong = loadReviewState(bank.db(), "030101000002");
    EXPECT_EQ(wrong, stateFromHistory("2026-03-05 09:30:00", 1, -3, false, today));
    EXPECT_EQ(wrong.due, QDate(2026, 3, 6));
    EXPECT_TRUE(loadReviewState(bank.db(), "030102000001").isNew());

    // Only the first time: later answers are not overwritten by the history.
    bank.db().exec("update tab_fx set reps=99 where A1='030101000001'");
    ensureReviewTables(bank.db(), today);
    EXPECT_EQ(reps(bank.db(), "030101000001"), 99);
}

TEST(ReviewStore, DueQueueMostOverdueFirstCappedWithoutDiscarded)
{
    TestBank bank(examBankSql(5, 0));
    const QDate today = bank.dm().today();
    ensureReviewTables(bank.db(), today);
    auto due = [&](const char* id, int days) {
        ReviewState s;
        s.reps = 1;
        s.stability = 1;
        s.difficulty = 5;
        s.lastReview = today.addDays(days - 1);
        s.due = today.addDays(days);
        saveReviewState(bank.db(), id, s);
    };
    due("030101000001", 0);
    due("030101000002", -5);
    due("030101000003", -2);
    due("030101000004", 1);  // tomorrow
    due("030101900001", -9); // discarded
    due("020101000001", -1); // another part of the tree

    Dataset& q = bank.dm().Cn1Query_tm;
    auto ids = [&] {
        QStringList list;
        for (int r = 1; r <= q.recordCount(); ++r) {
            q.moveTo(r);
            list << q.text("a1");
        }
        return list;
    };
    ASSERT_TRUE(loadPracticeSet(bank.db(), q, dueSetSql(), dueSetParams(today, 100)));
    EXPECT_EQ(ids(), QStringList({"030101000002", "030101000003", "020101000001", "030101000001"}));
    ASSERT_TRUE(loadPracticeSet(bank.db(), q, dueSetSql(), dueSetParams(today, 2)));
    EXPECT_EQ(ids(), QStringList({"030101000002", "030101000003"}));
    EXPECT_FALSE(loadPracticeSet(bank.db(), q, dueSetSql(), dueSetParams(today.addDays(-10), 100)));

    EXPECT_EQ(dueCount(bank.db(), today), 4);
    const QHash<QString, int> byChapter = dueCountsByChapter(bank.db(), {"0301", "030101", "02", "0302"}, today);
    EXPECT_EQ(byChapter.value("0301"), 3);
    EXPECT_EQ(byChapter.value("030101"), 3);
    EXPECT_EQ(byChapter.value("02"), 1);
    EXPECT_EQ(byChapter.value("0302"), 0);
    // Today takes in everything overdue; tomorrow's one question; nothing after.
    EXPECT_EQ(dueForecast(bank.db(), today, 3), QVector<int>({4, 1, 0}));
}

TEST(ReviewStore, SettingsKeepTheirDefaultsUntilSaved)
{
    TestBank bank(TestBank::sampleSql());
    EXPECT_EQ(reviewCap(bank.db()), kDefaultReviewCap); // no table yet
    ensureReviewTables(bank.db(), bank.dm().today());
    EXPECT_EQ(reserveDays(bank.db()), kDefaultReserveDays);
    EXPECT_EQ(planSubjects(bank.db()), QVector<int>({1, 2, 3, 4, 5}));
    saveReviewSettings(bank.db(), 30, 7, {2, 4});
    EXPECT_EQ(reviewCap(bank.db()), 30);
    EXPECT_EQ(reserveDays(bank.db()), 7);
    EXPECT_EQ(planSubjects(bank.db()), QVector<int>({2, 4}));
    saveReviewSettings(bank.db(), 30, 7, {});
    EXPECT_EQ(planSubjects(bank.db()), QVector<int>());
}
