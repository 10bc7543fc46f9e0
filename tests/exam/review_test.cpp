#include "exam_window_fixture.h"

#include "laws/answer_points.h"
#include "practice/explanation_popup.h"
#include "store/schema.h"
#include "ui/answer_reveal_panel.h"
#include "ui/action_button.h"
#include "ui/image_button.h"
#include "ui/rich_text_viewer.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace qiming;
using namespace qiming::testing;

namespace {

// A graded paper: question 1 answered right, 2 unanswered, 3 added by the user, and a
// question of a type whose answer is never shown, without explanation or article.
std::unique_ptr<TFrmExam> gradedPaper(ExamWindowFixture& f)
{
    Database& db = f.bank.db();
    db.exec(paperTableDdl("tab_exam1"));
    db.exec("insert into tab_cj (A1, A3, A3_1, A6, D2) values ('tab_exam1', '试卷', 1, 86.5, '0:42:00')");
    db.exec("insert into tab_exam1 (A1, A2, A2_1, A10, A13, E2_1, E2, jx, K3, F1) "
            "select A1, A2, A2_1, A10, A13, '', E2, '解析', K3, F1 from tab_answ where A13 = 11 and F1 = 0 "
            "and A10 = '030101' and A1 < '030101100000'");
    db.exec("update tab_exam1 set E2_1='B' where A1='030101000001'");
    db.exec("update tab_exam1 set F1=2 where A1='030101000003'");
    db.exec("insert into tab_exam1 (A1, A2, A13, E2_1, jx, K3) values ('030101900009', '', 22, 'x', NULL, '')");
    return f.review("tab_exam1", "试卷", 86.5, "0:42:00");
}

} // namespace

TEST(ExamReview, ShowsTheScoreAndTheToolsOfEachQuestion)
{
    ExamWindowFixture f(examBankSql(3, 0) + examArticlesSql());
    auto w = gradedPaper(f);
    EXPECT_EQ(w->mode(), ExamMode::Old);
    EXPECT_EQ(w->windowTitle(), "查阅试卷");
    EXPECT_EQ(w->Lb_zfs->text(), "得分：86.5 分");
    EXPECT_EQ(w->epLb_time2->text(), "0:42:00");
    EXPECT_FALSE(w->tick().isActive());
    EXPECT_FALSE(w->epEfTrBtn3->isEnabled());
    EXPECT_TRUE(w->epEfTrBtn10->isEnabled()); // "生成文档" in review
    EXPECT_TRUE(w->fcBG_th->button(0)->upPicture().cacheKey() == w->picture(ExamPicture::Yes).cacheKey());
    EXPECT_TRUE(w->fcBG_th->button(1)->upPicture().cacheKey() == w->picture(ExamPicture::No).cacheKey());

    struct Row {
        bool answer, explain, points;
        const char* status;
    };
    const Row rows[] = {{true, true, true, ""},
                        {true, true, true, ""},
                        {true, true, true, "本题是您加入的题目！"},
                        {false, false, false, ""}};
    for (int i = 0; i < 4; ++i) {
        w->fcBG_th->press(i);
        EXPECT_EQ(w->epEfTrBtn6->isEnabled(), rows[i].answer) << i;
        EXPECT_EQ(w->epEfTrBtn4->isEnabled(), rows[i].explain) << i;
        EXPECT_EQ(w->epEfTrBtn9->isEnabled(), rows[i].points) << i;
        EXPECT_TRUE(w->epEfTrBtn12->isEnabled()) << i;
        EXPECT_EQ(w->Label1->text(), QString::fromUtf8(rows[i].status)) << i;
    }

    // "解析" and "考点" open their windows on the current question.
    QStringList opened;
    f.onModal = [&](QDialog& d) {
        if (auto* jx = qobject_cast<TFrmJx*>(&d))
            opened << "解析:" + jx->Re->toPlainText();
        if (auto* points = qobject_cast<TfrmAnswFagui*>(&d))
            opened << "考点:" + points->m_listbox.join(',');
        d.close();
        return 0;
    };
    w->fcBG_th->press(0);
    w->epEfTrBtn4->click();
    w->epEfTrBtn9->click();
    EXPECT_EQ(opened, (QStringList{"解析:解析", "考点:010001000001"}));

    // Closing a review opened from the archive keeps the paper.
    w->epEfTrBtn7->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(f.bank.db().hasTable("tab_exam1"));
}

TEST(ExamReview, AnswerPanelOpensClosesAndShutsWhenMoving)
{
    ExamWindowFixture f(examBankSql(3, 0) + examArticlesSql());
    auto w = gradedPaper(f);
    w->fcBG_th->press(1); // unanswered
    w->epEfTrBtn6->click();
    EXPECT_EQ(w->epEfTrBtn6->text(), "返回");
    EXPECT_EQ(w->Panel2->width(), w->Panel1->width());
    EXPECT_EQ(w->Panel2->Lb_answtip->text(), "很遗憾，做错了，请继续努力！");
    EXPECT_EQ(w->Panel2->Memo1->toPlainText(), "");
    EXPECT_EQ(w->Panel2->Memo2->toPlainText(), "B");
    w->epEfTrBtn6->click();
    EXPECT_EQ(w->epEfTrBtn6->text(), "答案");
    EXPECT_EQ(w->Panel2->width(), 0);

    w->fcBG_th->press(0); // answered right
    w->epEfTrBtn6->click();
    EXPECT_EQ(w->Panel2->Lb_answtip->text(), "恭喜你，做对了！");
    EXPECT_EQ(w->Panel2->Memo1->toPlainText(), "B");
    w->fcBG_th->press(2);
    EXPECT_EQ(w->Panel2->width(), 0);
    EXPECT_EQ(w->epEfTrBtn6->text(), "答案");
}

TEST(ExamReview, DiscardAndUndoWriteThroughToPaperAndBank)
{
    ExamWindowFixture f(examBankSql(3, 0) + examArticlesSql());
    auto w = gradedPaper(f);
    const QString id = "030101000003";
    w->fcBG_th->press(2);
    EXPECT_EQ(w->epEfTrBtn12->text(), "本题作废");
    auto state = [&] {
        return QStringList{
            f.scalar("select F1 from tab_exam1 where A1=?", {id}).toString(),
            f.scalar("select E2 from tab_exam1 where A1=?", {id}).toString(),
            f.scalar("select F1 from tab_answ where A1=?", {id}).toString(),
            f.scalar("select E2 from tab_answ where A1=?", {id}).toString(),
        };
    };
    w->epEfTrBtn12->click();
    EXPECT_EQ(w->Label1->text(), "本题已被您作废！");
    EXPECT_EQ(w->epEfTrBtn12->text(), "取消作废");
    EXPECT_EQ(state(), (QStringList{"1", "zero", "1", "zero"}));

    // Moving away and back shows the question as discarded.
    w->fcBG_th->press(0);
    w->fcBG_th->press(2);
    EXPECT_EQ(w->Label1->text(), "本题已被您作废！");
    EXPECT_EQ(w->epEfTrBtn12->text(), "取消作废");

    w->epEfTrBtn12->click();
    EXPECT_EQ(w->Label1->text(), "本题曾被作废，现已被您取消！");
    EXPECT_EQ(w->epEfTrBtn12->text(), "本题作废");
    EXPECT_EQ(state(), (QStringList{"0", "", "0", "zero"}));
    EXPECT_TRUE(f.scalar("select E2 from tab_exam1 where A1=?", {id}).isValid()); // '' not NULL
}
