#include "exam_window_fixture.h"

#include "exam/pause_cover.h"
#include "ui/answer_reveal_panel.h"
#include "ui/action_button.h"
#include "ui/image_button.h"
#include "ui/option_button.h"
#include "ui/rich_text_viewer.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace qiming;
using namespace qiming::testing;

namespace {

void key(TFrmExam& w, Qt::Key k)
{
    QTest::keyClick(&w, k);
}

bool upPictureIs(TFrmExam& w, int button, ExamPicture p)
{
    return w.fcBG_th->button(button)->upPicture().cacheKey() == w.picture(p).cacheKey();
}

QString text(ExamWindowFixture& f, const QString& sql, const QVariantList& params = {})
{
    return f.scalar(sql, params).toString();
}

// A group's part: its own text and the group's stem, drawn as the fourth single choice.
const QString kGroupSql = QStringLiteral(
    "INSERT INTO tab_answ (A1, A2, A2_1, A10, A13, E3, E4, F1) VALUES ('030101G000000001-1', 'A', 4, '030101', 11, 0, 0, 0);"
    "INSERT INTO tab_exer (A1, A15) VALUES ('030101G000000001-1', '第一问');"
    "INSERT INTO tab_title (A1, A15) VALUES ('030101G000000001', '共同题干');");

} // namespace

TEST(ExamWindow, QuestionPanelNavigationAndSharedStems)
{
    ExamWindowFixture f(examBankSql(3, 2) + kGroupSql);
    auto w = f.newPaper();
    EXPECT_EQ(w->windowTitle(), "正在答卷");
    EXPECT_EQ(w->epLabel2->text(), "2026年03月07日科目甲[1]");
    // Six questions: buttons 1..6 carry their numbers, the rest are off with tag 0.
    for (int i = 0; i < kQuestionButtons; ++i) {
        EXPECT_EQ(w->fcBG_th->button(i)->isEnabled(), i < 6) << i;
        EXPECT_EQ(w->fcBG_th->button(i)->tag(), i < 6 ? i + 1 : 0) << i;
    }
    EXPECT_EQ(w->Label5->text(), "1");
    EXPECT_EQ(w->Label7->text(), "单选题 每题1分 共80分");
    EXPECT_EQ(w->shownPage(), SingleChoicePage);
    EXPECT_FALSE(w->epEfTrBtn1->isEnabled());
    for (ActionButton* b : {w->epEfTrBtn6, w->epEfTrBtn4, w->epEfTrBtn9, w->epEfTrBtn10, w->epEfTrBtn12})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(w->tick().isActive());

    // The group's part shows the shared stem above its own text; the next question hides it.
    w->fcBG_th->press(3);
    EXPECT_EQ(w->paper().text("A1"), "030101G000000001-1");
    EXPECT_FALSE(w->Panel1->Re2->isHidden());
    EXPECT_EQ(w->Panel1->Re1->toPlainText(), "共同题干");
    EXPECT_EQ(w->Panel1->Re2->toPlainText(), "第一问");
    key(*w, Qt::Key_Return);
    EXPECT_EQ(w->Label5->text(), "5");
    EXPECT_TRUE(w->Panel1->Re2->isHidden());
    EXPECT_EQ(w->Panel1->Re1->toPlainText(), "题干");
    EXPECT_EQ(w->shownPage(), MultipleChoicePage);
    EXPECT_EQ(w->Label7->text(), "多选题 每题2分 共80分");

    // The last question: "下一题" is off and Enter stays; BackSpace goes back.
    key(*w, Qt::Key_Return);
    EXPECT_EQ(w->Label5->text(), "6");
    EXPECT_FALSE(w->epEfTrBtn2->isEnabled());
    key(*w, Qt::Key_Return);
    EXPECT_EQ(w->Label5->text(), "6");
    key(*w, Qt::Key_Backspace);
    EXPECT_EQ(w->Label5->text(), "5");
    EXPECT_EQ(w->paper().recNo(), 5);
    w->fcBG_th->button(5)->click();
    EXPECT_EQ(w->paper().recNo(), 6);
}

TEST(ExamWindow, EveryDistinctAnswerCountsOnceWherever)
{
    ExamWindowFixture f(examBankSql(3, 2) + examArticlesSql());
    auto w = f.newPaper();
    const QString first = w->paper().text("A1");
    auto counters = [&] {
        return QStringList{text(f, "select A2 from tab_rz"), text(f, "select A3 from tab_rz"),
                           text(f, "select D1 from tab_kmmc where C1='030101'"),
                           text(f, "select D1 from tab_kmmc where C1='0'"),
                           text(f, "select C4 from tab_kmmc where C1='030101'"),
                           text(f, "select q2 from tab_rule"), text(f, "select q1 from tab_rule"),
                           text(f, "select E3 from tab_answ where A1=?", {first}),
                           text(f, "select E4 from tab_answ where A1=?", {first})};
    };

    key(*w, Qt::Key_B); // right
    key(*w, Qt::Key_Return);
    EXPECT_EQ(counters(), (QStringList{"1", "", "1", "1", "1", "1", "1", "1", "0"}));
    EXPECT_EQ(text(f, "select E2_1 || '/' || E2 || '/' || E1 from tab_exam1 where A1=?", {first}), "B/B/2026-03-07");
    EXPECT_TRUE(upPictureIs(*w, 0, ExamPicture::Over));

    // Back and on again without a change: nothing more is counted.
    key(*w, Qt::Key_Backspace);
    EXPECT_TRUE(w->fcBG_one[1]->isChecked());
    key(*w, Qt::Key_Return);
    EXPECT_EQ(text(f, "select A2 from tab_rz"), "1");

    // A changed answer is a second attempt everywhere; it is no first answer.
    key(*w, Qt::Key_Backspace);
    key(*w, Qt::Key_C);
    EXPECT_FALSE(w->fcBG_one[1]->isChecked());
    key(*w, Qt::Key_Return);
    EXPECT_EQ(counters(), (QStringList{"2", "1", "2", "2", "1", "2", "1", "2", "-1"}));

    // Multiple choice stores the letters in A-to-F order.
    w->fcBG_th->press(3);
    key(*w, Qt::Key_C);
    key(*w, Qt::Key_A);
    key(*w, Qt::Key_Return);
    EXPECT_EQ(text(f, "select E2_1 from tab_exam1 where A13=14 order by A1 limit 1"), "AC");

    // Releasing every option stores '' (not NULL) and restores the unanswered picture;
    // nothing is taken back from the counters.
    key(*w, Qt::Key_Backspace);
    EXPECT_TRUE(w->fcBG_many[0]->isChecked() && w->fcBG_many[2]->isChecked());
    key(*w, Qt::Key_A);
    key(*w, Qt::Key_C);
    key(*w, Qt::Key_Return);
    EXPECT_EQ(f.scalar("select count(*) from tab_exam1 where A13=14 and E2_1 = ''").toInt(), 2);
    EXPECT_TRUE(upPictureIs(*w, 3, ExamPicture::Up));
    EXPECT_EQ(text(f, "select A2 from tab_rz"), "3");
}

// A save that fails while leaving a question (the bank refuses the write, as when it is locked
// or the disk is full) keeps the candidate on the question with the answer still chosen.
TEST(ExamWindow, AnAnswerThatCannotBeSavedKeepsTheCandidateOnItsQuestion)
{
    ExamWindowFixture f(examBankSql(3, 2));
    auto w = f.newPaper();
    const QString first = w->paper().text("A1");
    f.bank.db().exec("CREATE TRIGGER refuse BEFORE UPDATE ON tab_answ BEGIN SELECT RAISE(ABORT, 'locked'); END");
    key(*w, Qt::Key_B);
    const auto stillOnTheFirst = [&](const char* how) {
        SCOPED_TRACE(how);
        EXPECT_EQ(w->Label5->text(), "1");
        EXPECT_EQ(w->fcBG_th->pressedIndex(), 0);
        EXPECT_EQ(w->paper().recNo(), 1);
        EXPECT_EQ(w->paper().text("A1"), first);
        EXPECT_TRUE(w->fcBG_one[1]->isChecked());
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(text(f, "select E2_1 from tab_exam1 where A1=?", {first}), "");
    };
    key(*w, Qt::Key_Return);
    stillOnTheFirst("Enter");
    ASSERT_EQ(f.prompts.size(), 1);
    EXPECT_TRUE(f.prompts[0].contains("本次答题未保存")) << f.prompts[0].toStdString();
    w->fcBG_th->button(2)->click();
    stillOnTheFirst("a question's button");
    w->epEfTrBtn3->click(); // 交卷
    stillOnTheFirst("hand-in");
    EXPECT_TRUE(w->clock().isRunning());
    EXPECT_EQ(f.prompts.size(), 3);

    // Once the bank takes writes again, the same key saves the answer and moves on.
    f.bank.db().exec("DROP TRIGGER refuse");
    key(*w, Qt::Key_Return);
    EXPECT_EQ(w->Label5->text(), "2");
    EXPECT_EQ(text(f, "select E2_1 from tab_exam1 where A1=?", {first}), "B");
    EXPECT_TRUE(upPictureIs(*w, 0, ExamPicture::Over));
    EXPECT_FALSE(w->fcBG_one[1]->isChecked());
    EXPECT_EQ(f.prompts.size(), 3);
}

TEST(ExamWindow, CaseQuestionsAreSelfAssessedScoredAndRevealTheirModelAnswer)
{
    const QString subject5 = QStringLiteral(
        "INSERT INTO tab_tx5 (A1, B1, B2, B3, time) VALUES (64, '综合', 6, 20, 1);"
        "INSERT INTO tab_plan (ExamTime, LeastMark) VALUES (7200, 60);"
        "INSERT INTO tab_answ (A1, A2, A2_1, A10, A13, E3, E4, F1, K3) VALUES "
        " ('050101000001', '1', 1, '050101', 64, 0, 0, 0, '010001000001'),"
        " ('050101000002', '1', 1, '050101', 64, 0, 0, 0, '010001000001');"
        "INSERT INTO tab_exer (A1, A15, jx) VALUES ('050101000001', '案例一', '应当支持原告的请求。'),"
        " ('050101000002', '案例二', NULL);");
    ExamWindowFixture f(subject5);
    auto w = f.newPaper(5);
    EXPECT_EQ(w->paper().recordCount(), 2);
    EXPECT_EQ(w->shownPage(), SubjectivePage);
    EXPECT_EQ(w->Label7->text(), "综合 每题20分 共120分");
    // A choice key left over from another question never answers a case question.
    key(*w, Qt::Key_A);
    w->epEfTrBtn2->click();
    EXPECT_EQ(f.scalar("select count(*) from tab_exam1 where E2_1 = ''").toInt(), 2);

    // "不会" on the second, "会" on the first: stored as in practice, counted as attempts.
    w->Notebook1->selfAssessment->setCurrentIndex(0);
    w->epEfTrBtn1->click();
    EXPECT_EQ(f.scalar("select E2_1 from tab_exam1 where A1='050101000002'").toString(), "0");
    EXPECT_EQ(w->Notebook1->selfAssessment->currentIndex(), -1);
    w->Notebook1->selfAssessment->setCurrentIndex(1);
    f.promptAnswer = 1; // "确定"
    w->epEfTrBtn3->click();
    EXPECT_EQ(f.prompts, QStringList{"提示|恭喜你已经做完试卷，确定要交卷吗？"});
    EXPECT_EQ(f.scalar("select E4 from tab_answ where A1='050101000001'").toInt(), 0);
    EXPECT_EQ(f.scalar("select E4 from tab_answ where A1='050101000002'").toInt(), -3);
    EXPECT_EQ(f.scalar("select A2 from tab_rz").toInt(), 2);

    // "会" earns the question's score, "不会" nothing.
    EXPECT_EQ(w->Lb_zfs->text(), "得分：20 分");
    w->fcBG_th->press(0);
    EXPECT_EQ(w->Notebook1->selfAssessment->currentIndex(), 1);
    ASSERT_TRUE(w->epEfTrBtn6->isEnabled());
    w->epEfTrBtn6->click();
    EXPECT_EQ(w->Panel2->Lb_answtip->text(), "恭喜你，做对了！");
    EXPECT_EQ(w->Panel2->Memo1->toPlainText(), "会");
    EXPECT_EQ(w->Panel2->Memo2->toPlainText(), "应当支持原告的请求。");
}

TEST(ExamWindow, SubmitGradesAndRetentionFollowsLeastMark)
{
    ExamWindowFixture f(examBankSql(3, 2));
    // Score 3 = 1 (B) + 2 (AC); a wrong letter, extra letters and no answer earn nothing.
    for (const int leastMark : {3, 4}) {
        f.bank.db().exec("update tab_plan set LeastMark=?", {leastMark});
        f.prompts.clear();
        f.now = 0;
        auto w = f.newPaper();
        key(*w, Qt::Key_B);
        key(*w, Qt::Key_Return);
        key(*w, Qt::Key_A);
        key(*w, Qt::Key_Return);
        key(*w, Qt::Key_Return);
        key(*w, Qt::Key_A);
        key(*w, Qt::Key_C);
        key(*w, Qt::Key_Return);
        for (Qt::Key k : {Qt::Key_A, Qt::Key_C, Qt::Key_D})
            key(*w, k);
        f.now = 65'000;
        f.promptAnswer = 1; // "确定"
        w->epEfTrBtn3->click();
        EXPECT_EQ(f.prompts, QStringList{"提示|你还有1道题未做，确定要交卷吗？"});

        EXPECT_EQ(w->mode(), ExamMode::Old);
        EXPECT_EQ(w->windowTitle(), "查阅试卷");
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->Lb_zfs->text(), "得分：3 分");
        EXPECT_EQ(w->epLb_time2->text(), "0:01:05");
        EXPECT_EQ(w->belowPass(), leastMark == 4);
        EXPECT_FALSE(w->epEfTrBtn3->isEnabled());
        EXPECT_TRUE(w->epEfTrBtn13->isHidden());
        EXPECT_FALSE(w->Notebook1->isEnabled());
        EXPECT_FALSE(w->tick().isActive());
        const ExamPicture expected[] = {ExamPicture::Yes, ExamPicture::No, ExamPicture::No, ExamPicture::Yes,
                                        ExamPicture::No};
        for (int i = 0; i < 5; ++i)
            EXPECT_TRUE(upPictureIs(*w, i, expected[i])) << i;
        EXPECT_EQ(f.scalar("select A6 from tab_cj where A1='tab_exam1'").toDouble(), 3.0);
        EXPECT_EQ(text(f, "select D2 from tab_cj where A1='tab_exam1'"), "0:01:05");

        // In review the letters change nothing; "关闭" keeps or drops the paper.
        w->fcBG_th->press(0);
        key(*w, Qt::Key_C);
        EXPECT_TRUE(w->fcBG_one[1]->isChecked());
        w->epEfTrBtn7->click();
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(f.bank.db().hasTable("tab_exam1"), leastMark == 3) << leastMark;
        EXPECT_EQ(f.scalar("select count(*) from tab_cj").toInt(), leastMark == 3 ? 1 : 0);
        if (leastMark == 3)
            f.bank.dm().DeletePaperTable("tab_exam1");
    }
    // Each graded paper added its time to the day.
    EXPECT_EQ(text(f, "select D1 from tab_rz"), "00:02:10");
}

TEST(ExamWindow, DiscardAddsTimeOnlyBelowFiftyUnanswered)
{
    ExamWindowFixture f(examBankSql(60, 0) +
                        "INSERT INTO tab_rz (A1, A2, A3, B1, B2, D1) VALUES ('2026-03-07', 0, 0, 0, 0, '00:00:00');");
    f.promptAnswer = 2; // "作废"
    // 50 unanswered: no time; 49: the elapsed time goes to the day's log.
    for (const int answered : {10, 11}) {
        f.now = 0;
        auto w = f.newPaper();
        f.bank.db().exec("update tab_exam1 set E2_1='A' where A1 in (select A1 from tab_exam1 order by A1 desc limit ?)",
                         {answered});
        f.now = 10'000;
        w->epEfTrBtn7->click();
        EXPECT_FALSE(w->isVisible());
        EXPECT_FALSE(f.bank.db().hasTable("tab_exam1"));
        EXPECT_EQ(f.scalar("select count(*) from tab_cj").toInt(), 0);
        EXPECT_EQ(text(f, "select D1 from tab_rz"), answered == 10 ? "00:00:00" : "00:00:10") << answered;
    }
    EXPECT_EQ(f.prompts, (QStringList{"提示|你还有50道题未做，确定要交卷吗？", "提示|你还有49道题未做，确定要交卷吗？"}));
}

TEST(ExamWindow, AWhollyUnansweredFullPaperIsDroppedWithoutAsking)
{
    ExamWindowFixture f(examBankSql(80, 40));
    // By "交卷", and by the time running out.
    for (const bool onTime : {false, true}) {
        f.now = 0;
        auto w = f.newPaper();
        EXPECT_EQ(w->paper().recordCount(), 120);
        EXPECT_TRUE(w->fcBG_th->button(119)->isEnabled());
        if (onTime) {
            f.now = 7'200'000;
            w->KZTimeCounter1Timer();
        } else {
            w->epEfTrBtn3->click();
        }
        EXPECT_FALSE(w->isVisible());
        EXPECT_FALSE(f.bank.db().hasTable("tab_exam1"));
        EXPECT_EQ(f.scalar("select count(*) from tab_cj").toInt(), 0);
    }
    EXPECT_TRUE(f.prompts.isEmpty());
    EXPECT_EQ(f.messages, QStringList{"提示|很遗憾，考试时间到了！"});
    EXPECT_EQ(f.scalar("select count(*) from tab_rz").toInt(), 0);
}

TEST(ExamWindow, PauseDoesNotCountAndALateTickStillEndsTheExam)
{
    ExamWindowFixture f(examBankSql(3, 2)); // ExamTime 7200
    auto w = f.newPaper();
    f.now = 3'600'000;
    w->KZTimeCounter1Timer();
    EXPECT_EQ(w->epLb_time1->text(), "1:00:00");

    w->epEfTrBtn13->click();
    EXPECT_TRUE(w->paused());
    EXPECT_EQ(w->epEfTrBtn13->text(), "继续考试");
    EXPECT_FALSE(w->tick().isActive());
    EXPECT_TRUE(w->suiPanel1->isVisible());
    EXPECT_EQ(w->suiPanel1->geometry(), w->Panel1->geometry());
    EXPECT_TRUE(w->suiPanel1->epRunPanel1->isRunning());
    for (QWidget* c : std::initializer_list<QWidget*>{w->epEfTrBtn3, w->epEfTrBtn5, w->epEfTrBtn7, w->Notebook1,
                                                      w->fcBG_th, w->epEfTrBtn1, w->epEfTrBtn2})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    key(*w, Qt::Key_B); // no answer while paused
    EXPECT_FALSE(w->fcBG_one[1]->isChecked());

    f.now += 10'000'000;
    w->epEfTrBtn13->click();
    EXPECT_EQ(w->epEfTrBtn13->text(), "暂停考试");
    EXPECT_FALSE(w->suiPanel1->isVisible());
    EXPECT_FALSE(w->epEfTrBtn1->isEnabled()); // on question 1, as before the pause
    EXPECT_TRUE(w->epEfTrBtn2->isEnabled());
    EXPECT_TRUE(w->epEfTrBtn3->isEnabled());
    w->KZTimeCounter1Timer();
    EXPECT_EQ(w->epLb_time1->text(), "1:00:00");

    f.now += 3'599'000;
    w->KZTimeCounter1Timer();
    EXPECT_EQ(w->mode(), ExamMode::New);
    // The tick for 2:00:00 never came; the next one ends the exam all the same.
    f.now += 2'000;
    key(*w, Qt::Key_B);
    w->KZTimeCounter1Timer();
    EXPECT_EQ(f.messages, QStringList{"提示|很遗憾，考试时间到了！"});
    EXPECT_EQ(w->mode(), ExamMode::Old);
    EXPECT_EQ(text(f, "select D2 from tab_cj"), "2:00:01");
    EXPECT_EQ(f.scalar("select A6 from tab_cj").toDouble(), 1.0); // the current answer was stored
    EXPECT_TRUE(f.prompts.isEmpty());
}

TEST(ExamWindow, TheTimeLimitClosesAnOpenNoteKeepingItAndHandsIn)
{
    ExamWindowFixture f(examBankSql(3, 2));
    auto w = f.newPaper();
    key(*w, Qt::Key_B);
    bool stillOpenAfterLimit = true;
    f.onModal = [&](QDialog& d) {
        auto* note = d.findChild<QPlainTextEdit*>(QStringLiteral("DBMemo1"));
        if (!note)
            return 0;
        d.setWindowModality(Qt::ApplicationModal);
        d.show();
        note->setPlainText(QStringLiteral("时间到前写下的笔记"));
        // The limit passes while the note is open: the tick closes it.
        f.now = 7'200'000;
        w->KZTimeCounter1Timer();
        stillOpenAfterLimit = d.isVisible();
        return 0;
    };
    w->epEfTrBtn5->click();
    EXPECT_FALSE(stillOpenAfterLimit);
    EXPECT_EQ(f.scalar("select A14 from tab_exam1 where A1=(select min(A1) from tab_exam1 where A13=11)").toString(),
              "时间到前写下的笔记");
    // The next tick hands the paper in.
    w->KZTimeCounter1Timer();
    EXPECT_EQ(f.messages, QStringList{"提示|很遗憾，考试时间到了！"});
    EXPECT_EQ(w->mode(), ExamMode::Old);
    EXPECT_EQ(f.scalar("select A6 from tab_cj where A1='tab_exam1'").toDouble(), 1.0);
}
