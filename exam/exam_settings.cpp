#include "exam_settings.h"

#include "store/data_module.h"

namespace qiming {

ExamSettingsText readExamSettings(TDM1& dm)
{
    Dataset& plan = dm.planRow();
    return {plan.text(QStringLiteral("LeastMark")), QString::number(plan.integer(QStringLiteral("ExamTime")) / 60)};
}

LeastMarkCheck checkLeastMark(const QString& text, int totalPaperScore)
{
    if (text.isEmpty())
        return {QStringLiteral("0"), false};
    if (text.toLongLong() > totalPaperScore)
        return {QString::number(totalPaperScore), true};
    return {text, false};
}

bool saveExamSettings(TDM1& dm, const QString& leastMark, const QString& minutes)
{
    bool whole = false;
    const qint64 examTime = minutes.trimmed().toLongLong(&whole) * 60;
    if (!whole)
        return false;
    try {
        Dataset& plan = dm.planRow();
        if (plan.isEmpty())
            return false;
        plan.edit();
        plan.setValue(QStringLiteral("LeastMark"), leastMark);
        plan.setValue(QStringLiteral("ExamTime"), examTime);
        plan.post();
    } catch (const DbError&) {
        dm.Cn1Table_plan.cancel();
        return false;
    }
    return true;
}

} // namespace qiming
