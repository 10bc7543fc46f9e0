#include "sync_device.h"

#include "answering/answer_recording.h"
#include "sync/journal.h"

#include <QDir>
#include <QFile>

namespace qiming::testing {

SyncDevice::SyncDevice(const QString& id, const QString& fillSql) : bank(fillSql), device(id)
{
    QDir().mkpath(outbox());
    QDir().mkpath(inbox());
    recorder = std::make_unique<sync::JournalRecorder>(dm(), device);
    recorder->now = [this] { return clock; };
    dm().journal = recorder.get();
    openWindow();
}

QString SyncDevice::journalPath() const
{
    return outbox() + QLatin1Char('/') + sync::journalFileName(device);
}

void SyncDevice::openWindow()
{
    db().exec(QStringLiteral("update tab_answ set E2_1=''"));
    questions_ = std::make_unique<Dataset>(db(), QStringLiteral("questions"));
    questions_->setSql(QStringLiteral("select * from tab_answ order by A1"), {}, QStringLiteral("tab_answ"));
    questions_->open();
}

void SyncDevice::answer(const QString& question, const QString& text, qint64 step)
{
    clock += step;
    questions_->requery();
    if (!questions_->locate(QStringLiteral("A1"), question))
        throw std::runtime_error("no such question");
    recordAnswer(dm(), *questions_, questions_->recNo(), text);
}

void SyncDevice::discard(const QString& question, bool on, qint64 step)
{
    clock += step;
    questions_->requery();
    questions_->locate(QStringLiteral("A1"), question);
    discardQuestion(db(), *questions_, on, dm().journal);
}

void SyncDevice::note(const QString& question, const QString& text, qint64 step)
{
    clock += step;
    Transaction tx(db());
    db().exec(QStringLiteral("update tab_answ set A14=? where A1=?"), {text, question});
    dm().journal->noteSaved(question, text);
    tx.commit();
}

void SyncDevice::plan(int amount, const QString& examDate, qint64 step)
{
    clock += step;
    db().exec(QStringLiteral("update tab_plan set PlanAmount=?, ExamDate=?"), {amount, examDate});
    dm().journal->planSaved();
}

void SyncDevice::study(const QString& elapsed, qint64 step)
{
    clock += step;
    dm().AddStudyTime(elapsed);
}

void SyncDevice::writeJournal()
{
    sync::SyncProblem problem{};
    if (!sync::writeOwnJournal(dm(), outbox(), device, &problem))
        throw std::runtime_error(problem.detail.toStdString());
}

sync::SyncReport SyncDevice::receive(const SyncDevice& from)
{
    const QString target = inbox() + QLatin1Char('/') + sync::journalFileName(from.device);
    QFile::remove(target);
    QFile::copy(from.journalPath(), target);
    return applyInbox();
}

sync::SyncReport SyncDevice::applyInbox()
{
    return sync::applyJournals(dm(), inbox(), device, recorder->review);
}

QString SyncDevice::snapshot()
{
    QString text;
    const auto dump = [&](const char* title, const char* sql) {
        text += QLatin1String(title) + QLatin1Char('\n');
        for (const auto& row : db().rows(QString::fromUtf8(sql))) {
            QStringList cells;
            for (const QVariant& v : row)
                cells << (v.isNull() ? QStringLiteral("NULL") : v.toString());
            text += cells.join(QLatin1Char('|')) + QLatin1Char('\n');
        }
    };
    dump("questions", "select A1, E1, E2, ifnull(E3,0), ifnull(E4,0), ifnull(F1,0), A14 from tab_answ order by A1");
    dump("days", "select A1, ifnull(A2,0), ifnull(A3,0), ifnull(B1,0), ifnull(B2,0), A4, D1 from tab_rz order by A1");
    dump("chapters", "select C1, ifnull(C4,0), ifnull(D1,0), ifnull(D2,0), C6 from tab_kmmc order by C1");
    dump("articles", "select ftid, ifnull(q1,0), ifnull(q2,0), ifnull(q4,0) from tab_rule order by ftid");
    dump("laws", "select id, ifnull(q1,0), ifnull(q2,0), ifnull(q4,0) from tab_fgmc order by id");
    dump("plan", "select PlanMark, PlanAmount, PlanTime, ExamDate from tab_plan");
    return text;
}

} // namespace qiming::testing
