#include "practice_fixture.h"

#include "practice/practice_sets.h"
#include "practice/practice_window.h"
#include "ui/answer_reveal_panel.h"
#include "ui/action_button.h"
#include "ui/clock_label.h"
#include "ui/gauge.h"
#include "ui/image_button.h"
#include "ui/option_button.h"
#include "ui/rich_text_viewer.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTest>

#include "review/review_store.h"

#include <gtest/gtest.h>

using namespace qiming;
using namespace qiming::testing;

namespace {

const QString kChapter = QStringLiteral("030109");

struct PracticeWindowTest {
    PracticeFixture f;
    std::unique_ptr<TFrmLxxt> w;

    explicit PracticeWindowTest(const QString& extraSql) : f(TestBank::sampleSql() + extraSql) {}

    bool open(const QString& code = kChapter, PracticeSet set = PracticeSet::New)
    {
        w = std::make_unique<TFrmLxxt>();
        if (!w->OpenPracticeSet(practiceSetSql(set, code)))
            return false;
        w->show();
        return true;
    }
    Dataset& q() { return DM1->Cn1Query_tm; }
    QString shown() { return q().text("a1"); }
    QVariant stored(const QString& id, const char* column)
    {
        return f.scalar(QString("SELECT %1 FROM tab_answ WHERE A1=?").arg(column), {id});
    }
    ImageButton* typeButton(int tag)
    {
        for (int i = 0; i < w->fcBG_tx->count(); ++i)
            if (w->fcBG_tx->button(i)->tag() == tag)
                return w->fcBG_tx->button(i);
        throw std::runtime_error("no type button with that tag");
    }
    void pressType(int tag) { w->fcBG_tx->press(w->fcBG_tx->indexOf(typeButton(tag))); }
    void key(Qt::Key k) { QTest::keyClick(w.get(), k); }
    bool pictureIs(int button, ButtonPicture up)
    {
        return w->fcBG_th->button(button)->upPicture().cacheKey() == w->picture(up).cacheKey();
    }
    int enabledQuestionButtons()
    {
        int n = 0;
        for (int i = 0; i < QuestionGroupSize; ++i)
            n += w->fcBG_th->button(i)->isEnabled() ? 1 : 0;
        return n;
    }
};

QString id(int type, int serial)
{
    return QStringLiteral("%1%2%3").arg(kChapter).arg(type).arg(serial, 4, 10, QLatin1Char('0'));
}

} // namespace

TEST(PracticeWindow, GroupsOfTwentyAndNavigationAcrossThem)
{
    PracticeWindowTest t(PracticeFixture::questionsSql(45, kChapter, 11));
    ASSERT_TRUE(t.open());
    TFrmLxxt& w = *t.w;
    EXPECT_EQ(w.Lb_zs->text(), "3");
    EXPECT_EQ(w.Lb_ts->text(), "45");
    EXPECT_EQ(w.Lb_zb->text(), "1");
    EXPECT_FALSE(w.FlatSpeedButton1->isEnabled());
    EXPECT_TRUE(w.FlatSpeedButton2->isEnabled());
    EXPECT_EQ(t.enabledQuestionButtons(), 20);
    EXPECT_EQ(w.CurrentRecord, 1);
    EXPECT_FALSE(w.epEfTrBtn1->isEnabled());
    EXPECT_EQ(t.shown(), id(11, 1));

    // "下一题" on the last question of group 1 opens group 2 on its first question, N = 1.
    w.fcBG_th->press(19);
    EXPECT_EQ(w.Label12->text(), "20");
    w.epEfTrBtn2->click();
    EXPECT_EQ(w.CurrentRecord, 21);
    EXPECT_EQ(t.shown(), id(11, 21));
    EXPECT_EQ(w.Label12->text(), "1");
    EXPECT_EQ(w.Lb_zb->text(), "2");
    EXPECT_TRUE(w.FlatSpeedButton1->isEnabled());
    // "上一题" there shows the first question of group 1, not the twentieth.
    w.epEfTrBtn1->click();
    EXPECT_EQ(w.CurrentRecord, 1);
    EXPECT_EQ(w.Lb_zb->text(), "1");
    EXPECT_FALSE(w.FlatSpeedButton1->isEnabled());

    // The last group holds five questions.
    w.FlatSpeedButton2->click();
    w.FlatSpeedButton2->click();
    EXPECT_EQ(w.Lb_zb->text(), "3");
    EXPECT_EQ(t.enabledQuestionButtons(), 5);
    EXPECT_EQ(w.fcBG_th->button(5)->tag(), 0);
    EXPECT_EQ(w.fcBG_th->button(4)->tag(), 45);
    EXPECT_FALSE(w.FlatSpeedButton2->isEnabled());
    w.fcBG_th->press(4);
    EXPECT_FALSE(w.epEfTrBtn2->isEnabled());
    w.FlatSpeedButton1->click();
    EXPECT_EQ(w.Lb_zb->text(), "2");
    EXPECT_TRUE(w.FlatSpeedButton2->isEnabled());
    w.close();
}

TEST(PracticeWindow, SetsOfTwentyAndTwentyOne)
{
    for (int total : {20, 21}) {
        PracticeWindowTest t(PracticeFixture::questionsSql(total, kChapter, 11));
        ASSERT_TRUE(t.open());
        EXPECT_EQ(t.w->FlatSpeedButton2->isEnabled(), total == 21) << total;
        if (total == 21) {
            t.w->FlatSpeedButton2->click();
            EXPECT_EQ(t.enabledQuestionButtons(), 1);
            EXPECT_EQ(t.w->fcBG_th->button(0)->tag(), 21);
            EXPECT_FALSE(t.w->FlatSpeedButton2->isEnabled());
        }
        t.w->close();
    }
}

TEST(PracticeWindow, TypeFilterRenumbersAndSavesSilently)
{
    PracticeWindowTest t(PracticeFixture::questionsSql(3, kChapter, 11) +
                         PracticeFixture::questionsSql(2, kChapter, 14, "AC", 5) +
                         "INSERT INTO tab_tx1 (A1, B1, time) VALUES (31, '判断题', 0.5);");
    ASSERT_TRUE(t.open());
    TFrmLxxt& w = *t.w;
    EXPECT_FALSE(t.typeButton(31)->isEnabled()); // no question of that type in the set
    EXPECT_TRUE(t.typeButton(14)->isEnabled());
    EXPECT_EQ(w.subjectiveSide->text(), "主\n观");

    t.key(Qt::Key_B); // answer the first question, then change the type without leaving it
    t.pressType(14);
    EXPECT_EQ(t.stored(id(11, 1), "E2").toString(), "B");
    EXPECT_EQ(t.stored(id(11, 1), "E3").toInt(), 1);
    EXPECT_EQ(w.Lb_ts->text(), "2");
    EXPECT_EQ(t.q().filterText(), "A13=14");
    EXPECT_EQ(t.shown(), id(14, 1));
    EXPECT_EQ(w.shownPage(), MultipleChoicePage);
    EXPECT_EQ(w.subjectiveSide->text(), "多\n选");

    t.pressType(0);
    EXPECT_EQ(w.Lb_ts->text(), "5");
    EXPECT_EQ(t.q().filterText(), "");
    EXPECT_EQ(w.subjectiveSide->text(), "主\n观");
    // The first question's answer in this window comes back with it.
    EXPECT_TRUE(w.singleOptions[1]->isChecked());
    EXPECT_TRUE(t.pictureIs(0, ButtonPicture::Yes));
    w.close();
}

TEST(PracticeWindow, AnsweringWithKeysAndButtons)
{
    PracticeWindowTest t(PracticeFixture::questionsSql(3, kChapter, 11));
    ASSERT_TRUE(t.open());
    TFrmLxxt& w = *t.w;
    EXPECT_EQ(w.shownPage(), SingleChoicePage);
    EXPECT_FALSE(w.singleOptions[4]->isVisibleTo(w.Notebook1->currentWidget())); // four options

    t.key(Qt::Key_B);
    t.key(Qt::Key_Return);
    EXPECT_EQ(w.CurrentRecord, 2);
    EXPECT_TRUE(t.pictureIs(0, ButtonPicture::Yes));
    t.key(Qt::Key_A);
    t.key(Qt::Key_Backspace);
    EXPECT_EQ(w.CurrentRecord, 1);
    EXPECT_TRUE(t.pictureIs(1, ButtonPicture::No));
    EXPECT_EQ(t.stored(id(11, 2), "E4").toInt(), -3);
    // Back on the first question its answer is shown again; leaving it unchanged counts nothing.
    EXPECT_TRUE(w.singleOptions[1]->isChecked());
    t.key(Qt::Key_Return);
    EXPECT_EQ(t.stored(id(11, 1), "E3").toInt(), 1);

    // E presses a hidden option on a four-option question: the answer reads as empty.
    t.key(Qt::Key_C);
    t.key(Qt::Key_E);
    EXPECT_FALSE(w.singleOptions[2]->isChecked());
    w.epEfTrBtn3->click();
    EXPECT_EQ(t.f.prompts.value(0), "提示|请先做出答案！");
    EXPECT_EQ(t.stored(id(11, 2), "E2_1").toString(), "");
    EXPECT_EQ(t.stored(id(11, 2), "E2").toString(), "A");

    // A mouse click on an option works like its key.
    QTest::mouseClick(w.singleOptions[3], Qt::LeftButton);
    EXPECT_FALSE(w.singleOptions[4]->isChecked());
    w.epEfTrBtn3->click();
    EXPECT_EQ(t.stored(id(11, 2), "E2").toString(), "D");
    EXPECT_EQ(t.f.prompts.size(), 1);
    EXPECT_EQ(w.fcBG_th->button(1)->downPicture().cacheKey(), w.picture(ButtonPicture::DownWrong).cacheKey());
    w.close();
    // Three answers recorded, one right; the chapter's ancestors count them.
    EXPECT_EQ(t.f.scalar("SELECT D1 || '/' || D2 FROM tab_kmmc WHERE C1='0301'").toString(), "3/2");
    EXPECT_EQ(t.f.scalar("SELECT A2 || '/' || A3 FROM tab_rz").toString(), "3/2");
}

// A save that fails while leaving a question (the bank refuses the write, as when it is locked
// or the disk is full) keeps the candidate on the question with the answer still chosen,
// whichever way they leave it.
TEST(PracticeWindow, AnAnswerThatCannotBeSavedKeepsTheCandidateOnItsQuestion)
{
    PracticeWindowTest t(PracticeFixture::questionsSql(25, kChapter, 11) +
                         PracticeFixture::questionsSql(2, kChapter, 14, "AC", 5));
    ASSERT_TRUE(t.open());
    TFrmLxxt& w = *t.w;
    t.f.bank.db().exec("CREATE TRIGGER refuse BEFORE UPDATE ON tab_answ BEGIN SELECT RAISE(ABORT, 'locked'); END");
    t.key(Qt::Key_B);
    const auto stillOnTheFirst = [&](const char* how) {
        SCOPED_TRACE(how);
        EXPECT_EQ(w.CurrentRecord, 1);
        EXPECT_EQ(t.shown(), id(11, 1));
        EXPECT_EQ(w.fcBG_th->pressedIndex(), 0);
        EXPECT_EQ(w.Lb_zb->text(), "1");
        EXPECT_EQ(t.q().filterText(), "");
        EXPECT_EQ(w.shownPage(), SingleChoicePage);
        EXPECT_TRUE(w.singleOptions[1]->isChecked());
        EXPECT_EQ(t.stored(id(11, 1), "E3").toInt(), 0);
    };
    t.key(Qt::Key_Return);
    stillOnTheFirst("Enter");
    ASSERT_EQ(t.f.prompts.size(), 1);
    EXPECT_TRUE(t.f.prompts[0].contains("本次答题未保存")) << t.f.prompts[0].toStdString();
    w.fcBG_th->button(3)->click();
    stillOnTheFirst("a question's button");
    w.FlatSpeedButton2->click();
    stillOnTheFirst("the next group");
    t.pressType(14);
    stillOnTheFirst("another type");
    EXPECT_EQ(w.fcBG_tx->pressedButton(), t.typeButton(0));
    EXPECT_EQ(t.f.prompts.size(), 4);

    // Once the bank takes writes again, the same key saves the answer and moves on.
    t.f.bank.db().exec("DROP TRIGGER refuse");
    t.key(Qt::Key_Return);
    EXPECT_EQ(w.CurrentRecord, 2);
    EXPECT_EQ(t.stored(id(11, 1), "E2").toString(), "B");
    EXPECT_EQ(t.stored(id(11, 1), "E3").toInt(), 1);
    EXPECT_TRUE(t.pictureIs(0, ButtonPicture::Yes));
    EXPECT_FALSE(w.singleOptions[1]->isChecked());
    EXPECT_EQ(t.f.prompts.size(), 4);
    w.close();
}

TEST(PracticeWindow, MultipleChoiceAndTheAnswerPanel)
{
    PracticeWindowTest t(PracticeFixture::questionsSql(2, kChapter, 14, "ACD", 5));
    ASSERT_TRUE(t.open());
    TFrmLxxt& w = *t.w;
    EXPECT_EQ(w.shownPage(), MultipleChoicePage);
    EXPECT_FALSE(w.epEfTrBtn6->isEnabled()); // nothing revealed before an answer
    t.key(Qt::Key_D);
    t.key(Qt::Key_A);
    t.key(Qt::Key_B);
    t.key(Qt::Key_C);
    t.key(Qt::Key_B); // toggled off again
    w.epEfTrBtn3->click();
    EXPECT_EQ(t.stored(id(14, 1), "E2").toString(), "ACD");
    EXPECT_TRUE(w.epEfTrBtn6->isEnabled());
    EXPECT_TRUE(w.epEfTrBtn4->isEnabled());
    EXPECT_TRUE(w.epEfTrBtn9->isEnabled());

    w.epEfTrBtn6->click();
    EXPECT_EQ(w.Panel2->Lb_answtip->text(), "恭喜你，做对了！");
    EXPECT_EQ(w.Panel2->Memo1->toPlainText(), "ACD");
    EXPECT_EQ(w.Panel2->Memo2->toPlainText(), "ACD");
    EXPECT_EQ(w.Panel2->width(), w.Panel1->width());
    EXPECT_EQ(w.epEfTrBtn6->text(), "返回");
    // Another question shuts the panel at once.
    w.fcBG_th->press(1);
    EXPECT_EQ(w.Panel2->width(), 0);
    EXPECT_EQ(w.epEfTrBtn6->text(), "答案");
    w.close();
}

TEST(PracticeWindow, ARightAnswerAfterTheKeyWasShownSchedulesAsHard)
{
    PracticeWindowTest t(PracticeFixture::questionsSql(2, kChapter, 11));
    ASSERT_TRUE(t.open());
    TFrmLxxt& w = *t.w;
    const QDate today = DM1->today();
    t.key(Qt::Key_A);
    w.epEfTrBtn3->click(); // wrong
    w.epEfTrBtn6->click(); // the panel shows the key
    t.key(Qt::Key_B);
    t.key(Qt::Key_Return); // right, but after seeing the key
    t.key(Qt::Key_B);
    w.epEfTrBtn3->click(); // the second question: right on its own
    w.close();
    using fsrs::Rating;
    EXPECT_EQ(loadReviewState(t.f.bank.db(), id(11, 1)),
              stateAfterAnswer(stateAfterAnswer({}, Rating::Again, today), Rating::Hard, today));
    EXPECT_EQ(loadReviewState(t.f.bank.db(), id(11, 2)), stateAfterAnswer({}, Rating::Good, today));
}

TEST(PracticeWindow, CountdownMarksTheQuestionOnce)
{
    PracticeWindowTest t(PracticeFixture::questionsSql(1, kChapter, 11) +
                         PracticeFixture::questionsSql(1, kChapter, 14, "AB") +
                         PracticeFixture::questionsSql(1, kChapter, 72, "1"));
    ASSERT_TRUE(t.open());
    TFrmLxxt& w = *t.w;
    EXPECT_EQ(w.countdownTimer().interval(), 900); // type 11 from AnswerTimes
    EXPECT_TRUE(w.countdownTimer().isActive());
    for (int i = 0; i < 100; ++i)
        w.CountdownTimerTimer();
    EXPECT_EQ(w.epIndiGauge1->progress(), 100);
    EXPECT_TRUE(t.f.prompts.isEmpty());
    EXPECT_TRUE(t.stored(id(11, 1), "csbs").isNull());
    w.CountdownTimerTimer();
    EXPECT_EQ(t.f.prompts, QStringList{"提示|到时间了"});
    EXPECT_FALSE(w.countdownTimer().isActive());
    EXPECT_EQ(t.stored(id(11, 1), "csbs").toString(), "Y");
    // Practising goes on: the answer is recorded as usual.
    t.key(Qt::Key_B);
    w.epEfTrBtn2->click();
    EXPECT_EQ(t.stored(id(11, 1), "E2").toString(), "B");
    EXPECT_EQ(w.countdownTimer().interval(), 60); // type 14
    EXPECT_EQ(w.epIndiGauge1->progress(), 0);
    w.epEfTrBtn2->click();
    EXPECT_EQ(w.countdownTimer().interval(), 600); // a type without an answer time
    // A type other than 11 and 14 is self-assessed, whatever page came before; a letter key
    // answers nothing there; 72 never reveals its answer.
    EXPECT_EQ(w.shownPage(), SubjectivePage);
    t.key(Qt::Key_A);
    EXPECT_TRUE(t.stored(id(72, 1), "E2").isNull() || t.stored(id(72, 1), "E2").toString().isEmpty());
    w.subjectiveList->setCurrentIndex(1);
    w.epEfTrBtn3->click();
    EXPECT_EQ(t.stored(id(72, 1), "E2").toString(), "1");
    EXPECT_EQ(t.stored(id(72, 1), "E4").toInt(), 0);
    EXPECT_FALSE(w.epEfTrBtn6->isEnabled());
    w.close();
}

TEST(PracticeWindow, DiscardAndUndo)
{
    PracticeWindowTest t(PracticeFixture::questionsSql(2, kChapter, 11));
    ASSERT_TRUE(t.open());
    TFrmLxxt& w = *t.w;
    EXPECT_EQ(w.epEfTrBtn10->text(), "题目作废");
    w.epEfTrBtn10->click();
    EXPECT_EQ(t.stored(id(11, 1), "F1").toInt(), 1);
    EXPECT_EQ(t.stored(id(11, 1), "E2").toString(), "zero");
    EXPECT_EQ(w.Label21->text(), "本题已被您作废！");
    EXPECT_EQ(w.epEfTrBtn10->text(), "取消作废");
    w.epEfTrBtn10->click();
    EXPECT_EQ(t.stored(id(11, 1), "F1").toInt(), 0);
    EXPECT_EQ(t.stored(id(11, 1), "E2").toString(), "zero"); // never new again
    EXPECT_EQ(w.Label21->text(), "本题曾被作废，现已被您取消！");
    EXPECT_EQ(w.epEfTrBtn10->text(), "题目作废");
    w.epEfTrBtn10->click();
    // Shown again, a discarded question says so.
    w.fcBG_th->press(1);
    EXPECT_EQ(w.Label21->text(), "");
    w.fcBG_th->press(0);
    EXPECT_EQ(w.Label21->text(), "本题已被您作废！");
    EXPECT_EQ(w.epEfTrBtn10->text(), "取消作废");
    w.close();
    // The discarded question has left the new set and entered the review set.
    EXPECT_EQ(t.f.bank.db().rows(practiceSetSql(PracticeSet::New, kChapter)).size(), 1);
    EXPECT_EQ(t.f.bank.db().rows(practiceSetSql(PracticeSet::Review, kChapter)).size(), 1);
}

TEST(PracticeWindow, StemsMarksAndAppearances)
{
    PracticeWindowTest t(R"SQL(
INSERT INTO tab_answ (A1, A2, A2_1, A10, A13, E2, E3, E4, F1, xx, ecount) VALUES
 ('0301091100010001-01', 'A', 4, '030109', 11, NULL, 0, 0, 0, 1, 0),
 ('0301091100010001-02', 'B', 4, '030109', 11, NULL, 0, 0, 0, 2, 0),
 ('030109110003', 'C', 4, '030109', 11, '', 2, -3, 2, 3, 1);
INSERT INTO tab_title (A1, A15) VALUES ('0301091100010001', '共同题干');
INSERT INTO tab_exer (A1, A15, jx) VALUES ('0301091100010001-01', '小题一', NULL),
 ('0301091100010001-02', '小题二', NULL), ('030109110003', '普通题', NULL);
)SQL");
    ASSERT_TRUE(t.open());
    TFrmLxxt& w = *t.w;
    EXPECT_TRUE(w.Panel1->Re2->isVisibleTo(&w));
    EXPECT_EQ(w.Panel1->Re1->toPlainText(), "共同题干");
    EXPECT_EQ(w.Panel1->Re2->toPlainText(), "小题一");
    EXPECT_EQ(w.Label15->text(), "1");
    w.epEfTrBtn2->click();
    EXPECT_EQ(w.Panel1->Re2->toPlainText(), "小题二");
    w.epEfTrBtn2->click();
    EXPECT_FALSE(w.Panel1->Re2->isVisibleTo(&w));
    EXPECT_EQ(w.Panel1->Re1->toPlainText(), "普通题");
    EXPECT_EQ(w.Label15->text(), "3"); // answered twice in earlier windows
    EXPECT_EQ(w.Label21->text(), "本题是您加入的题目！");
    EXPECT_EQ(w.Label24->text(), "本题被您修改过");
    EXPECT_FALSE(w.epEfTrBtn11->isEnabled()); // no question editor yet
    w.close();
}

TEST(PracticeWindow, ClosingSavesTheAnswerAndTheStudyTime)
{
    PracticeWindowTest t(PracticeFixture::questionsSql(2, kChapter, 11));
    ASSERT_TRUE(t.open());
    TFrmLxxt& w = *t.w;
    for (int i = 0; i < 65; ++i)
        w.ClockTimerTimer();
    EXPECT_EQ(w.epLabel1->text(), "0:01:05");
    t.key(Qt::Key_B);
    w.close();
    EXPECT_EQ(t.stored(id(11, 1), "E2").toString(), "B");
    EXPECT_EQ(t.f.scalar("SELECT D1 || ' ' || A4 FROM tab_rz").toString(), "00:01:05 100.00");
    EXPECT_FALSE(DM1->Cn1Query_tm.isOpen());
    EXPECT_FALSE(DM1->Cn1Table_tx.isOpen());
    EXPECT_FALSE(w.epLabel1->isRunning());
}

TEST(PracticeWindow, MissingPicturesEndTheProgram)
{
    PracticeFixture f(TestBank::sampleSql(), false);
    EXPECT_THROW(TFrmLxxt(), ProgramEnded);
    EXPECT_EQ(f.prompts, QStringList{"错误|无法提取资源文件！"});
}

TEST(PracticeWindow, EmptySetOpensNothing)
{
    PracticeWindowTest t("");
    EXPECT_FALSE(t.open(kChapter));
    EXPECT_FALSE(t.w->isVisible());
}

TEST(PracticeWindow, AVariantChangesOnlyWhatItNames)
{
    // The differences a twin window (practice by law article) needs, carried by the variant.
    PracticeFixture f(TestBank::sampleSql());
    PracticeVariant v = PracticeVariant::chapterPractice();
    v.bannerFromChapter = false;
    v.sideLabelFollowsType = false;
    v.discardCaption = "本题作废";
    v.noAnswerPrompt = "题还没做呢！";
    v.hasEditor = false;
    v.explanationVisible = false;
    v.explanationOffOnShow = true;
    v.groupCountName = "Label3";
    v.design.rowLefts = {600, 700, 800};
    v.design.rowButtonWidth = 100;
    processValues().CurrentChapterCaption = "第一节";
    f.bank.db().exec("UPDATE tab_answ SET E2='A', F1=1 WHERE A1='030101000001'");
    TFrmLxxt w(nullptr, v);
    w.epLabel2->setText("第一条");
    ASSERT_TRUE(w.OpenPracticeSet(practiceSetSql(PracticeSet::Review, "0301")));
    w.show();
    EXPECT_EQ(w.epLabel2->text(), "第一条");
    EXPECT_FALSE(w.epEfTrBtn4->isVisibleTo(&w));
    EXPECT_FALSE(w.epEfTrBtn11->isVisibleTo(&w));
    EXPECT_FALSE(w.epEfTrBtn4->isEnabled());
    EXPECT_EQ(w.epEfTrBtn5->geometry(), QRect(800, 527, 100, 23));
    EXPECT_EQ(w.epEfTrBtn99->geometry().topLeft(), QPoint(800, 552));
    EXPECT_EQ(w.findChild<QLabel*>("Label3"), w.Lb_zs);
    EXPECT_EQ(w.Label21->text(), "本题已被您作废！");
    EXPECT_EQ(w.epEfTrBtn10->text(), "取消作废");
    w.epEfTrBtn10->click();
    EXPECT_EQ(w.epEfTrBtn10->text(), "本题作废");
    w.epEfTrBtn3->click();
    EXPECT_EQ(f.prompts, QStringList{"提示|题还没做呢！"});
    w.close();
}
