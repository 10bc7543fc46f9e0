#include "modal_script.h"
#include "test_bank.h"

#include "app/main_window.h"
#include "app/windows.h"
#include "dialogs/html_viewer.h"
#include "dialogs/music.h"
#include "dialogs/prompt_dialog.h"
#include "dialogs/settings_window.h"
#include "platform/desktop.h"
#include "store/process_values.h"
#include "ui/action_button.h"
#include "ui/modal.h"

#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

using namespace qiming;
using qiming::testing::ModalScript;
using qiming::testing::TestBank;

namespace {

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
    ModalScript prompts;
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
    EXPECT_EQ(prompts.promptTexts(), (QStringList{"a", "b", "c", "d", "e"}));
}

TEST(PromptDialog, GrowsOnlyForTextsThatDoNotFitAndScrollsTheLongest)
{
    ModalScript prompts;
    ShowPromptDialog("提示", "题库已是最新版本。", 1, "NO", 0);
    TFrmDlg& dlg = *FrmDlg;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect designedText = dlg.fcLabel1->geometry();
    const QImage shortLook = dlg.grab().toImage();
    auto textFits = [&] {
        const QLabel& l = *dlg.fcLabel1;
        const QRect need = l.fontMetrics().boundingRect(QRect(0, 0, l.width(), 1 << 20), Qt::TextWordWrap, l.text());
        return need.width() <= l.width() && need.height() <= l.height();
    };

    // Texts that fit, of one and two lines, keep 399 x 110 (200 wide for set 3).
    for (const char* text : {"a", "本次练习已结束，共答题二十道，答对十八道，正确率百分之九十。"}) {
        ShowPromptDialog("提示", text, 1, "NO", 0);
        EXPECT_EQ(dlg.size(), QSize(399, 110)) << text;
        EXPECT_EQ(dlg.fcLabel1->geometry(), designedText);
        EXPECT_TRUE(textFits()) << text;
    }
    ShowPromptDialog("提示", "已保存", 3, "", 1);
    EXPECT_EQ(dlg.size(), QSize(200, 110));

    // Three lines and more: taller (and wider for an unbreakable path), everything shown.
    const QString threeLines =
        "发现题库的新内容（2026.2 版）。\n新增试题 120 道，修订解析 36 处。\n更新会保留你的全部答题记录、笔记和计划。\n"
        "更新前会先备份题库。\n现在更新吗？";
    ShowPromptDialog("提示", threeLines, 0, "NO", 0);
    EXPECT_GT(dlg.height(), 110);
    EXPECT_TRUE(textFits());
    EXPECT_FALSE(dlg.fcScroll->isVisibleTo(&dlg));
    const QString path = "无法保存文件：\nQIMING000001_backup_20260307_101010_before_upgrade_merge_of_package_2026_03.mdb";
    ShowPromptDialog("错误", path, 1, "NO", 2);
    EXPECT_GT(dlg.width(), 399);
    EXPECT_TRUE(textFits());
    EXPECT_LE(dlg.width(), screen.width());
    EXPECT_LE(dlg.height(), screen.height());

    // Far too long for the screen: within it, the message in a scroll area.
    ShowPromptDialog("提示", QString("同步文件夹中有一份无法读取的记录。\n").repeated(80), 1, "NO", 1);
    EXPECT_LE(dlg.width(), screen.width());
    EXPECT_LE(dlg.height(), screen.height());
    EXPECT_TRUE(dlg.fcScroll->isVisibleTo(&dlg));
    EXPECT_EQ(dlg.fcScroll->widget(), dlg.fcLabel1);
    EXPECT_TRUE(dlg.fcShapeBtn3->isVisibleTo(&dlg));
    EXPECT_LE(dlg.fcShapeBtn3->geometry().bottom(), dlg.height());

    // And a short text afterwards looks exactly as before.
    ShowPromptDialog("提示", "题库已是最新版本。", 1, "NO", 0);
    EXPECT_EQ(dlg.size(), QSize(399, 110));
    EXPECT_FALSE(dlg.fcScroll->isVisibleTo(&dlg));
    EXPECT_EQ(dlg.grab().toImage(), shortLook);
}

TEST(PromptDialog, ButtonsReturnTheirNumbers)
{
    {
        ModalScript prompts;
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

static int dismissPrompt(int buttonSet, const char* mode, const std::function<void(TFrmDlg&)>& dismiss)
{
    const modal::ExecHook unanswered = modal::setExecHook(nullptr); // the real modal loop
    QTimer::singleShot(0, [dismiss] {
        if (FrmDlg && FrmDlg->isVisible()) dismiss(*FrmDlg);
    });
    const int result = ShowPromptDialog("提示", "x", buttonSet, mode, 0);
    modal::setExecHook(unanswered);
    return result;
}

TEST(PromptDialog, EscapeAndClosingGiveTheHarmlessAnswer)
{
    const struct {
        int buttonSet;
        const char* mode;
        int harmless;
    } cases[] = {
        {2, "Exam", 3}, // hand-in question: "取消", never "作废"
        {1, "Exam", 3}, {0, "NO", 2}, {2, "NO", 2}, {1, "NO", 3}, {3, "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("%1 %2").arg(c.buttonSet).arg(c.mode).toStdString());
        EXPECT_EQ(dismissPrompt(c.buttonSet, c.mode, [](TFrmDlg& d) { QTest::keyClick(&d, Qt::Key_Escape); }),
                  c.harmless);
        EXPECT_EQ(dismissPrompt(c.buttonSet, c.mode, [](TFrmDlg& d) { d.close(); }), c.harmless);
    }
    // Enter still presses the leftmost button.
    EXPECT_EQ(dismissPrompt(2, "Exam", [](TFrmDlg& d) { QTest::keyClick(&d, Qt::Key_Return); }), 1);
}

TEST(PlayMusic, ReportsFailuresAndLeavesThePlayerClosed)
{
    ModalScript prompts;
    FakeOutput out;
    setMusicOutput(&out);

    PlayMusic("/x/sound/乐曲01.mid", true);
    EXPECT_EQ(out.played, QStringList{"/x/sound/乐曲01.mid"});
    EXPECT_TRUE(prompts.promptTexts().isEmpty());

    out.playable = false;
    const int stopsBefore = out.stops;
    PlayMusic("/missing.mid", true);
    EXPECT_EQ(prompts.promptTexts().value(0), "无法播放背景音乐！");
    EXPECT_GT(out.stops, stopsBefore + 1); // closed before and after the failed start

    out.audio = false;
    PlayMusic("/x/sound/乐曲01.mid", true);
    EXPECT_EQ(prompts.promptTexts().value(1), "没发现声卡！");
    setMusicOutput(nullptr);
}

TEST(SettingsWindow, MusicFormStartsTunes)
{
    TestBank bank(TestBank::sampleSql());
    ModalScript prompts;
    FakeOutput out;
    setMusicOutput(&out);
    ProcessValues& pv = processValues();
    pv.AppPath = bank.dm().AppPath;
    pv.ConfigMode = 0;
    pv.MusicOn = false;

    TFrmConfig w;
    w.FormShow();
    // The switch, the tune list and the close button, then the sync folder, interface scale and
    // question text size rows.
    EXPECT_EQ(w.height(), 214);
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
    ModalScript prompts;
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
    EXPECT_TRUE(prompts.promptTexts().isEmpty());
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

namespace {

void writePage(const QString& path, const QString& title, const QString& body)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QString("<!DOCTYPE html><html><head><meta "
                    "charset=\"utf-8\"><title>%1</title></head><body>%2</body></html>")
                .arg(title, body)
                .toUtf8());
}

} // namespace

TEST(PageViewer, MenuPagesOpenInTheProgramsOwnViewer)
{
    TestBank bank(TestBank::sampleSql());
    processValues().AppPath = bank.dm().AppPath;
    const QString htm = bank.dm().AppPath + "htm/";
    writePage(htm + "启明法规集.htm", "法规集", "<p>第一条 总则</p>");
    writePage(htm + "help/index.htm", "帮助", "<p><a href=\"exam.htm\">模拟考试</a></p>");
    QStringList desktop;
    const PathHandler previousOpener = setDesktopOpener([&](const QString& path) {
        desktop << path;
        return true;
    });
    TFrmStart main(bank.dm());
    registerWindows(main);

    QStringList shown;
    QStringList prompts;
    auto previous = modal::setExecHook([&](QDialog& d) {
        if (auto* viewer = qobject_cast<TFrmHtml*>(&d))
            shown << viewer->windowTitle() + "|" + viewer->Browser->toPlainText().trimmed();
        else if (&d == FrmDlg)
            prompts << FrmDlg->fcLabel1->text();
        return 0;
    });
    main.ShockwaveFlash1FSCommand("fg");
    main.ShockwaveFlash1FSCommand("help");
    main.ShockwaveFlash1FSCommand("lxfs"); // its page is missing from this program folder
    modal::setExecHook(previous);
    setPageViewer(nullptr);
    setDesktopOpener(previousOpener);

    EXPECT_EQ(shown, (QStringList{"法规集|第一条 总则", "帮助|模拟考试"}));
    EXPECT_TRUE(desktop.isEmpty()); // never left to a desktop browser that may be missing
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_TRUE(prompts[0].contains("发行站及专业书店联系方式.htm"));
}

TEST(PageViewer, FollowsLinksGoesBackAndFinds)
{
    QTemporaryDir dir;
    writePage(dir.filePath("index.htm"), "首页", "<p>总则</p><p><a href=\"exam.htm\">模拟考试</a></p>");
    writePage(dir.filePath("exam.htm"), "模拟考试", "<p>交卷 后可以复习。</p><p>再次交卷。</p>");
    TFrmHtml w(dir.filePath("index.htm"));
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_EQ(w.windowTitle(), "首页");
    EXPECT_FALSE(w.BackButton->isEnabled());

    w.Browser->setSource(QUrl("exam.htm")); // what a click on the link does
    EXPECT_EQ(w.windowTitle(), "模拟考试");
    EXPECT_TRUE(w.BackButton->isEnabled());
    w.BackButton->click();
    EXPECT_EQ(w.windowTitle(), "首页");
    EXPECT_TRUE(w.ForwardButton->isEnabled());
    w.ForwardButton->click();
    EXPECT_EQ(w.windowTitle(), "模拟考试");

    // Ctrl+F goes to the find box; each search selects the next place, round from the top.
    QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(w.FindEdit->hasFocus());
    w.FindEdit->setText("交卷");
    QTest::keyClick(w.FindEdit, Qt::Key_Return);
    const int first = w.Browser->textCursor().selectionStart();
    EXPECT_EQ(w.Browser->textCursor().selectedText(), "交卷");
    EXPECT_TRUE(w.findText("交卷"));
    EXPECT_GT(w.Browser->textCursor().selectionStart(), first);
    EXPECT_TRUE(w.findText("交卷"));
    EXPECT_EQ(w.Browser->textCursor().selectionStart(), first);
    EXPECT_FALSE(w.findText("作废"));
    EXPECT_EQ(w.FindResult->text(), "找不到“作废”");
    EXPECT_EQ(w.Browser->textCursor().selectedText(), "交卷"); // the last find stays selected

    // The window fits the screen's available area.
    const QRect area = w.screen()->availableGeometry();
    EXPECT_TRUE(area.contains(w.frameGeometry()));
}
