#pragma once
// The main menu's command table and the plan check at quit: plain rules, no windows.

#include <QSize>
#include <QString>
#include <QVector>

namespace qiming {

class TDM1;

enum class CommandKind {
    None,
    LawBrowser,
    ChapterBrowser,
    StudyPlan,
    ExamSettings,
    DailyLog,
    ScoreChart,
    Upgrade,
    MusicSettings,
    AnswerTimeSettings,
    Document,
    About,
    Quit,
    Archive,
    MockExam,
    Review, // today's due reviews in the practice window
    // Search, mastery map, wrong-question book.
    Search,
    MasteryMap,
    WrongBook,
};

// How a command's modal window is opened: with the hourglass while it is built and shown,
// the same but with the cursor back before showing, or without touching the cursor.
enum class OpenPattern { None, Busy, BusyThenNormal, Plain };

struct Command {
    CommandKind kind = CommandKind::None;
    OpenPattern pattern = OpenPattern::None;
    int subject = 0;  // practice or exam subject 1..5
    QString document; // program-folder relative path of a page
};

// Commands match exactly and with letter case; anything else is CommandKind::None.
Command lookupCommand(const QString& name);

// Every command name in table order.
QStringList commandNames();

enum class QuitVerdict { KeepRunning, BelowPlan, PlanMet, PlanExceeded };

// Compares today's work with the plan: PlanMark 0 counts answers, 1 counts minutes.
QuitVerdict quitVerdict(int planMark, int planAmount, int planTime, int answersToday, int minutesToday);

// Reads the plan and today's log and decides. Opens Cn1Table_plan and Cn1Table_rz when closed.
QuitVerdict checkPlanAtQuit(TDM1& dm);

} // namespace qiming
