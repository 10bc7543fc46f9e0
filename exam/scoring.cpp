#include "scoring.h"

#include "paper_generation.h"

#include "store/data_module.h"

#include <QElapsedTimer>

namespace qiming {

ExamClock::Now ExamClock::defaultNow()
{
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    return [timer] { return timer->elapsed(); };
}

ExamClock::ExamClock(Now now) : now_(std::move(now)) {}

void ExamClock::reset()
{
    accumulated_ = 0;
    running_ = false;
}

void ExamClock::start()
{
    if (running_)
        return;
    startedAt_ = now_();
    running_ = true;
}

void ExamClock::stop()
{
    if (!running_)
        return;
    accumulated_ += now_() - startedAt_;
    running_ = false;
}

qint64 ExamClock::elapsedMs() const
{
    return accumulated_ + (running_ ? now_() - startedAt_ : 0);
}

QString ExamClock::text() const
{
    return formatClockTime(elapsedSeconds());
}

int readLeastMark(TDM1& dm)
{
    return int(dm.planRow().integer(QStringLiteral("LeastMark")));
}

qint64 readExamTime(TDM1& dm)
{
    return dm.planRow().integer(QStringLiteral("ExamTime"));
}

int unansweredCount(Database& db, const QString& table)
{
    return int(db.scalar(QStringLiteral("select count(*) from ") + Database::quoteIdentifier(table) +
                         QStringLiteral(" where E2_1 = '' or E2_1 is null"))
                   .toLongLong());
}

QString submitQuestion(int unanswered)
{
    if (unanswered == 0)
        return QStringLiteral("恭喜你已经做完试卷，确定要交卷吗？");
    return QStringLiteral("你还有") + QString::number(unanswered) + QStringLiteral("道题未做，确定要交卷吗？");
}

double paperScore(Database& db, int subject, const QString& table)
{
    const QString t = Database::quoteIdentifier(table);
    const QString tx = QStringLiteral("tab_tx%1").arg(subject);
    return db.scalar(QStringLiteral("select sum(%2.B3) as ZFS from %1,%2 where %1.A13 = %2.A1 and %1.A2 = %1.E2_1")
                         .arg(t, tx))
        .toDouble();
}

GradeResult gradePaper(TDM1& dm, int subject, const QString& table, const QString& elapsed)
{
    GradeResult result;
    try {
        // Score, time and study time stand or fall together.
        Transaction tx(dm.ADOCn1);
        if (const int stored = storedPaperSubject(dm, table))
            subject = stored;
        result.score = paperScore(dm.ADOCn1, subject, table);
        result.belowPass = double(readLeastMark(dm)) > result.score;
        dm.ADOCn1.exec(QStringLiteral("update tab_cj set A6=?, D2=? where A1=?"), {result.score, elapsed, table});
        if (dm.journal)
            dm.journal->paperGraded(table, subject, result.score, elapsed);
        dm.AddStudyTime(elapsed);
        tx.commit();
    } catch (const DbError&) {
        reloadAfterRollback(dm);
        throw;
    }
    reloadArchive(dm);
    return result;
}

void reloadAfterRollback(TDM1& dm)
{
    reloadArchive(dm);
    // Rows cached in memory may hold values the bank no longer has.
    for (Dataset* set : {&dm.Cn1Table_rz, &dm.Cn1Table_kmmc}) {
        if (!set->isOpen())
            continue;
        try {
            set->requery();
        } catch (const DbError&) {
            set->close();
        }
    }
}

void discardPaper(TDM1& dm, const QString& table, int unanswered, const QString& elapsed)
{
    dm.DeletePaperTable(table);
    if (unanswered < kStudyTimeUnansweredLimit)
        dm.AddStudyTime(elapsed);
}

QString scoreLine(double score)
{
    return QStringLiteral("得分：") + QString::number(score, 'g', 12) + QStringLiteral(" 分");
}

} // namespace qiming
