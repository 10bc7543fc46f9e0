#include "test_bank.h"

#include "dialogs/music.h"
#include "dialogs/prompt_dialog.h"
#include "dialogs/settings_window.h"
#include "store/process_values.h"
#include "ui/modal.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>

#include <gtest/gtest.h>

using namespace qiming;
using qiming::testing::TestBank;

namespace {

// Answers every modal dialog with a fixed result and remembers what the prompts said.
struct PromptRecorder {
    QStringList texts;
    int answer = 3;
    modal::ExecHook previous;
    PromptRecorder()
    {
        previous = modal::setExecHook([this](QDialog& d) {
            if (auto* dlg = qobject_cast<TFrmDlg*>(&d))
                texts << dlg->fcLabel1->text();
            return answer;
        });
    }
    ~PromptRecorder() { modal::setExecHook(previous); }
};

struct FakeOutput : MusicOutput {
    bool audio = true;
    bool playable = true;
    QStringList played;
    int stops = 0;
    bool hasAudioOutput() override { return audio; }
    bool play(const QString& file) override
    {
        played << file;
        return playable;
    }
    void stop() override { ++stops; }
};

} // namespace

TEST(PromptDialog, ButtonSetsCaptionsAndWidth)
{
    PromptRecorder prompts;
    TFrmDlg& dlg = *(ShowPromptDialog("提示", "a", 3, "", 1), FrmDlg);
    EXPECT_EQ(dlg.width(), 200);
    EXPECT_TRUE(dlg.fcShapeBtn1->isVisibleTo(&dlg));
    EXPECT_FALSE(dlg.fcShapeBtn3->isVisibleTo(&dlg));

    // Set 1 after set 3: full width again, only the middle button.
    ShowPromptDialog("提示", "b", 1, "NO", 1);
    EXPECT_EQ(dlg.width(), dlg.designedWidth());
    EXPECT_FALSE(dlg.fcShapeBtn1->isVisibleTo(&dlg));
    EXPECT_TRUE(dlg.fcShapeBtn3->isVisibleTo(&dlg));
    EXPECT_FALSE(dlg.fcShapeBtn2->isVisibleTo(&dlg));
    EXPECT_EQ(dlg.fcShapeBtn3->text(), "确定");

    // "Exam" captions are case-sensitive.
    ShowPromptDialog("提示", "c", 2, "exam", 0);
    EXPECT_EQ(dlg.fcShapeBtn2->text(), "取消");
    ShowPromptDialog("提示", "d", 1, "Exam", 0);
    EXPECT_EQ(dlg.fcShapeBtn3->text(), "取消");
    EXPECT_EQ(dlg.fcShapeBtn2->text(), "作废");
    EXPECT_EQ(dlg.epNoteBook1->currentIndex(), 0);

    // An unknown set keeps the previous call's buttons.
    ShowPromptDialog("错误", "e", 7, "NO", 2);
    EXPECT_TRUE(dlg.fcShapeBtn3->isVisibleTo(&dlg));
    EXPECT_FALSE(dlg.fcShapeBtn1->isVisibleTo(&dlg));
    EXPECT_EQ(dlg.Label1->text(), "错误");
    EXPECT_EQ(dlg.windowTitle(), "错误");
    EXPECT_EQ(prompts.texts, (QStringList{"a", "b", "c", "d", "e"}));
}

TEST(PromptDialog, ButtonsReturnTheirNumbers)
{
    {
        PromptRecorder prompts;
        ShowPromptDialog("提示", "x", 2, "Exam", 0);
    }
    TFrmDlg& dlg = *FrmDlg;
    const struct {
        QPushButton* button;
        int result;
    } cases[] = {{dlg.fcShapeBtn1, 1}, {dlg.fcShapeBtn2, 2}, {dlg.fcShapeBtn3, 3}};
    for (const auto& c : cases) {
        dlg.prepare("提示", "x", 2, "Exam", 0);
        dlg.open();
        c.button->click();
        EXPECT_EQ(dlg.result(), c.result);
    }
}

TEST(PlayMusic, ReportsFailuresAndLeavesThePlayerClosed)
{
    PromptRecorder prompts;
    FakeOutput out;
    setMusicOutput(&out);

    PlayMusic("/x/sound/乐曲01.mid", true);
    EXPECT_EQ(out.played, QStringList{"/x/sound/乐曲01.mid"});
    EXPECT_TRUE(prompts.texts.isEmpty());

    out.playable = false;
    const int stopsBefore = out.stops;
    PlayMusic("/missing.mid", true);
    EXPECT_EQ(prompts.texts.value(0), "无法播放背景音乐！");
    EXPECT_GT(out.stops, stopsBefore + 1); // closed before and after the failed start

    out.audio = false;
    PlayMusic("/x/sound/乐曲01.mid", true);
    EXPECT_EQ(prompts.texts.value(1), "没发现声卡！");
    setMusicOutput(nullptr);
}

TEST(SettingsWindow, MusicFormStartsTunes)
{
    TestBank bank(TestBank::sampleSql());
    PromptRecorder prompts;
    FakeOutput out;
    setMusicOutput(&out);
    ProcessValues& pv = processValues();
    pv.AppPath = bank.dm().AppPath;
    pv.ConfigMode = 0;
    pv.MusicOn = false;

    TFrmConfig w;
    w.FormShow();
    EXPECT_EQ(w.height(), 100);
    EXPECT_TRUE(w.RxSwitch1->isChecked()); // shows on whatever MusicOn is
    EXPECT_TRUE(out.played.isEmpty());

    w.RxSwitch1->click(); // off
    EXPECT_FALSE(pv.MusicOn);
    w.RxSwitch1->click(); // on again: no tune chosen, so 乐曲01
    EXPECT_TRUE(pv.MusicOn);
    EXPECT_EQ(out.played.last(), pv.AppPath + "sound/乐曲01.mid");

    w.FlatComboBox1->setCurrentIndex(2);
    w.FlatComboBox1Change();
    EXPECT_EQ(out.played.last(), pv.AppPath + "sound/乐曲03.mid");

    w.RxSwitch1->click(); // off: choosing a tune plays nothing
    const int playedBefore = int(out.played.size());
    w.FlatComboBox1->setCurrentIndex(3);
    w.FlatComboBox1Change();
    EXPECT_EQ(out.played.size(), playedBefore);
    EXPECT_EQ(pv.MusicFile, pv.AppPath + "sound/乐曲04.mid");
    setMusicOutput(nullptr);
}

TEST(SettingsWindow, AnswerTimeFormSavesOnClose)
{
    TestBank bank(TestBank::sampleSql());
    PromptRecorder prompts;
    ProcessValues& pv = processValues();
    pv.ExamSubject = 1;
    pv.AnswerTimes = {900, 60};
    pv.AnswerTimeTypes = {11, 14};

    TFrmConfig w;
    w.arrangeForAnswerTimes();
    w.show(); // rows are generated while the window is already on screen
    EXPECT_EQ(w.height(), 170);
    EXPECT_FALSE(w.FlatComboBox1->isVisibleTo(&w));
    EXPECT_EQ(w.ScrollBox1->y(), 22);
    ASSERT_EQ(w.generatedRows(), 2);
    auto* box = w.findChild<QDoubleSpinBox*>("Currencyedit1");
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isVisible());
    EXPECT_DOUBLE_EQ(box->value(), 1.5);
    EXPECT_EQ(box->property("tag").toInt(), 11);
    box->setValue(2.0);
    w.close();
    EXPECT_DOUBLE_EQ(bank.db().scalar("SELECT time FROM tab_tx1 WHERE A1=11").toDouble(), 2.0);
    EXPECT_EQ(pv.AnswerTimes, (QVector<int>{1200, 60}));
    EXPECT_TRUE(prompts.texts.isEmpty());
    pv.ConfigMode = 0;
}

TEST(SettingsWindow, EmptyTypeTableShowsNothingAndSavesNothing)
{
    TestBank bank(TestBank::sampleSql());
    ProcessValues& pv = processValues();
    pv.ExamSubject = 4;
    pv.AnswerTimes = {900};
    TFrmConfig w;
    w.arrangeForAnswerTimes();
    w.FormShow();
    EXPECT_EQ(w.generatedRows(), 0);
    w.close();
    EXPECT_TRUE(pv.AnswerTimes.isEmpty());
    pv.ConfigMode = 0;
    pv.ExamSubject = 1;
}
