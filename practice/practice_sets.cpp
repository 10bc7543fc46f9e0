#include "practice_sets.h"

#include "store/database.h"
#include "store/dataset.h"

namespace qiming {

namespace {

const QString kColumns =
    QStringLiteral("a2,a2_1,k3,k4,k5,k6,k7,k8,k9,k10,k11,k12,a10,a13,a14,e1,e2,e2_1,e3,e4,f1,xx,csbs,ecount");

} // namespace

bool isPractisableChapter(const QString& code)
{
    return code.size() > 2;
}

QString sqlQuote(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString practiceSetSql(PracticeSet set, const QString& code)
{
    QString head, tail;
    switch (set) {
    case PracticeSet::New:
    case PracticeSet::NewByChapter:
        head = QStringLiteral("select a1 ,") + kColumns + QStringLiteral(" from tab_answ where ");
        tail = QStringLiteral(" and (E2 = '' or E2 is null) ") + QStringLiteral(" and (f1<>1) ") +
               (set == PracticeSet::New ? QStringLiteral(" order by a13,a10,xx,a1")
                                        : QStringLiteral(" order by a13,a10,xx"));
        break;
    case PracticeSet::Wrong:
        head = QStringLiteral("select a1,") + kColumns + QStringLiteral(" from tab_answ  where ");
        tail = QStringLiteral(" and (E4 < 0) ") + QStringLiteral(" and (f1<>1)") +
               QStringLiteral(" order by a13,e3,e4,e1,xx,a1");
        break;
    case PracticeSet::Review:
        head = QStringLiteral("select a1,") + kColumns + QStringLiteral(" from tab_answ where ");
        tail = QStringLiteral(" and (E2 <> '' or E2 is not null) ") + QStringLiteral("order by a13,e3,e4,e1,xx,a1");
        break;
    }
    // The chapter and everything under it, as a range the A10 index serves.
    return head + Database::prefixRange(QStringLiteral("A10"), code) + tail;
}

bool loadPracticeSet(Database& db, Dataset& questions, const QString& sql, const QVariantList& params)
{
    questions.close();
    questions.clearFilter();
    // Rows whose window answer is already empty (or NULL, which reads the same) are left
    // alone, so a bank of untouched questions is not rewritten each time; the partial index
    // tab_answ_window_answered finds the others without a scan.
    db.exec(QStringLiteral("Update tab_answ set E2_1= '' where E2_1 <> ''"));
    questions.setSql(sql, params, QStringLiteral("tab_answ"));
    questions.open();
    return !questions.isEmpty();
}

} // namespace qiming
