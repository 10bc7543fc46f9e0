// "今日复习": the due questions in the practice window, or a notice when none is due.

#include "tests/practice/practice_fixture.h"

#include "review/review_store.h"
#include "review/review_window.h"
#include "store/process_values.h"

#include <QDialog>

#include <gtest/gtest.h>

#include <memory>

using namespace qiming;
using namespace qiming::testing;

TEST(ReviewWindow, OpensTheDueQuestionsOrSaysNoneAreDue)
{
    PracticeFixture f; // today is 2026-03-07
    EXPECT_EQ(newReviewWindow(nullptr), nullptr);
    EXPECT_EQ(f.prompts, QStringList({"提示|今天没有要复习的题目，去练习新题吧！"}));

    f.bank.db().exec("INSERT INTO tab_fx (A1, stability, difficulty, last_review, due, reps, lapses) VALUES "
                     "('030101000002', 1, 5, '2026-03-05', '2026-03-06', 1, 0), "
                     "('030102000001', 1, 5, '2026-03-01', '2026-03-02', 1, 0), "
                     "('030101000001', 1, 5, '2026-03-07', '2026-03-08', 1, 0)"); // tomorrow
    std::unique_ptr<QDialog> w(newReviewWindow(nullptr));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(f.prompts.size(), 1);
    Dataset& q = DM1->Cn1Query_tm;
    q.clearFilter(); // the window's type buttons leave a filter until it is shown
    ASSERT_EQ(q.recordCount(), 2);
    q.moveTo(1);
    EXPECT_EQ(q.text("a1"), "030102000001"); // the most overdue first
    q.moveTo(2);
    EXPECT_EQ(q.text("a1"), "030101000002");
    EXPECT_EQ(processValues().CurrentChapterCaption, "今日复习");

    // The daily cap limits the set.
    saveReviewSettings(f.bank.db(), 1, kDefaultReserveDays, {1});
    w.reset(newReviewWindow(nullptr));
    ASSERT_NE(w, nullptr);
    q.clearFilter();
    EXPECT_EQ(q.recordCount(), 1);
}
