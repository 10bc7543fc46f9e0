#include "archive.h"

#include "store/data_module.h"

#include <cmath>

namespace qiming {

int passThreshold(int totalPaperScore)
{
    return totalPaperScore / 5 * 3;
}

ArchiveStats archiveStats(Database& db, int threshold)
{
    ArchiveStats stats;
    stats.papers = int(db.scalar(QStringLiteral("select count(*) from tab_cj")).toLongLong());
    // An ungraded paper (A6 NULL) is neither a pass nor part of the average.
    stats.passes = int(db.scalar(QStringLiteral("select count(*) from tab_cj where A6 >= ?"), {threshold}).toLongLong());
    const QVariant average = db.scalar(QStringLiteral("select avg(A6) as avg_fs from tab_cj"));
    // nearbyint rounds in the default mode, to nearest with halves to even.
    stats.average = average.isValid() ? int(std::nearbyint(average.toDouble())) : 0;
    return stats;
}

QString archiveTip(int leastMark)
{
    return QStringLiteral("[提示]：成绩少于 ") + QString::number(leastMark) + QStringLiteral(" 分的试卷，不被保留。");
}

void deleteArchivedPaper(TDM1& dm, const QString& table)
{
    dm.DeletePaperTable(table);
    dm.ADOCn1.exec(QStringLiteral("delete from tab_cj where A1=?"), {table});
}

} // namespace qiming
