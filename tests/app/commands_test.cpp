#include "test_bank.h"

#include "app/commands.h"
#include "plan/daily_target.h"
#include "store/answer_times.h"
#include "store/process_values.h"

#include <gtest/gtest.h>

using namespace qiming;
using qiming::testing::TestBank;

TEST(CommandTable, MatchesExactlyWithLetterCase)
{
    const struct {
        const char* name;
        CommandKind kind;
        OpenPattern pattern;
        int subject;
    } cases[] = {
        {"ksdg", CommandKind::LawBrowser, OpenPattern::Busy, 0},
        {"zsd", CommandKind::LawBrowser, OpenPattern::Busy, 0},
        {"lx", CommandKind::ChapterBrowser, OpenPattern::Busy, 1},
        {"lx4", CommandKind::ChapterBrowser, OpenPattern::Busy, 4},
        {"rz", CommandKind::DailyLog, OpenPattern::BusyThenNormal, 0},
        {"sj", CommandKind::Upgrade, OpenPattern::Plain, 0},
        {"music", CommandKind::MusicSettings, OpenPattern::Plain, 0},
        {"sztime", CommandKind::AnswerTimeSettings, OpenPattern::Plain, 0},
        {"about", CommandKind::About, OpenPattern::Plain, 0},
        {"cj", CommandKind::Archive, OpenPattern::Busy, 0},
        {"mnks", CommandKind::MockExam, OpenPattern::None, 1},
        {"mnks5", CommandKind::MockExam, OpenPattern::None, 5},
        {"fx", CommandKind::Review, OpenPattern::Plain, 0},
        {"ss", CommandKind::Search, OpenPattern::Busy, 0},
        {"zwd", CommandKind::MasteryMap, OpenPattern::Busy, 0},
        {"ctb", CommandKind::WrongBook, OpenPattern::Busy, 0},
        {"quit", CommandKind::Quit, OpenPattern::None, 0},
        {"Quit", CommandKind::None, OpenPattern::None, 0},
        {"LX", CommandKind::None, OpenPattern::None, 0},
        {"lx6", CommandKind::None, OpenPattern::None, 0},
        {"", CommandKind::None, OpenPattern::None, 0},
    };
    for (const auto& c : cases) {
        const Command cmd = lookupCommand(c.name);
        EXPECT_EQ(cmd.kind, c.kind) << c.name;
        EXPECT_EQ(cmd.pattern, c.pattern) << c.name;
        EXPECT_EQ(cmd.subject, c.subject) << c.name;
    }
    EXPECT_EQ(lookupCommand("fg").document, "htm/启明法规集.htm");
    EXPECT_EQ(lookupCommand("lxfs").document, "htm/发行站及专业书店联系方式.htm");
    EXPECT_EQ(commandNames().size(), 29);
}

TEST(QuitCheck, ComparesTodayWithThePlan)
{
    const struct {
        int mark, amount, time, done, minutes;
        QuitVerdict verdict;
    } cases[] = {
        {0, 30, 60, 0, 0, QuitVerdict::BelowPlan},     {0, 30, 60, 30, 0, QuitVerdict::PlanMet},
        {0, 30, 60, 31, 0, QuitVerdict::PlanExceeded}, {1, 30, 60, 99, 60, QuitVerdict::PlanMet},
        {1, 30, 60, 99, 59, QuitVerdict::BelowPlan},   {2, 30, 60, 0, 0, QuitVerdict::KeepRunning},
    };
    for (const auto& c : cases)
        EXPECT_EQ(quitVerdict(c.mark, c.amount, c.time, c.done, c.minutes), c.verdict) << c.mark << c.done << c.minutes;
}

TEST(QuitCheck, ReadsMinutesFromTodaysLog)
{
    const struct {
        const char* d1;
        QuitVerdict verdict;
    } cases[] = {{"01:00:59", QuitVerdict::PlanMet}, {"00:59:59", QuitVerdict::BelowPlan}};
    for (const auto& c : cases) {
        TestBank bank("INSERT INTO tab_plan (PlanMark, PlanAmount, PlanTime) VALUES (1, 30, 60);");
        bank.db().exec("INSERT INTO tab_rz (A1, A2, D1) VALUES (?, 5, ?)", {bank.dm().todayText(), c.d1});
        EXPECT_EQ(checkPlanAtQuit(bank.dm()), c.verdict) << c.d1;
    }
    TestBank empty("INSERT INTO tab_plan (PlanMark, PlanAmount, PlanTime) VALUES (0, 30, 60);");
    EXPECT_EQ(checkPlanAtQuit(empty.dm()), QuitVerdict::BelowPlan); // no log row: nothing done
}

TEST(StartUp, InterfaceScaleFillsTheScreenAsTheLayoutFillsItsOwn)
{
    struct Case {
        QSizeF screen;
        int percent;
        double scale;
    } cases[] = {
        {{1024, 768}, 0, 1.0},        {{800, 600}, 0, 1.0},      {{1280, 600}, 0, 1.0}, // the 800 layout
        {{1920, 1080}, 0, 1.40625},   {{2560, 1440}, 0, 1.875},  {{1920, 1200}, 0, 1.5625},
        {{1366, 768}, 0, 1.0},        {{640, 400}, 0, 400.0 / 768}, // a 1280 x 800 screen at desktop scale 2
        {{1920, 1080}, 100, 1.0},     {{1920, 1080}, 125, 1.25}, {{1920, 1080}, 200, 1.40625}, // never past the screen
        {{1024, 768}, 150, 1.0},      {{640, 480}, 100, 0.625},  {{0, 0}, 0, 1.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(interfaceScale(c.screen, c.percent), c.scale) << c.screen.width() << "x" << c.screen.height()
                                                                        << " " << c.percent;
}

TEST(QuitCheck, UsesTheGoalAndTheCountTheBadgeShows)
{
    // Today 25 answers (repeats included) to 7 distinct questions. With an exam date the goal is
    // today's computed target, here fixed at 5 new + 2 reviews; without one the plan's amount.
    const struct {
        const char* examDate;
        int distinct;
        QuitVerdict verdict;
    } cases[] = {
        {"2026-09-19", 7, QuitVerdict::PlanMet},      {"2026-09-19", 6, QuitVerdict::BelowPlan},
        {"2026-09-19", 8, QuitVerdict::PlanExceeded}, {nullptr, 30, QuitVerdict::PlanMet},
        {nullptr, 29, QuitVerdict::BelowPlan},
    };
    for (const auto& c : cases) {
        TestBank bank(TestBank::sampleSql());
        TDM1& dm = bank.dm();
        bank.db().exec("UPDATE tab_plan SET PlanMark=0, PlanAmount=30, ExamDate=?",
                       {c.examDate ? QVariant(QString(c.examDate)) : QVariant()});
        todayTarget(dm); // stores today's target ...
        bank.db().exec("UPDATE tab_fxmb SET new_target=5, review_target=2 WHERE A1=?", {dm.today().toString(Qt::ISODate)});
        bank.db().exec("INSERT INTO tab_rz (A1, A2, B1, D1) VALUES (?, 25, ?, '00:30:00')", {dm.todayText(), c.distinct});
        EXPECT_EQ(checkPlanAtQuit(dm), c.verdict) << (c.examDate ? c.examDate : "no date") << " " << c.distinct;
        EXPECT_EQ(todayProgressText(doneToday(dm), dailyGoal(dm)),
                  QStringLiteral("今日 %1/%2").arg(c.distinct).arg(c.examDate ? 7 : 30));
    }
}

TEST(StartUp, ScreenModeAndAnswerTimes)
{
    EXPECT_EQ(screenModeFor({800, 1024}), "800");
    EXPECT_EQ(screenModeFor({1280, 600}), "800");
    EXPECT_EQ(screenModeFor({1024, 768}), "1024");
    EXPECT_EQ(screenModeFor({1280, 1024}), "1024");
    EXPECT_EQ(screenModeFor({640, 480}), "1024");

    EXPECT_EQ(answerTimeTenths(1.5), 900);
    EXPECT_EQ(answerTimeTenths(0.1), 60);
    EXPECT_EQ(answerTimeTenths(0.3), 180);
    EXPECT_EQ(answerTimeTenths(30.0), 18000);

    TestBank bank(TestBank::sampleSql());
    QVector<int> times, types;
    loadAnswerTimes(bank.dm(), 1, times, types);
    EXPECT_EQ(times, (QVector<int>{900, 60}));
    EXPECT_EQ(types, (QVector<int>{11, 14}));

    // An empty type table leaves both lists as they were.
    loadAnswerTimes(bank.dm(), 3, times, types);
    EXPECT_EQ(times.size(), 2);
}
