#include "practice_fixture.h"

#include "practice/rule_practice_window.h"
#include "ui/action_button.h"
#include "ui/image_button.h"
#include "ui/option_button.h"

#include <QLabel>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

using namespace qiming;
using namespace qiming::testing;

namespace {

const QString kArticle = QStringLiteral("010001000001"); // linked to questions 1 (single) and 2 (multiple)
const QString kQ1 = QStringLiteral("030101000001");
const QString kQ2 = QStringLiteral("030101000002");

// The question set the law browser opens for one article.
const QString kArticleSetSql = QStringLiteral(
    "select a1,a2,a2_1,k3,k4,k5,k6,k7,k8,k9,k10,k11,k12,a10,a13,a14,e1,e2,e2_1,e3,e4,f1, csbs from tab_answ "
    "where ? in (k3,k4,k5,k6,k7,k8,k9,k10,k11,k12)");

struct RuleWindowTest {
    PracticeFixture f;
    std::unique_ptr<TFrmRuleLxxt> w;

    explicit RuleWindowTest(const QString& screenMode = "1024")
    {
        processValues().ScreenMode = screenMode;
        processValues().CurrentChapterCaption = QStringLiteral("第一节");
    }
    bool open(const QString& article = kArticle)
    {
        w = std::make_unique<TFrmRuleLxxt>();
        w->epLabel2->setText(QStringLiteral("第一条"));
        if (!w->OpenPracticeSet(kArticleSetSql, {article}))
            return false;
        w->show();
        return true;
    }
    QVariant stored(const QString& sql, const QVariantList& params = {}) { return f.scalar(sql, params); }
};

} // namespace

TEST(RulePracticeWindow, NamesCaptionsAndHiddenActions)
{
    RuleWindowTest t;
    ASSERT_TRUE(t.open());
    TFrmRuleLxxt& w = *t.w;
    EXPECT_EQ(w.objectName(), "FrmRuleLxxt");
    // The banner keeps the article title; the chapter caption never reaches it.
    EXPECT_EQ(w.epLabel2->text(), "第一条");
    EXPECT_EQ(w.findChild<QLabel*>("Label3"), w.Lb_zs);
    EXPECT_EQ(w.findChild<QLabel*>("Label5"), w.Lb_ts);
    EXPECT_EQ(w.findChild<QLabel*>("Label8"), w.Lb_zb);
    EXPECT_EQ(w.Lb_ts->text(), "2");
    EXPECT_EQ(w.findChild<ActionButton*>("epEfTrBtn7"), w.epEfTrBtn99);
    EXPECT_EQ(w.epEfTrBtn99->text(), "关闭");
    EXPECT_EQ(w.findChild<ActionButton*>("epEfTrBtnwin"), w.epEfTrBtn7);
    EXPECT_EQ(w.findChild<QLabel*>("Lb_zs"), nullptr);
    bool clockCaption = false;
    for (QLabel* l : w.findChildren<QLabel*>())
        clockCaption |= l->text() == "时 钟";
    EXPECT_TRUE(clockCaption);

    EXPECT_FALSE(w.epEfTrBtn11->isVisibleTo(&w)); // no "修改本题"
    EXPECT_FALSE(w.Label24->isVisibleTo(&w));     // no edit mark
    EXPECT_FALSE(w.epEfTrBtn4->isVisibleTo(&w));  // "解析" never shows
    EXPECT_FALSE(w.epEfTrBtn4->isEnabled());
    EXPECT_FALSE(w.epEfTrBtn9->isEnabled());

    // The "主观" page keeps its own side label whatever type is chosen.
    const QString side = w.subjectiveSide->text();
    EXPECT_EQ(side, "主\n观");
    w.fcBG_tx->press(1); // 单选题
    EXPECT_EQ(w.subjectiveSide->text(), side);
    w.fcBG_tx->press(0);

    // Answered, "解析" stays out of sight while "考点" comes on.
    w.singleOptions[1]->click();
    w.epEfTrBtn3->click();
    EXPECT_FALSE(w.epEfTrBtn4->isVisibleTo(&w));
    EXPECT_TRUE(w.epEfTrBtn9->isEnabled());
    w.close();
}

TEST(RulePracticeWindow, DiscardCaptionsAndNoAnswerPrompt)
{
    RuleWindowTest t;
    // A question discarded earlier is still part of the article's set.
    t.f.bank.db().exec("UPDATE tab_answ SET F1=1, E2='zero' WHERE A1=?", {kQ2});
    ASSERT_TRUE(t.open());
    TFrmRuleLxxt& w = *t.w;
    ASSERT_EQ(DM1->Cn1Query_tm.text("a1"), kQ1);
    EXPECT_EQ(w.epEfTrBtn10->text(), "本题作废");
    EXPECT_EQ(w.Label21->text(), "");

    w.epEfTrBtn3->click();
    EXPECT_EQ(t.f.prompts, QStringList{"提示|题还没做呢！"});

    // The first click acts on the caption set when the question was shown: it discards.
    w.epEfTrBtn10->click();
    EXPECT_EQ(t.stored("SELECT F1 || E2 FROM tab_answ WHERE A1=?", {kQ1}).toString(), "1zero");
    EXPECT_EQ(w.Label21->text(), "本题已被您作废！");
    EXPECT_EQ(w.epEfTrBtn10->text(), "取消作废");
    w.epEfTrBtn10->click();
    EXPECT_EQ(t.stored("SELECT F1 FROM tab_answ WHERE A1=?", {kQ1}).toInt(), 0);
    EXPECT_EQ(w.Label21->text(), "本题曾被作废，现已被您取消！");
    EXPECT_EQ(w.epEfTrBtn10->text(), "本题作废");

    w.fcBG_th->press(1);
    EXPECT_EQ(DM1->Cn1Query_tm.text("a1"), kQ2);
    EXPECT_EQ(w.Label21->text(), "本题已被您作废！");
    EXPECT_EQ(w.epEfTrBtn10->text(), "取消作废");
    w.fcBG_th->press(0);
    EXPECT_EQ(w.epEfTrBtn10->text(), "本题作废");
    w.close();
}

TEST(RulePracticeWindow, AnswerBumpsTheQuestionsChapterAndItsArticles)
{
    RuleWindowTest t;
    ASSERT_TRUE(t.open());
    TFrmRuleLxxt& w = *t.w;
    QTest::keyClick(&w, Qt::Key_B); // right
    w.epEfTrBtn2->click();
    w.close();
    EXPECT_EQ(t.stored("SELECT E2 FROM tab_answ WHERE A1=?", {kQ1}).toString(), "B");
    EXPECT_EQ(t.stored("SELECT C4 || ' ' || D1 FROM tab_kmmc WHERE C1='030101'").toString(), "1 1");
    EXPECT_EQ(t.stored("SELECT q1 || ' ' || q2 FROM tab_rule WHERE ftid=?", {kArticle}).toString(), "1 1");
    EXPECT_EQ(t.stored("SELECT q1 || ' ' || q2 FROM tab_rule WHERE ftid='010002000001'").toString(), "1 1");
    EXPECT_EQ(t.stored("SELECT q1 || ' ' || q2 FROM tab_fgmc WHERE id='01'").toString(), "1 1");
}

TEST(RulePracticeWindow, ArticleWithoutQuestionsOpensNothing)
{
    RuleWindowTest t;
    EXPECT_FALSE(t.open("019999999999"));
    EXPECT_FALSE(t.w->isVisible());
}

TEST(RulePracticeWindow, LayoutsOfBothScreenModes)
{
    struct Case {
        const char* mode;
        QSize client;
        QRect stem;
        QPoint done, points, close, settings, desktop, previous;
    } cases[] = {
        {"1024", {905, 585}, {21, 42, 684, 455}, {600, 519}, {600, 544}, {800, 544}, {743, 13}, {818, 13}, {21, 519}},
        {"800", {774, 489}, {21, 42, 590, 384}, {463, 435}, {463, 461}, {663, 461}, {623, 5}, {698, 5}, {8, 436}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        RuleWindowTest t(c.mode);
        ASSERT_TRUE(t.open());
        TFrmRuleLxxt& w = *t.w;
        // The window is kept within the screen (the offscreen one is 800 x 600).
        EXPECT_EQ(w.size(), c.client.boundedTo(w.screen()->availableGeometry().size()));
        EXPECT_EQ(w.Panel1->geometry(), c.stem);
        EXPECT_EQ(w.epEfTrBtn3->pos(), c.done);
        EXPECT_EQ(w.epEfTrBtn6->x(), c.done.x() + 100);
        EXPECT_EQ(w.epEfTrBtn5->x(), c.done.x() + 200);
        EXPECT_EQ(w.epEfTrBtn5->width(), 100);
        EXPECT_EQ(w.epEfTrBtn9->pos(), c.points);
        EXPECT_EQ(w.epEfTrBtn10->x(), c.points.x() + 100);
        EXPECT_EQ(w.epEfTrBtn99->pos(), c.close);
        EXPECT_EQ(w.epEfTrBtn8->pos(), c.settings);
        EXPECT_EQ(w.epEfTrBtn7->pos(), c.desktop);
        EXPECT_EQ(w.epEfTrBtn1->pos(), c.previous);
        w.close();
    }
}
