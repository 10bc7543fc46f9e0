#include "log_totals.h"

#include "store/data_module.h"

namespace qiming {

LogTotals readLogTotals(TDM1& dm)
{
    Dataset& q = dm.Cn1Query1;
    q.close();
    q.setSql(QStringLiteral("select sum(A2) as count_d1,sum(A3) as count_d2 from tab_rz "));
    q.open();
    LogTotals totals;
    totals.answers = q.integer(QStringLiteral("count_d1"));
    totals.wrong = q.integer(QStringLiteral("count_d2"));
    totals.score = scoreText(totals.answers, totals.wrong);
    return totals;
}

} // namespace qiming
