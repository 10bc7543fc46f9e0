#include "exam_window_fixture.h"

#include "exam/archive_window.h"
#include "exam/exam_settings_window.h"
#include "exam/mock_exam.h"
#include "store/process_values.h"
#include "store/schema.h"
#include "ui/action_button.h"
#include "ui/dataset_grid.h"
#include "ui/numeric_display.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace qiming;
using namespace qiming::testing;

namespace {

// Full paper score of tab_tx1 in examBankSql: 80x1 + 40x2 + 5x2 = 170, so a pass is 102.
QString archiveSql()
{
    return QStringLiteral(
        "INSERT INTO tab_cj (A1, A3, A3_1, A6, D2) VALUES ('tab_exam1', '第一卷', 1, 110, '1:10:00'),"
        " ('tab_exam2', '未评卷', 2, NULL, NULL), ('tab_exam3', '第三卷', 3, 65, '0:30:00');");
}

QVector<qint64> panels(TFrmCheck& w)
{
    return {w.papersPanel->value(), w.passesPanel->value(), w.averagePanel->value()};
}

} // namespace

TEST(ExamArchive, StatisticsReviewRefreshAndDelete)
{
    ExamWindowFixture f(examBankSql(3, 0) + archiveSql());
    f.bank.db().exec(paperTableDdl("tab_exam1"));
    f.bank.db().exec(paperTableDdl("tab_exam3"));
    f.bank.db().exec("insert into tab_exam3 (A1, A2, A2_1, A13, E2_1) values ('030101000001', 'B', 4, 11, 'B')");
    TFrmCheck w;
    w.show();
    // The ungraded paper counts as a paper, neither as a pass nor in the average (87.5 -> 88).
    EXPECT_EQ(panels(w), (QVector<qint64>{3, 1, 88}));
    EXPECT_EQ(w.Lbtip->text(), "[提示]：成绩少于 3 分的试卷，不被保留。");
    EXPECT_EQ(DM1->Cn1Table_cj.recNo(), 1);
    EXPECT_EQ(DM1->Cn1Table_cj.text("A3"), "第三卷"); // newest first

    // Review: the exam window in mode Old on the selected paper; afterwards everything is read again.
    f.bank.db().exec("insert into tab_cj (A1, A3, A3_1, A6) values ('tab_exam4', '第四卷', 4, 102)");
    QStringList reviewed;
    f.onModal = [&](QDialog& d) {
        auto* exam = qobject_cast<TFrmExam*>(&d);
        EXPECT_NE(exam, nullptr);
        EXPECT_FALSE(w.isVisible());
        if (exam) {
            exam->show();
            reviewed << exam->paperTable() << exam->Lb_zfs->text() << exam->epLb_time2->text();
            EXPECT_EQ(exam->mode(), ExamMode::Old);
            EXPECT_FALSE(exam->belowPass());
            exam->epEfTrBtn7->click();
        }
        return 0;
    };
    w.SpeedButton2->click();
    EXPECT_EQ(reviewed, (QStringList{"tab_exam3", "得分：65 分", "0:30:00"}));
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(f.bank.db().hasTable("tab_exam3"));
    EXPECT_EQ(panels(w), (QVector<qint64>{4, 2, 92}));

    // Delete: only after OK, both the table and the row; the list and the figures follow.
    f.messageAnswer = QMessageBox::Cancel;
    DM1->Cn1Table_cj.locate("A1", "tab_exam1");
    w.SpeedButton4->click();
    EXPECT_TRUE(f.bank.db().hasTable("tab_exam1"));
    f.messageAnswer = QMessageBox::Ok;
    w.SpeedButton4->click();
    EXPECT_FALSE(f.bank.db().hasTable("tab_exam1"));
    EXPECT_EQ(panels(w), (QVector<qint64>{3, 1, 84})); // 102 and 65: 83.5 -> 84
    DM1->Cn1Table_cj.locate("A1", "tab_exam2"); // its table is already gone
    w.SpeedButton4->click();
    EXPECT_EQ(f.scalar("select group_concat(A1) from tab_cj").toString(), "tab_exam3,tab_exam4");
    EXPECT_EQ(DM1->Cn1Table_cj.recordCount(), 2);
    EXPECT_EQ(f.messages, QStringList(3, "提示|即将删除试卷，要继续么？"));
    EXPECT_EQ(panels(w), (QVector<qint64>{2, 1, 84}));

    // After the last paper goes the figures read 0 beside the empty list.
    for (const char* table : {"tab_exam3", "tab_exam4"}) {
        DM1->Cn1Table_cj.locate("A1", table);
        w.SpeedButton4->click();
    }
    EXPECT_EQ(DM1->Cn1Table_cj.recordCount(), 0);
    EXPECT_EQ(panels(w), (QVector<qint64>{0, 0, 0}));
    w.SpeedButton3->click();
    EXPECT_FALSE(DM1->Cn1Table_cj.isOpen());
}

TEST(ExamArchive, APaperWithoutItsTableIsOfferedForDeletionInsteadOfEndingTheProgram)
{
    // Left by an older version killed while making papers: one row without a table, one empty table.
    ExamWindowFixture f(examBankSql(3, 0) + archiveSql());
    f.bank.db().exec(paperTableDdl("tab_exam3"));
    TFrmCheck w;
    w.show();
    EXPECT_EQ(DM1->Cn1Table_cj.text("A1"), "tab_exam3");
    f.promptAnswer = 2; // "取消": kept
    w.SpeedButton2->click();
    EXPECT_EQ(f.prompts, QStringList{"提示|这份试卷已损坏或不完整，无法查阅。要删除它吗？"});
    EXPECT_EQ(f.scalar("select count(*) from tab_cj").toInt(), 3);
    f.promptAnswer = 1; // "确定": deleted, the figures follow
    DM1->Cn1Table_cj.locate("A1", "tab_exam2");
    w.SpeedButton2->click();
    EXPECT_EQ(f.scalar("select group_concat(A1) from tab_cj").toString(), "tab_exam1,tab_exam3");
    EXPECT_EQ(panels(w), (QVector<qint64>{2, 1, 88}));
    EXPECT_TRUE(w.isVisible());
}

TEST(ExamArchive, AnEmptyArchiveShowsZerosAndReviewsNothing)
{
    ExamWindowFixture f(examBankSql(3, 0));
    TFrmCheck w;
    w.show();
    EXPECT_EQ(panels(w), (QVector<qint64>{0, 0, 0}));
    w.SpeedButton2->click(); // the guard hook fails the test if anything opens
    w.SpeedButton4->click();
    EXPECT_TRUE(f.messages.isEmpty());
}

TEST(ExamSettingsWindow, ShowsCapsRestoresDefaultsAndSaves)
{
    ExamWindowFixture f(examBankSql(3, 0));
    f.bank.db().exec("update tab_plan set ExamTime=5430, LeastMark=3");
    TFrmEset w;
    w.show();
    EXPECT_EQ(w.suiNumberEdit1->text(), "3");
    EXPECT_EQ(w.suiNumberEdit2->text(), "90"); // 5430 s shown in whole minutes
    EXPECT_FALSE(w.suiButton1->isEnabled());

    w.suiNumberEdit1->setText("171");
    EXPECT_EQ(w.suiNumberEdit1->text(), "170");
    EXPECT_EQ(f.messages, QStringList{"提示|最低分数不能超过总分数！"});
    w.suiNumberEdit1->clear();
    EXPECT_EQ(w.suiNumberEdit1->text(), "0");

    w.suiCheckBox1->click();
    EXPECT_TRUE(w.suiButton1->isEnabled());
    w.suiButton1->click();
    EXPECT_EQ(w.suiNumberEdit1->text(), "85");
    EXPECT_EQ(w.suiNumberEdit2->text(), "90"); // not ticked, left alone
    w.suiCheckBox2->click();
    w.suiCheckBox1->click();
    w.suiButton1->click();
    EXPECT_EQ(w.suiNumberEdit1->text(), "85");
    EXPECT_EQ(w.suiNumberEdit2->text(), "120");
    w.suiButton2->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(f.scalar("select LeastMark || '/' || ExamTime from tab_plan").toString(), "85/7200");
}

TEST(ExamSettingsWindow, AFailedSaveKeepsThePlan)
{
    ExamWindowFixture f(examBankSql(3, 0));
    TFrmEset w;
    w.show();
    w.suiNumberEdit1->setText("50");
    w.suiNumberEdit2->clear();
    w.suiButton2->click();
    EXPECT_EQ(f.messages, QStringList{"警告|保存设置失败！"});
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(f.scalar("select LeastMark || '/' || ExamTime from tab_plan").toString(), "3/7200");
}

TEST(MockExam, RunsAPaperFromTheMenu)
{
    ExamWindowFixture f(examBankSql(3, 2));
    processValues().ExamSubject = 2;
    QStringList seen;
    f.onModal = [&](QDialog& d) {
        auto* exam = qobject_cast<TFrmExam*>(&d);
        EXPECT_NE(exam, nullptr);
        if (exam) {
            exam->show();
            seen << exam->paperTable() << exam->epLabel2->text() << QString::number(exam->paper().recordCount());
            EXPECT_EQ(exam->mode(), ExamMode::New);
            f.promptAnswer = 2; // "作废"
            exam->epEfTrBtn3->click();
        }
        return 0;
    };
    runMockExam(1);
    EXPECT_EQ(seen, (QStringList{"tab_exam1", "2026年03月07日科目甲[1]", "5"}));
    EXPECT_EQ(processValues().ExamSubject, 1);
    EXPECT_FALSE(f.bank.db().hasTable("tab_exam1"));
    EXPECT_EQ(f.prompts, QStringList{"提示|你还有5道题未做，确定要交卷吗？"});
}

TEST(MockExam, FailuresItCannotGoOnFromEndTheProgram)
{
    {
        // Subject 3 has no candidate in this bank.
        ExamWindowFixture f(examBankSql(3, 2));
        EXPECT_THROW(runMockExam(3), ProgramEnded);
        EXPECT_EQ(f.prompts, QStringList{"错误|没有发现题目！"});
        // Registered, created and drawn in one transaction: nothing of the paper is left.
        EXPECT_FALSE(f.bank.db().hasTable("tab_exam1"));
        EXPECT_EQ(f.scalar("select count(*) from tab_cj").toInt(), 0);
    }
    {
        ExamWindowFixture f(examBankSql(3, 2), false);
        EXPECT_THROW(runMockExam(1), ProgramEnded);
        EXPECT_EQ(f.prompts, QStringList{"错误|无法提取资源文件！"});
    }
    {
        // Only questions without a text: the paper has no row.
        ExamWindowFixture f(examBankSql(3, 0) + "DELETE FROM tab_exer;");
        EXPECT_THROW(runMockExam(1), ProgramEnded);
        EXPECT_EQ(f.prompts, QStringList{"错误|无法打开试卷！"});
        EXPECT_EQ(f.scalar("select count(*) from tab_cj").toInt(), 0); // no empty paper kept
    }
    {
        // A table of the paper's name that is no paper table and cannot be dropped: a view.
        // The paper is not made; the program goes on.
        ExamWindowFixture f(examBankSql(3, 0) + "CREATE VIEW tab_exam1 AS SELECT 1;");
        EXPECT_NO_THROW(runMockExam(1));
        EXPECT_EQ(f.prompts, QStringList{"错误|建立数据表时发生错误！"});
        EXPECT_EQ(f.scalar("select count(*) from tab_cj").toInt(), 0);
    }
    {
        // The bank is held by another program: said in plain words with the offer to try
        // again; given up, nothing is stored and the program goes on.
        ExamWindowFixture f(examBankSql(3, 0));
        Database other;
        other.open(f.bank.bankPath());
        other.execScript("BEGIN EXCLUSIVE");
        f.promptAnswer = 2; // "取消"
        EXPECT_NO_THROW(runMockExam(1));
        other.execScript("COMMIT");
        EXPECT_EQ(f.prompts, QStringList{"提示|题库正被其他程序占用，试卷未保存。请关闭占用它的程序后重试。\n要重试吗？"});
        EXPECT_EQ(f.scalar("select count(*) from tab_cj").toInt(), 0);
    }
}
