#include "recorder.h"

#include "journal.h"
#include "sync_tables.h"

#include "review/review_store.h"

#include "answering/answer_recording.h"
#include "store/data_module.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>

namespace qiming::sync {

namespace {
// A wall clock this far behind this computer's latest event counts as having gone back.
constexpr qint64 kClockSlackMs = 60 * 1000;
} // namespace

JournalRecorder::JournalRecorder(TDM1& dm, const QString& device)
    : now([] { return QDateTime::currentMSecsSinceEpoch(); }), dm_(dm), device_(device)
{
    startRecording(dm_.ADOCn1);
}

void JournalRecorder::setDevice(const QString& device)
{
    device_ = device;
    lastWall_ = -1;
}

bool JournalRecorder::carried(const QString& question)
{
    return !question.startsWith(QLatin1String("US"), Qt::CaseInsensitive);
}

qint64 JournalRecorder::record(const QString& kind, const QString& question, QJsonObject fields,
                               const QVariant& counted, bool beforeBase)
{
    Database& db = dm_.ADOCn1;
    // Within what every journal reader accepts, whatever this computer's clock says.
    const qint64 wall = std::clamp<qint64>(now(), 0, kMaxWallMs);
    if (lastWall_ < 0)
        lastWall_ = QJsonDocument::fromJson(db.scalar(QStringLiteral("select body from sync_event where device=? "
                                                                     "order by seq desc limit 1"),
                                                      {device_})
                                                .toString()
                                                .toUtf8())
                        .object()
                        .value(QStringLiteral("t"))
                        .toInteger(-1);
    if (lastWall_ >= 0 && wall < lastWall_ - kClockSlackMs)
        clockWentBack_ = true;
    lastWall_ = wall;
    // After every event known here, whatever the clock says: this computer's newest change is
    // always the last step of the fold, so what it shows now is what every computer will show.
    // Order numbers read from journals are at most kMaxOrd, so the next one always fits; past it
    // (never reached by clocks that end with the year 9999) it stays at the limit.
    const qint64 latest = db.scalar(QStringLiteral("select ifnull(max(ord),0) from sync_event")).toLongLong();
    const qint64 ord = std::max(wall, std::min(latest, kMaxOrd - 1) + 1);
    const qint64 seq =
        db.scalar(QStringLiteral("select ifnull(max(seq),0) from sync_event where device=?"), {device_}).toLongLong() + 1;
    fields.insert(QStringLiteral("s"), seq);
    fields.insert(QStringLiteral("o"), ord);
    fields.insert(QStringLiteral("k"), kind);
    fields.insert(QStringLiteral("t"), wall);
    fields.insert(QStringLiteral("d"), dm_.todayText());
    if (!question.isEmpty())
        fields.insert(QStringLiteral("q"), question);
    const QString body = QString::fromUtf8(QJsonDocument(fields).toJson(QJsonDocument::Compact));
    db.exec(QStringLiteral("insert into sync_event (device, seq, ord, kind, qid, day, body, counted, before_base) "
                           "values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {device_, seq, ord, kind, question.isEmpty() ? QVariant() : QVariant(question),
             fields.value(QStringLiteral("d")).toString(), body, counted, beforeBase ? 1 : 0});
    db.exec(QStringLiteral("insert into sync_device (device, applied) values (?, ?) "
                           "on conflict(device) do update set applied=excluded.applied"),
            {device_, seq});
    if (recorded)
        recorded();
    return seq;
}

void JournalRecorder::answerRecorded(const Answer& a)
{
    if (!carried(a.question))
        return;
    Database& db = dm_.ADOCn1;
    // The question's state before this answer was kept as its base by the trigger; a question
    // changed without it (recording switched on within this transaction) starts from its
    // state with this answer.
    const bool hasBase =
        db.scalar(QStringLiteral("select count(*) from sync_base where A1=?"), {a.question}).toLongLong() > 0;
    if (!hasBase)
        keepBase(db, a.question);
    AnswerFacts facts;
    facts.firstToday = a.firstToday;
    facts.wrong = a.wrong;
    facts.previousWrong = a.previousWrong;
    facts.firstAnswer = a.firstAnswer;
    QJsonObject f{{QStringLiteral("a"), a.answer},
                  {QStringLiteral("x"), a.wrong},
                  {QStringLiteral("w"), a.window},
                  {QStringLiteral("h"), a.movedHistory},
                  {QStringLiteral("r"), a.revealed}};
    record(QStringLiteral("answer"), a.question, f, encodeFacts(facts), !hasBase);
    // Normally changes nothing; it brings the question and its counters to the fold where the
    // answer as recorded differs from it (an exam answer counted from the paper's copy).
    refoldQuestion(dm_, a.question, review);
}

void JournalRecorder::questionDiscarded(const QString& question, bool discarded)
{
    if (!carried(question))
        return;
    Database& db = dm_.ADOCn1;
    const bool hasBase =
        db.scalar(QStringLiteral("select count(*) from sync_base where A1=?"), {question}).toLongLong() > 0;
    if (!hasBase)
        keepBase(db, question);
    record(QStringLiteral("discard"), question, {{QStringLiteral("on"), discarded}}, {}, !hasBase);
    refoldQuestion(dm_, question, review);
}

void JournalRecorder::noteSaved(const QString& question, const QString& note)
{
    if (!carried(question))
        return;
    Database& db = dm_.ADOCn1;
    // The new note replaces every note shown until now.
    const QStringList parents = noteHeads(db, question);
    record(QStringLiteral("note"), question,
           {{QStringLiteral("n"), note}, {QStringLiteral("p"), QJsonArray::fromStringList(parents)}});
}

void JournalRecorder::planSaved()
{
    const QVariantList p = dm_.ADOCn1
                               .rows(QStringLiteral("select PlanMark, PlanAmount, PlanTime, ExamDate from tab_plan "
                                                    "order by rowid limit 1"))
                               .value(0);
    if (p.isEmpty())
        return;
    // The whole plan travels: the target's settings beside the plan row.
    Database& db = dm_.ADOCn1;
    QJsonArray subjects;
    for (int s : planSubjects(db))
        subjects << s;
    record(QStringLiteral("plan"), QString(),
           {{QStringLiteral("pm"), std::clamp<qint64>(p[0].toLongLong(), 0, 100)},
            {QStringLiteral("pa"), std::clamp<qint64>(p[1].toLongLong(), 0, 100000)},
            {QStringLiteral("pt"), std::clamp<qint64>(p[2].toLongLong(), 0, 100000)},
            {QStringLiteral("ed"), p[3].toString().left(10)},
            {QStringLiteral("rc"), reviewCap(db)},
            {QStringLiteral("rd"), reserveDays(db)},
            {QStringLiteral("ps"), subjects}});
}

void JournalRecorder::studyTimeAdded(const QString& day, qint64 seconds)
{
    if (seconds <= 0)
        return;
    record(QStringLiteral("study"), QString(),
           {{QStringLiteral("sec"), std::min<qint64>(seconds, kMaxStudySeconds)}, {QStringLiteral("sd"), day}});
}

void JournalRecorder::paperGraded(const QString& paper, int subject, double score, const QString& elapsed)
{
    record(QStringLiteral("paper"), QString(),
           {{QStringLiteral("paper"), paper},
            {QStringLiteral("subj"), subject},
            {QStringLiteral("score"), std::isfinite(score) ? std::clamp(score, 0.0, kMaxPaperScore) : 0.0},
            {QStringLiteral("el"), elapsed}});
}

void JournalRecorder::paperRemoved(const QString& paper)
{
    record(QStringLiteral("paper-removed"), QString(), {{QStringLiteral("paper"), paper}});
}

} // namespace qiming::sync
