#include "answer_times.h"

#include "data_module.h"

#include <cmath>

namespace qiming {

int answerTimeTenths(double minutes)
{
    // Minutes carry one decimal; a small tolerance keeps 0.3 x 600 at 180 despite binary fractions.
    return int(std::floor(minutes * 600.0 + 1e-6));
}

void loadAnswerTimes(TDM1& dm, int subject, QVector<int>& times, QVector<int>& types)
{
    Dataset& q = dm.Cn1Query1;
    q.close();
    q.setSql(QStringLiteral("select * from tab_tx%1").arg(subject));
    q.open();
    if (q.recordCount() < 1)
        return;
    times.resize(q.recordCount());
    types.resize(q.recordCount());
    for (int r = 1; r <= q.recordCount(); ++r) {
        q.moveTo(r);
        times[r - 1] = answerTimeTenths(q.number(QStringLiteral("time")));
        types[r - 1] = int(q.integer(QStringLiteral("A1")));
    }
}


int answerIntervalFor(int type, const QVector<int>& times, const QVector<int>& types)
{
    for (int i = 0; i < types.size() && i < times.size(); ++i)
        if (types[i] == type)
            return times[i];
    return 600;
}

} // namespace qiming
