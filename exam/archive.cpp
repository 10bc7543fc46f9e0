#include "archive.h"

#include "store/data_module.h"
#include "store/schema.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace qiming {

int passThreshold(int totalPaperScore)
{
    return totalPaperScore / 5 * 3;
}

ArchiveStats archiveStats(Database& db, int threshold)
{
    return archiveStats(db, [threshold](int) { return threshold; }, 1);
}

ArchiveStats archiveStats(Database& db, const SubjectThreshold& threshold, int defaultSubject)
{
    ArchiveStats stats;
    std::map<int, int> thresholds;
    double sum = 0;
    int graded = 0;
    // Papers graded on the candidate's other computers count too (they are never listed).
    const QString others = db.hasTable(QStringLiteral("sync_paper"))
                               ? QStringLiteral(" union all select subject, score from sync_paper")
                               : QString();
    for (const auto& row : db.rows(QStringLiteral("select kskm, A6 from tab_cj") + others)) {
        ++stats.papers;
        // An ungraded paper (A6 NULL) is neither a pass nor part of the average.
        if (!row.value(1).isValid())
            continue;
        const int subject = row.value(0).isValid() ? int(row.value(0).toLongLong()) : defaultSubject;
        auto it = thresholds.find(subject);
        if (it == thresholds.end())
            it = thresholds.emplace(subject, threshold(subject)).first;
        // A score beyond any paper's (from a damaged journal of an earlier version) counts as
        // the most a paper gives, so the sum stays finite.
        const double read = row.value(1).toDouble();
        const double score = std::isfinite(read) ? std::clamp(read, 0.0, 1000.0) : 0.0;
        if (score >= it->second)
            ++stats.passes;
        sum += score;
        ++graded;
    }
    // nearbyint rounds in the default mode, to nearest with halves to even.
    stats.average = graded > 0 ? int(std::nearbyint(sum / graded)) : 0;
    return stats;
}

int subjectPassThreshold(Database& db, int subject)
{
    if (subject < 1 || subject > kSubjectCount)
        return 0;
    return passThreshold(int(
        db.scalar(QStringLiteral("select ifnull(sum(B2*B3),0) from tab_tx%1").arg(subject)).toLongLong()));
}

bool paperIsIntact(Database& db, const QString& table)
{
    return db.hasTable(table) &&
           db.scalar(QStringLiteral("select count(*) from ") + Database::quoteIdentifier(table)).toLongLong() > 0;
}

QString archiveTip(int leastMark)
{
    return QStringLiteral("[提示]：成绩少于 ") + QString::number(leastMark) + QStringLiteral(" 分的试卷，不被保留。");
}

void deleteArchivedPaper(TDM1& dm, const QString& table)
{
    Transaction tx(dm.ADOCn1);
    if (dm.ADOCn1.hasTable(table))
        dm.ADOCn1.exec(QStringLiteral("DROP TABLE ") + Database::quoteIdentifier(table));
    dm.ADOCn1.exec(QStringLiteral("delete from tab_cj where A1=?"), {table});
    if (dm.journal)
        dm.journal->paperRemoved(table);
    tx.commit();
}

} // namespace qiming
