#pragma once
// The daily target to the exam date: the new questions left in the plan's subjects spread over
// the days before the reserve (the last days before the exam, kept for mock exams and review),
// plus the reviews falling due. Fixed for the day once first computed (stored in tab_fxmb), so
// working through new questions does not shrink the day's target as it goes.

#include <QDate>
#include <QHash>
#include <QString>
#include <QVector>

#include <optional>

namespace qiming {

class Database;
class TDM1;

struct DayPlan {
    QDate day;
    int newQuestions = 0;
    int reviews = 0;
    int total() const { return newQuestions + reviews; }
};

// New questions a day: newLeft over the days from today to the reserve, rounded up; 0 once the
// reserve has begun or the exam has passed.
int newPerDay(int newLeft, qint64 daysLeft, int reserveDays);

// The coming days from `today`, one per entry of reviewsDue (the reviews falling due each day,
// the first day with the overdue ones): new questions at the daily rate until they run out or
// the reserve begins, reviews up to the daily cap.
QVector<DayPlan> planForecast(const QDate& today, int newLeft, qint64 daysLeft, int reserveDays,
                              const QVector<int>& reviewsDue, int reviewCap);

// "今日 35/80".
QString todayProgressText(int done, int target);

// --- from the bank ---

// Questions of the subjects (1..5, by their papers' chapters) never answered and not discarded.
int newQuestionsLeft(Database& db, const QVector<int>& subjects);

// The exam date of the plan; nullopt when it holds no date.
std::optional<QDate> planExamDate(TDM1& dm);

// Today's target as the plan and the bank give it now. Without an exam date only reviews.
DayPlan computeTodayTarget(TDM1& dm);
// The coming `days` days, today first, as the chart shows them.
QVector<DayPlan> computeForecast(TDM1& dm, int days);

// Today's target: the one stored today, else computed now and stored.
DayPlan todayTarget(TDM1& dm);
// Computes and stores today's target afresh (after the plan or its settings changed).
DayPlan refreshTodayTarget(TDM1& dm);

// Distinct questions answered today (the day log's B1): the one count of the day's work the
// menu badge, the plan window and the check at quit all use.
int doneToday(TDM1& dm);

// The one number of questions to do today: today's target when the plan has an exam date,
// otherwise the plan's own amount a day (PlanAmount).
int dailyGoal(TDM1& dm);

// Every stored target by day ("yyyy-MM-dd"), for the daily log.
QHash<QString, int> storedTargets(Database& db);

} // namespace qiming
