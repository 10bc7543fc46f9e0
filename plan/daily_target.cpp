#include "daily_target.h"

#include "countdown.h"

#include "exam/paper_generation.h"
#include "review/review_store.h"
#include "store/data_module.h"

#include <algorithm>
#include <stdexcept>

namespace qiming {

int newPerDay(int newLeft, qint64 daysLeft, int reserveDays)
{
    const qint64 studyDays = daysLeft - reserveDays;
    if (newLeft <= 0 || studyDays <= 0)
        return 0;
    return int((newLeft + studyDays - 1) / studyDays);
}

QVector<DayPlan> planForecast(const QDate& today, int newLeft, qint64 daysLeft, int reserveDays,
                              const QVector<int>& reviewsDue, int reviewCap)
{
    QVector<DayPlan> days;
    const int rate = newPerDay(newLeft, daysLeft, reserveDays);
    int left = newLeft;
    for (int k = 0; k < reviewsDue.size(); ++k) {
        DayPlan d;
        d.day = today.addDays(k);
        if (k < daysLeft - reserveDays) {
            d.newQuestions = std::min(rate, std::max(0, left));
            left -= d.newQuestions;
        }
        d.reviews = std::min(reviewsDue[k], std::max(0, reviewCap));
        days << d;
    }
    return days;
}

QString todayProgressText(int done, int target)
{
    return QStringLiteral("今日 %1/%2").arg(done).arg(target);
}

int newQuestionsLeft(Database& db, const QVector<int>& subjects)
{
    QStringList chapters;
    for (int s : subjects)
        if (const SubjectPaper* paper = subjectPaper(s))
            chapters << QStringLiteral("(") + paper->candidateClause + QStringLiteral(" 1)");
    if (chapters.isEmpty())
        return 0;
    return db
        .scalar(QStringLiteral("select count(*) from tab_answ where (") +
                chapters.join(QStringLiteral(" or ")) +
                QStringLiteral(") and (E2 = '' or E2 is null) and ifnull(F1, 0) <> 1"))
        .toInt();
}

std::optional<QDate> planExamDate(TDM1& dm)
{
    try {
        return parseExamDate(dm.planRow().text(QStringLiteral("ExamDate")));
    } catch (const std::invalid_argument&) {
        return std::nullopt;
    }
}

QVector<DayPlan> computeForecast(TDM1& dm, int days)
{
    Database& db = dm.ADOCn1;
    const QDate today = dm.today();
    ensureReviewTables(db, today);
    const std::optional<QDate> exam = planExamDate(dm);
    const int newLeft = exam ? newQuestionsLeft(db, planSubjects(db)) : 0;
    const qint64 daysLeft = exam ? today.daysTo(*exam) : 0;
    return planForecast(today, newLeft, daysLeft, reserveDays(db), dueForecast(db, today, std::max(1, days)),
                        reviewCap(db));
}

DayPlan computeTodayTarget(TDM1& dm)
{
    return computeForecast(dm, 1).value(0);
}

DayPlan refreshTodayTarget(TDM1& dm)
{
    const DayPlan plan = computeTodayTarget(dm);
    dm.ADOCn1.exec(
        QStringLiteral("insert or replace into tab_fxmb (A1, new_target, review_target) values (?, ?, ?)"),
        {plan.day.toString(Qt::ISODate), plan.newQuestions, plan.reviews});
    return plan;
}

DayPlan todayTarget(TDM1& dm)
{
    const QDate today = dm.today();
    ensureReviewTables(dm.ADOCn1, today);
    const auto stored =
        dm.ADOCn1.rows(QStringLiteral("select new_target, review_target from tab_fxmb where A1=?"),
                       {today.toString(Qt::ISODate)});
    if (stored.isEmpty())
        return refreshTodayTarget(dm);
    DayPlan plan;
    plan.day = today;
    plan.newQuestions = stored.first().value(0).toInt();
    plan.reviews = stored.first().value(1).toInt();
    return plan;
}

int doneToday(TDM1& dm)
{
    return dm.ADOCn1
        .scalar(QStringLiteral("select ifnull(max(B1), 0) from tab_rz where A1=?"), {dm.todayText()})
        .toInt();
}

int dailyGoal(TDM1& dm)
{
    if (planExamDate(dm))
        return todayTarget(dm).total();
    return int(dm.planRow().integer(QStringLiteral("PlanAmount")));
}

QHash<QString, int> storedTargets(Database& db)
{
    QHash<QString, int> targets;
    if (!db.hasTable(QStringLiteral("tab_fxmb")))
        return targets;
    for (const QVariantList& row :
         db.rows(QStringLiteral("select A1, ifnull(new_target, 0) + ifnull(review_target, 0) from tab_fxmb")))
        targets.insert(row.value(0).toString(), row.value(1).toInt());
    return targets;
}

} // namespace qiming
