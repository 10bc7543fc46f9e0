#include "commands.h"

#include "plan/daily_target.h"
#include "store/data_module.h"

#include <cmath>

namespace qiming {

namespace {

struct Entry {
    const char* name;
    Command command;
};

const QVector<Entry>& table()
{
    using K = CommandKind;
    using P = OpenPattern;
    static const QVector<Entry> entries = {
        {"ksdg", {K::LawBrowser, P::Busy, 0, {}}},
        {"zsd", {K::LawBrowser, P::Busy, 0, {}}},
        {"lx", {K::ChapterBrowser, P::Busy, 1, {}}},
        {"lx2", {K::ChapterBrowser, P::Busy, 2, {}}},
        {"lx3", {K::ChapterBrowser, P::Busy, 3, {}}},
        {"lx4", {K::ChapterBrowser, P::Busy, 4, {}}},
        {"lx5", {K::ChapterBrowser, P::Busy, 5, {}}},
        {"szjh", {K::StudyPlan, P::Busy, 0, {}}},
        {"szks", {K::ExamSettings, P::Busy, 0, {}}},
        {"rz", {K::DailyLog, P::BusyThenNormal, 0, {}}},
        {"tj", {K::ScoreChart, P::Busy, 0, {}}},
        {"sj", {K::Upgrade, P::Plain, 0, {}}},
        {"music", {K::MusicSettings, P::Plain, 0, {}}},
        {"sztime", {K::AnswerTimeSettings, P::Plain, 0, {}}},
        {"fg", {K::Document, P::None, 0, QStringLiteral("htm/启明法规集.htm")}},
        {"lxfs", {K::Document, P::None, 0, QStringLiteral("htm/发行站及专业书店联系方式.htm")}},
        {"help", {K::Document, P::None, 0, QStringLiteral("htm/help/index.htm")}},
        {"about", {K::About, P::Plain, 0, {}}},
        {"quit", {K::Quit, P::None, 0, {}}},
        {"cj", {K::Archive, P::Busy, 0, {}}},
        {"mnks", {K::MockExam, P::None, 1, {}}},
        {"mnks2", {K::MockExam, P::None, 2, {}}},
        {"mnks3", {K::MockExam, P::None, 3, {}}},
        {"mnks4", {K::MockExam, P::None, 4, {}}},
        {"mnks5", {K::MockExam, P::None, 5, {}}},
        {"fx", {K::Review, P::Plain, 0, {}}}, // its window keeps its own wait cursor
        // Search, mastery map, wrong-question book.
        {"ss", {K::Search, P::Busy, 0, {}}},
        {"zwd", {K::MasteryMap, P::Busy, 0, {}}},
        {"ctb", {K::WrongBook, P::Busy, 0, {}}},
    };
    return entries;
}

} // namespace

Command lookupCommand(const QString& name)
{
    for (const auto& e : table())
        if (name == QLatin1String(e.name))
            return e.command;
    return {};
}

QStringList commandNames()
{
    QStringList names;
    for (const auto& e : table())
        names << QString::fromLatin1(e.name);
    return names;
}

QuitVerdict quitVerdict(int planMark, int planAmount, int planTime, int answersToday, int minutesToday)
{
    int measure = 0, plan = 0;
    if (planMark == 0) {
        measure = answersToday;
        plan = planAmount;
    } else if (planMark == 1) {
        measure = minutesToday;
        plan = planTime;
    } else {
        return QuitVerdict::KeepRunning;
    }
    if (measure < plan)
        return QuitVerdict::BelowPlan;
    return measure == plan ? QuitVerdict::PlanMet : QuitVerdict::PlanExceeded;
}

QuitVerdict checkPlanAtQuit(TDM1& dm)
{
    Dataset& plan = dm.planRow();
    const int mark = int(plan.integer(QStringLiteral("PlanMark")));
    const int minutesPlanned = int(plan.integer(QStringLiteral("PlanTime")));
    if (mark != 0 && mark != 1)
        return QuitVerdict::KeepRunning;

    int minutes = 0;
    Dataset& log = dm.Cn1Table_rz;
    log.open();
    if (log.locate(QStringLiteral("A1"), dm.todayText()))
        minutes = int(ParseTimeString(log.text(QStringLiteral("D1"))) / 60);
    // Questions are measured as the menu badge and the plan window show them: one goal, one count.
    const int goal = mark == 0 ? dailyGoal(dm) : 0;
    const int done = mark == 0 ? doneToday(dm) : 0;
    return quitVerdict(mark, goal, minutesPlanned, done, minutes);
}

} // namespace qiming
