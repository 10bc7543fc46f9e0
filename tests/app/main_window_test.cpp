#include "test_bank.h"

#include "answering/answer_recording.h"
#include "dialogs/about_box.h"
#include "practice/practice_sets.h"
#include "app/commands.h"
#include "app/main_window.h"
#include "dialogs/settings_window.h"
#include "app/windows.h"
#include "store/process_values.h"
#include "ui/menu_view.h"
#include "ui/modal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QTest>

#include <gtest/gtest.h>

using namespace qiming;
using qiming::testing::TestBank;

namespace {

// Records the windows and message boxes the dispatch shows, answering boxes with `reply`.
struct Recorder {
    QStringList windows;
    QStringList messages;
    QMessageBox::StandardButton reply = QMessageBox::Ok;
    modal::ExecHook previousExec;
    modal::MessageHook previousMessage;
    std::function<void(QDialog&)> inspect;
    Recorder()
    {
        previousExec = modal::setExecHook([this](QDialog& d) {
            windows << QString::fromLatin1(d.metaObject()->className());
            if (inspect)
                inspect(d);
            return 0;
        });
        previousMessage = modal::setMessageHook(
            [this](QMessageBox::Icon, const QString&, const QString& text, QMessageBox::StandardButtons) {
                messages << text;
                return reply;
            });
    }
    ~Recorder()
    {
        modal::setExecHook(previousExec);
        modal::setMessageHook(previousMessage);
    }
};

} // namespace

TEST(Dispatch, OpensTheWindowOfEachCommandAndIgnoresOthers)
{
    TestBank bank(TestBank::sampleSql());
    processValues().AppPath = bank.dm().AppPath;
    TFrmStart main(bank.dm());
    registerWindows(main);
    Recorder rec;

    QStringList forms;
    rec.inspect = [&](QDialog& d) {
        if (auto* config = qobject_cast<TFrmConfig*>(&d))
            forms << QString("%1:%2").arg(processValues().ConfigMode).arg(config->RxSwitch1->isVisibleTo(config));
    };
    for (const char* c : {"about", "music", "sztime", "About", "MUSIC", "nothing", "lx9"})
        main.ShockwaveFlash1FSCommand(c);
    EXPECT_EQ(rec.windows, (QStringList{"qiming::TFrmAbout", "qiming::TFrmConfig", "qiming::TFrmConfig"}));
    EXPECT_EQ(forms, (QStringList{"0:1", "1:0"}));
    EXPECT_TRUE(rec.messages.isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(Dispatch, CommandsFromOutsideWaitUntilTheOpenWindowCloses)
{
    TestBank bank(TestBank::sampleSql());
    processValues().AppPath = bank.dm().AppPath;
    TFrmStart main(bank.dm());
    registerWindows(main);
    main.show();
    Recorder rec;
    {
        QDialog open(&main);
        open.setModal(true);
        open.show();
        ASSERT_EQ(QApplication::activeModalWidget(), &open);
        main.requestCommand("about");
        main.requestCommand("music");
        QTest::qWait(700);
        EXPECT_TRUE(rec.windows.isEmpty()) << "nothing runs over an open window";
        EXPECT_EQ(main.pendingCommands(), (QStringList{"about", "music"}));
    }
    QTRY_VERIFY_WITH_TIMEOUT(main.pendingCommands().isEmpty(), 3000);
    EXPECT_EQ(rec.windows, (QStringList{"qiming::TFrmAbout", "qiming::TFrmConfig"}));
    // With no window open it runs at once.
    main.requestCommand("about");
    QTRY_COMPARE_WITH_TIMEOUT(rec.windows.size(), 3, 1000);
}

TEST(Dispatch, PracticeCommandsSetTheSubjectFirst)
{
    TestBank bank(TestBank::sampleSql());
    TFrmStart main(bank.dm());
    int seen = 0;
    main.setWindowFactory(CommandKind::ChapterBrowser, [&](QWidget* owner) {
        seen = processValues().PracticeSubject;
        EXPECT_NE(QApplication::overrideCursor(), nullptr); // busy while it is built
        return new QDialog(owner);
    });
    Recorder rec;
    main.ShockwaveFlash1FSCommand("lx3");
    EXPECT_EQ(seen, 3);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // A window that fails while it is built leaves the cursor restored and the menu running.
    main.setWindowFactory(CommandKind::ChapterBrowser, [](QWidget*) -> QDialog* { throw DbError("broken", 1); });
    QStringList prompts;
    auto previous = modal::setExecHook([&](QDialog&) {
        prompts << "prompt";
        return 3;
    });
    main.ShockwaveFlash1FSCommand("lx");
    modal::setExecHook(previous);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(prompts.size(), 1);
}

TEST(Dispatch, QuitComparesThePlan)
{
    const struct {
        const char* plan;
        const char* log; // D1 of today's row, or null for none
        int answers;
        QMessageBox::StandardButton reply;
        const char* message;
        bool closes;
    } cases[] = {
        {"0, 30, 60", nullptr, 0, QMessageBox::Cancel, "还未完成今日学习计划，要退出吗？", false},
        {"0, 30, 60", nullptr, 0, QMessageBox::Ok, "还未完成今日学习计划，要退出吗？", true},
        {"1, 30, 60", "01:00:59", 3, QMessageBox::Ok, "恭喜完成今日学习计划！", true},
        {"0, 30, 60", "00:10:00", 31, QMessageBox::Ok, "超额完成学习计划，要注意休息呦！", true},
        {"2, 30, 60", nullptr, 0, QMessageBox::Ok, nullptr, false},
    };
    for (const auto& c : cases) {
        TestBank bank(QString("INSERT INTO tab_plan (PlanMark, PlanAmount, PlanTime) VALUES (%1);").arg(c.plan));
        if (c.log)
            bank.db().exec("INSERT INTO tab_rz (A1, A2, B1, D1) VALUES (?, ?, ?, ?)",
                           {bank.dm().todayText(), c.answers, c.answers, c.log});
        TFrmStart main(bank.dm());
        main.show();
        Recorder rec;
        rec.reply = c.reply;
        main.ShockwaveFlash1FSCommand("quit");
        EXPECT_EQ(rec.messages, c.message ? QStringList{c.message} : QStringList{}) << c.plan;
        EXPECT_EQ(!main.isVisible(), c.closes) << c.plan << " " << c.reply;
        EXPECT_EQ(!bank.dm().ADOCn1.isOpen(), c.closes);
    }
}

TEST(Dispatch, MockExamLeavesItsSubjectForLaterCommands)
{
    TestBank bank(TestBank::sampleSql());
    TFrmStart main(bank.dm());
    QList<int> ran;
    main.setExamRunner([&](int subject) { ran << subject; });
    processValues().ExamSubject = 1;
    main.ShockwaveFlash1FSCommand("mnks3");
    EXPECT_EQ(ran, QList<int>{3});
    EXPECT_EQ(processValues().ExamSubject, 3);
    processValues().ExamSubject = 1;
}

TEST(Dispatch, TheBadgeShowsTodaysWorkAgainstTheTarget)
{
    // 196 days to the exam, 14 kept back: the 3 new questions spread over 182 days, one a day.
    TestBank bank(TestBank::sampleSql());
    TFrmStart main(bank.dm());
    main.ShockwaveFlash1FSCommand("about"); // no window registered: only the badge is refreshed
    EXPECT_EQ(main.ShockwaveFlash1->daysToExam(), 196);
    EXPECT_EQ(main.ShockwaveFlash1->todayProgress(), "今日 0/1");
    bank.db().exec("INSERT INTO tab_rz (A1, A2, A3, B1, B2) VALUES ('2026-03-07', 3, 0, 2, 0)");
    main.ShockwaveFlash1FSCommand("about");
    EXPECT_EQ(main.ShockwaveFlash1->todayProgress(), "今日 2/1");

    // Each counted answer moves it at once, while the practice window is still open.
    Dataset& q = bank.dm().Cn1Query_tm;
    ASSERT_TRUE(loadPracticeSet(bank.db(), q, practiceSetSql(PracticeSet::New, "03")));
    recordAnswer(bank.dm(), q, 1, "A");
    EXPECT_EQ(main.ShockwaveFlash1->todayProgress(), "今日 3/1");
}
