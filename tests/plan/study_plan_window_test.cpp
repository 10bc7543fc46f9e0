#include "plan_fixture.h"

#include "plan/study_plan_window.h"
#include "ui/action_button.h"

#include "plan/date_box.h"
#include "plan/forecast_chart.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QGroupBox>
#include <QRadioButton>
#include <QSpinBox>

#include <gtest/gtest.h>

using namespace qiming;
using namespace qiming::testing;

namespace {

void setExamDate(PlanFixture& f, const QString& date)
{
    f.bank.db().exec("UPDATE tab_plan SET ExamDate=?", {date});
}

QString planRow(PlanFixture& f)
{
    const auto rows = f.bank.db().rows("SELECT PlanMark, PlanAmount, PlanTime, ExamDate FROM tab_plan");
    QStringList values;
    for (const QVariant& v : rows.at(0))
        values << v.toString();
    return values.join('|');
}

} // namespace

TEST(StudyPlan, CountdownOnShow)
{
    const QColor green(100, 203, 37), red(255, 0, 0);
    struct Case {
        int daysAhead;
        const char* text;
        const char* number; // empty: the number and its unit are hidden
        QColor colour;
    };
    const Case cases[] = {
        {0, "祝考试成功！", "", QColor()},      {-1, "考试已结束！", "", QColor()},
        {7, "距离考试还有", "7", red},          {8, "距离考试还有", "8", green},
        {1, "距离考试还有", "1", red},          {1500, "距离考试还有", "999", green},
    };
    PlanFixture f; // today is 2026-03-07
    for (const Case& c : cases) {
        SCOPED_TRACE(c.daysAhead);
        setExamDate(f, QDate(2026, 3, 7).addDays(c.daysAhead).toString(Qt::ISODate));
        TFrmplan w;
        w.show();
        EXPECT_EQ(w.epLabel1->text(), c.text);
        const bool shown = *c.number != 0;
        EXPECT_EQ(w.Label1->isVisible(), shown);
        EXPECT_EQ(w.epLabel2->isVisible(), shown);
        if (shown) {
            EXPECT_EQ(w.Label1->text(), c.number);
            EXPECT_EQ(w.Label1->palette().color(QPalette::WindowText), c.colour);
        }
        w.close();
    }
    EXPECT_TRUE(f.prompts.isEmpty());
}

TEST(StudyPlan, ShowsThePlanLocked)
{
    PlanFixture f;
    TFrmplan w;
    w.show();
    EXPECT_EQ(w.windowTitle(), "学习计划");
    EXPECT_EQ(w.suiNumberEdit1->value(), 50);
    EXPECT_EQ(w.suiNumberEdit2->value(), 60);
    EXPECT_EQ(w.DateEdit1->date(), QDate(2026, 9, 19));
    EXPECT_EQ(w.dateText(), "2026-09-19");
    EXPECT_EQ(w.Label1->text(), "196");
    EXPECT_EQ(w.itemIndex(), 0);
    EXPECT_TRUE(w.planByAmount->isChecked());
    // Viewing: date and kind locked, the stored kind's box usable, the other not.
    EXPECT_EQ(w.SpeedButton1->text(), "设定");
    EXPECT_FALSE(w.DateEdit1->isEnabled());
    EXPECT_FALSE(w.SeSkinRadioGroup1->isEnabled());
    EXPECT_TRUE(w.suiNumberEdit1->isEnabled());
    EXPECT_FALSE(w.suiNumberEdit2->isEnabled());
    EXPECT_EQ(w.suiNumberEdit1->maximum(), 999);
    EXPECT_EQ(w.planByAmount->text(), "按作题数量制定学习计划      每天                   道题");
    w.close();
    EXPECT_FALSE(DM1->Cn1Table_plan.isOpen());

    f.bank.db().exec("UPDATE tab_plan SET PlanMark=1");
    TFrmplan minutes;
    minutes.show();
    EXPECT_TRUE(minutes.planByTime->isChecked());
    EXPECT_TRUE(minutes.suiNumberEdit2->isEnabled());
    EXPECT_FALSE(minutes.suiNumberEdit1->isEnabled());
}

TEST(StudyPlan, EditAndSaveMinutes)
{
    PlanFixture f;
    TFrmplan w;
    w.show();
    w.SpeedButton1->click();
    EXPECT_EQ(w.SpeedButton1->text(), "保存");
    EXPECT_TRUE(w.DateEdit1->isEnabled());
    EXPECT_TRUE(w.SeSkinRadioGroup1->isEnabled());

    w.planByTime->click();
    EXPECT_TRUE(w.suiNumberEdit2->isEnabled());
    EXPECT_FALSE(w.suiNumberEdit1->isEnabled());
    w.suiNumberEdit2->setValue(45);
    w.DateEdit1->setDate(QDate(2026, 3, 10));
    EXPECT_EQ(planRow(f), "0|50|60|2026-09-19"); // nothing stored before "保存"
    w.SpeedButton1->click();

    EXPECT_EQ(planRow(f), "1|50|45|2026-03-10");
    EXPECT_EQ(w.SpeedButton1->text(), "设定");
    EXPECT_FALSE(w.DateEdit1->isEnabled());
    EXPECT_FALSE(w.SeSkinRadioGroup1->isEnabled());
    EXPECT_TRUE(w.suiNumberEdit2->isEnabled()); // the chosen kind's box stays usable
    EXPECT_EQ(w.Label1->text(), "3");
    EXPECT_EQ(w.Label1->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_TRUE(f.prompts.isEmpty());

    // Saving the exam day itself hides the number.
    w.SpeedButton1->click();
    w.DateEdit1->setDate(QDate(2026, 3, 7));
    w.SpeedButton1->click();
    EXPECT_EQ(w.epLabel1->text(), "祝考试成功！");
    EXPECT_FALSE(w.Label1->isVisible());
    EXPECT_EQ(planRow(f), "1|50|45|2026-03-07");
}

TEST(StudyPlan, CloseDropsUnsavedEdits)
{
    PlanFixture f;
    TFrmplan w;
    w.show();
    w.SpeedButton1->click();
    w.DateEdit1->setDate(QDate(2027, 1, 1));
    w.planByTime->click();
    w.suiNumberEdit2->setValue(5);
    w.SpeedButton2->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(planRow(f), "0|50|60|2026-09-19");
    EXPECT_FALSE(DM1->Cn1Table_plan.isOpen());
}

TEST(StudyPlan, StoredDateThatIsNoDate)
{
    PlanFixture f;
    setExamDate(f, "2026-02-30");
    TFrmplan w;
    w.show();
    EXPECT_EQ(f.prompts, QStringList{"错误|“2026-02-30”不是有效的日期，\n请按“年-月-日”输入，例如2026-12-20。"});
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.dateText(), "2026-02-30");
    EXPECT_EQ(w.DateEdit1->text(), "2026-02-30");

    // Saving without picking a date reports again and keeps the entries for correcting.
    w.SpeedButton1->click();
    w.suiNumberEdit1->setValue(80);
    w.SpeedButton1->click();
    EXPECT_EQ(f.prompts.size(), 2);
    EXPECT_EQ(w.SpeedButton1->text(), "保存");
    EXPECT_EQ(planRow(f), "0|50|60|2026-02-30");

    w.DateEdit1->setDate(QDate(2026, 4, 1));
    EXPECT_EQ(w.dateText(), "2026-04-01");
    w.SpeedButton1->click();
    EXPECT_EQ(w.SpeedButton1->text(), "设定");
    EXPECT_EQ(planRow(f), "0|80|60|2026-04-01");
    EXPECT_EQ(w.Label1->text(), "25");
    EXPECT_EQ(f.prompts.size(), 2);
}

TEST(StudyPlan, TypedDatesAreTakenAsTypedOrRefused)
{
    PlanFixture f; // today is 2026-03-07, the stored date 2026-09-19
    TFrmplan w;
    w.show();
    w.SpeedButton1->click();
    QLineEdit* box = w.DateEdit1->lineEdit();
    const auto typeOver = [&](const char* text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QString::fromUtf8(text));
        w.SpeedButton1->click();
    };

    typeOver("2026-12-20"); // a whole date typed over the selection
    EXPECT_EQ(planRow(f), "0|50|60|2026-12-20");
    EXPECT_EQ(w.Label1->text(), "288");
    EXPECT_TRUE(f.prompts.isEmpty());

    // Text that is no date is refused with a message; nothing is stored and editing goes on.
    const struct {
        const char* typed;
        const char* message;
    } refused[] = {
        {"2026-13-01", "错误|“2026-13-01”不是有效的日期，\n请按“年-月-日”输入，例如2026-12-20。"},
        {"2026-02-29", "错误|“2026-02-29”不是有效的日期，\n请按“年-月-日”输入，例如2026-12-20。"},
        {"2026/12/20", "错误|“2026/12/20”不是有效的日期，\n请按“年-月-日”输入，例如2026-12-20。"},
    };
    w.SpeedButton1->click();
    for (const auto& r : refused) {
        typeOver(r.typed);
        EXPECT_EQ(f.prompts.value(f.prompts.size() - 1), r.message);
        EXPECT_EQ(w.SpeedButton1->text(), "保存");
        EXPECT_EQ(box->text(), QString::fromUtf8(r.typed)); // kept for correcting
        EXPECT_EQ(planRow(f), "0|50|60|2026-12-20");
    }
    EXPECT_EQ(f.prompts.size(), 3);

    // The calendar opens on the typed date's month (today's when none) and fills the box.
    typeOver("2027-01-05");
    EXPECT_EQ(planRow(f), "0|50|60|2027-01-05");
    w.SpeedButton1->click();
    w.DateEdit1->dropDownButton()->click();
    EXPECT_EQ(w.DateEdit1->calendar()->selectedDate(), QDate(2027, 1, 5));
    emit w.DateEdit1->calendar()->clicked(QDate(2027, 2, 1));
    EXPECT_EQ(box->text(), "2027-02-01");
    box->clear();
    w.DateEdit1->dropDownButton()->click();
    EXPECT_EQ(w.DateEdit1->calendar()->selectedDate(), QDate(2026, 3, 7));
}

TEST(StudyPlan, EmptyPlanTableGetsItsRow)
{
    PlanFixture f("");
    TFrmplan w;
    w.show(); // an empty date: reported, the window stays
    EXPECT_EQ(f.prompts.size(), 1);
    w.SpeedButton1->click();
    w.DateEdit1->setDate(QDate(2026, 6, 1));
    w.suiNumberEdit1->setValue(30);
    w.SpeedButton1->click();
    EXPECT_EQ(f.prompts.size(), 1);
    EXPECT_EQ(planRow(f), "0|30|0|2026-06-01");
}

TEST(StudyPlan, DailyTargetEditedWithThePlan)
{
    PlanFixture f; // today 2026-03-07, exam 2026-09-19: 196 days; 3 new questions of subject 1
    TFrmplan w;
    w.show();
    EXPECT_EQ(w.reserveBox->value(), 14);
    EXPECT_EQ(w.capBox->value(), 100);
    for (QCheckBox* box : w.subjectBoxes)
        EXPECT_TRUE(box->isChecked());
    EXPECT_FALSE(w.subjectGroup->isEnabled());
    EXPECT_FALSE(w.reserveBox->isEnabled());
    EXPECT_EQ(w.targetLabel->text(), "今日目标 <b>1</b> 道（新题 1 · 复习 0）");
    EXPECT_EQ(w.doneLabel->text(), "今日已做 <b>0</b>/1 道");
    ASSERT_EQ(w.forecastChart->days().size(), 28);
    EXPECT_EQ(w.forecastChart->days()[0].total(), 1);

    // Subject 1 dropped: its new questions are no longer planned.
    w.SpeedButton1->click();
    EXPECT_TRUE(w.subjectGroup->isEnabled());
    w.subjectBoxes[0]->setChecked(false);
    w.reserveBox->setValue(3);
    w.capBox->setValue(40);
    w.SpeedButton1->click();
    EXPECT_EQ(f.scalar("SELECT group_concat(name || '=' || value, ';') FROM (SELECT * FROM tab_fxsz ORDER BY name)")
                  .toString(),
              "reserve_days=3;review_cap=40;subjects=2,3,4,5");
    EXPECT_EQ(w.targetLabel->text(), "今日目标 <b>0</b> 道（新题 0 · 复习 0）");
    EXPECT_FALSE(w.subjectGroup->isEnabled());
    EXPECT_TRUE(f.prompts.isEmpty());

    TFrmplan again;
    again.show();
    EXPECT_FALSE(again.subjectBoxes[0]->isChecked());
    EXPECT_EQ(again.reserveBox->value(), 3);
    EXPECT_EQ(again.capBox->value(), 40);
}

TEST(StudyPlan, AFailedSaveKeepsThePlanAndItsSettingsAsTheyWere)
{
    PlanFixture f;
    TFrmplan w;
    w.show(); // makes the target's tables
    f.bank.db().exec("CREATE TRIGGER no_settings BEFORE INSERT ON tab_fxsz BEGIN SELECT RAISE(ABORT, 'full'); END");
    w.SpeedButton1->click();
    w.suiNumberEdit1->setValue(80);
    w.reserveBox->setValue(5);
    w.SpeedButton1->click();
    ASSERT_EQ(f.prompts.size(), 1);
    EXPECT_TRUE(f.prompts[0].startsWith("错误|")) << f.prompts[0].toStdString();
    EXPECT_FALSE(f.prompts[0].contains("tab_")) << "no SQL in the message";
    EXPECT_EQ(planRow(f), "0|50|60|2026-09-19"); // the plan row rolled back with the settings
    EXPECT_EQ(f.scalar("SELECT count(*) FROM tab_fxsz").toInt(), 0);
    EXPECT_EQ(w.SpeedButton1->text(), "保存"); // still editing, the entries kept
    EXPECT_EQ(w.suiNumberEdit1->value(), 80);
    f.bank.db().exec("DROP TRIGGER no_settings");
    w.SpeedButton1->click();
    EXPECT_EQ(planRow(f), "0|80|60|2026-09-19");
    EXPECT_EQ(f.scalar("SELECT value FROM tab_fxsz WHERE name='reserve_days'").toString(), "5");
}
