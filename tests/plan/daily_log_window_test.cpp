#include "plan_fixture.h"

#include "plan/daily_log_window.h"
#include "store/process_values.h"
#include "ui/action_button.h"
#include "ui/dataset_grid.h"

#include <gtest/gtest.h>

using namespace qiming;
using namespace qiming::testing;

namespace {

const char* kThreeDays = R"SQL(
INSERT INTO tab_rz (A1, A2, A3, B1, B2, A4, D1) VALUES
 ('2026-03-05', 3, 1, 3, 1, '66.67', '00:10:00'),
 ('2026-03-07', 4, 1, 2, 1, '75.00', '01:02:03'),
 ('2026-03-06', NULL, NULL, NULL, NULL, NULL, NULL);
)SQL";

QString cell(const TFrmRz& w, int row, int column)
{
    const QAbstractItemModel* m = w.DBGrid1->model();
    return m->data(m->index(row, column)).toString();
}

} // namespace

TEST(DailyLog, EmptyLog)
{
    PlanFixture f("");
    TFrmRz w;
    w.show();
    EXPECT_EQ(w.windowTitle(), "日志");
    EXPECT_EQ(w.DBGrid1->model()->rowCount(), 0);
    EXPECT_EQ(w.epLabel2->text(), "0");
    EXPECT_EQ(w.epLabel3->text(), "0");
    EXPECT_EQ(w.epLabel4->text(), "0");
    EXPECT_TRUE(f.prompts.isEmpty());
}

TEST(DailyLog, NewestDayFirstWithTotals)
{
    PlanFixture f(kThreeDays);
    TFrmRz w;
    w.show();
    const QAbstractItemModel* m = w.DBGrid1->model();
    const QStringList titles = {"日期", "做过题数", "目标题数", "做错题数", "做过道次", "做错道次", "总用时", "平均成绩"};
    ASSERT_EQ(m->columnCount(), titles.size());
    for (int c = 0; c < titles.size(); ++c)
        EXPECT_EQ(m->headerData(c, Qt::Horizontal).toString(), titles[c]);
    ASSERT_EQ(m->rowCount(), 3);
    EXPECT_EQ(cell(w, 0, 0), "2026-03-07");
    EXPECT_EQ(cell(w, 1, 0), "2026-03-06");
    EXPECT_EQ(cell(w, 2, 0), "2026-03-05");
    // The row of 03-07: B1, B2, A2, A3, D1, A4.
    EXPECT_EQ(QStringList({cell(w, 0, 1), cell(w, 0, 3), cell(w, 0, 4), cell(w, 0, 5), cell(w, 0, 6), cell(w, 0, 7)}),
              QStringList({"2", "1", "4", "1", "01:02:03", "75.00"}));
    EXPECT_EQ(m->data(m->index(0, 6), Qt::TextAlignmentRole).toInt() & Qt::AlignRight, Qt::AlignRight);
    EXPECT_EQ(cell(w, 0, 2), ""); // no target kept for these days

    EXPECT_EQ(w.epLabel2->text(), "7");
    EXPECT_EQ(w.epLabel3->text(), "2");
    EXPECT_EQ(w.epLabel4->text(), "71.43");
    w.SpeedButton3->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(DM1->Cn1Table_rz.isOpen());
}

TEST(DailyLog, TotalsAreThoseOfTheOpening)
{
    PlanFixture f(kThreeDays);
    TFrmRz w;
    w.show();
    f.bank.db().exec("UPDATE tab_rz SET A2=100 WHERE A1='2026-03-05'");
    w.FormShow();
    EXPECT_EQ(w.epLabel2->text(), "7");
}

TEST(DailyLog, SettingsButtonOpensTheMusicForm)
{
    PlanFixture f;
    processValues().ConfigMode = 1;
    TFrmRz w;
    w.show();
    w.SpeedButton1->click();
    EXPECT_EQ(f.windows, QStringList{"FrmConfig"});
    EXPECT_EQ(processValues().ConfigMode, 0);
    EXPECT_TRUE(w.isVisible());
}

TEST(DailyLog, TargetBesideTheQuestionsDone)
{
    PlanFixture f(kThreeDays);
    f.bank.db().execScript("CREATE TABLE tab_fxmb (A1 TEXT NOT NULL PRIMARY KEY, new_target INTEGER, review_target INTEGER);"
                           "INSERT INTO tab_fxmb VALUES ('2026-03-07', 30, 12), ('2026-03-06', 25, 0);");
    TFrmRz w;
    w.show();
    EXPECT_EQ(QStringList({cell(w, 0, 1), cell(w, 0, 2)}), QStringList({"2", "42"}));
    EXPECT_EQ(cell(w, 1, 2), "25");
    EXPECT_EQ(cell(w, 2, 2), ""); // before targets were kept
}

TEST(DailyLog, ADayWithATargetAndNoAnswerIsListedWithNothingDone)
{
    PlanFixture f(kThreeDays);
    f.bank.db().execScript("CREATE TABLE tab_fxmb (A1 TEXT NOT NULL PRIMARY KEY, new_target INTEGER, review_target INTEGER);"
                           "INSERT INTO tab_fxmb VALUES ('2026-03-08', 9, 3), ('2026-03-07', 30, 12);");
    TFrmRz w;
    w.show();
    ASSERT_EQ(w.DBGrid1->model()->rowCount(), 4);
    EXPECT_EQ(QStringList({cell(w, 0, 0), cell(w, 0, 1), cell(w, 0, 2), cell(w, 0, 6)}),
              QStringList({"2026-03-08", "0", "12", ""}));
    EXPECT_EQ(QStringList({cell(w, 1, 0), cell(w, 1, 1), cell(w, 1, 2)}), QStringList({"2026-03-07", "2", "42"}));
    // The totals are the log's own.
    EXPECT_EQ(w.epLabel2->text(), "7");
}
