#include "fold.h"

#include "sync_tables.h"

#include "answering/answer_recording.h"
#include "review/review_store.h"
#include "store/data_module.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <limits>
#include <set>

namespace qiming::sync {

namespace {

QJsonObject parse(const QVariant& body)
{
    return QJsonDocument::fromJson(body.toString().toUtf8()).object();
}

// Takes back what countAnswer added for an answer counted with `f` on `day`: the same three
// operations with every step reversed (the counter operations only ever add).
void uncountAnswer(Database& db, const AnswerFacts& f, const QString& day, const QString& chapter,
                   const LinkedArticles& links)
{
    int distinctWrong = 0;
    if (f.firstToday)
        distinctWrong = f.wrong ? 1 : 0;
    else if (!f.previousWrong && f.wrong)
        distinctWrong = 1;
    else if (f.previousWrong && !f.wrong)
        distinctWrong = -1;
    db.exec(QStringLiteral("update tab_rz set A2=ifnull(A2,0)-1, A3=ifnull(A3,0)-?, B1=ifnull(B1,0)-?, "
                           "B2=ifnull(B2,0)-? where A1=?"),
            {f.wrong ? 1 : 0, f.firstToday ? 1 : 0, distinctWrong, day});
    QVariantList codes;
    for (int n = int(chapter.size()); n >= 1; --n)
        codes << chapter.left(n);
    if (!codes.isEmpty()) {
        QVariantList values{f.firstAnswer ? 1 : 0, f.wrong ? 1 : 0};
        values << codes;
        db.exec(QStringLiteral("update tab_kmmc set C4=ifnull(C4,0)-?, D1=ifnull(D1,0)-1, D2=ifnull(D2,0)-? "
                               "where C1 in %1")
                    .arg(Database::placeholders(int(codes.size()))),
                values);
    }
    const struct {
        const char* table;
        const char* key;
        const QStringList& ids;
    } targets[] = {{"tab_rule", "ftid", links.articles}, {"tab_fgmc", "id", links.laws}, {"tab_fgmc", "id", links.groups}};
    for (const auto& t : targets) {
        if (t.ids.isEmpty())
            continue;
        QVariantList values{f.firstAnswer ? 1 : 0, f.wrong ? 1 : 0};
        for (const QString& id : t.ids)
            values << id;
        db.exec(QStringLiteral("update %1 set q2=ifnull(q2,0)-1, q1=ifnull(q1,0)-?, q4=ifnull(q4,0)-? where %2 in %3")
                    .arg(QString::fromLatin1(t.table), QString::fromLatin1(t.key),
                         Database::placeholders(int(t.ids.size()))),
                values);
    }
}

// The linked articles of a question row: k3..k12 up to the first empty one.
LinkedArticles linksOf(const QVariantList& row, int firstK)
{
    QStringList slotIds;
    for (int k = 0; k < 10; ++k)
        slotIds << row.value(firstK + k).toString();
    return linkedArticles(slotIds);
}

bool sameText(const QVariant& a, const QVariant& b)
{
    return a.isNull() == b.isNull() && a.toString() == b.toString();
}

QString baseToken(const QString& note)
{
    return QStringLiteral("base:") +
           QString::fromLatin1(QCryptographicHash::hash(note.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
}

struct NoteVersion {
    QString id;  // "device/seq", or the base token
    qint64 ord;
    QString device;
    QString day;
    QString text;
};

// The notes no later edit replaced, oldest first.
QVector<NoteVersion> headsOf(Database& db, const QString& question)
{
    QVector<NoteVersion> versions;
    std::set<QString> replaced;
    for (const auto& row : db.rows(QStringLiteral("select device, seq, ord, day, body from sync_event "
                                                  "where qid=? and kind='note' and before_base=0"),
                                   {question})) {
        const QJsonObject body = parse(row[4]);
        versions.push_back({row[0].toString() + QLatin1Char('/') + row[1].toString(), row[2].toLongLong(),
                            row[0].toString(), row[3].toString(), body.value(QStringLiteral("n")).toString()});
        for (const QJsonValue& p : body.value(QStringLiteral("p")).toArray())
            replaced.insert(p.toString());
    }
    // The note this bank had before its first event stays until an edit replaced it.
    const QString base = db.scalar(QStringLiteral("select A14 from sync_base where A1=?"), {question}).toString();
    if (!base.trimmed().isEmpty())
        versions.push_back({baseToken(base), std::numeric_limits<qint64>::min(), QString(), QString(), base});
    QVector<NoteVersion> heads;
    for (const NoteVersion& v : versions)
        if (!replaced.count(v.id))
            heads << v;
    std::sort(heads.begin(), heads.end(), [](const NoteVersion& a, const NoteVersion& b) {
        return a.ord != b.ord ? a.ord < b.ord : a.device < b.device;
    });
    return heads;
}

} // namespace

int encodeFacts(const AnswerFacts& f)
{
    return (f.firstToday ? 1 : 0) | (f.wrong ? 2 : 0) | (f.previousWrong ? 4 : 0) | (f.firstAnswer ? 8 : 0);
}

AnswerFacts decodeFacts(int code)
{
    AnswerFacts f;
    f.firstToday = code & 1;
    f.wrong = code & 2;
    f.previousWrong = code & 4;
    f.firstAnswer = code & 8;
    return f;
}

void refoldQuestion(TDM1& dm, const QString& question, const ReviewSchedule* review)
{
    Database& db = dm.ADOCn1;
    const QVariantList row =
        db.rows(QStringLiteral("select A2, A10, E1, E2, E3, E4, F1, K3, K4, K5, K6, K7, K8, K9, K10, K11, K12 "
                               "from tab_answ where A1=?"),
                {question})
            .value(0);
    if (row.isEmpty())
        return;
    keepBase(db, question);
    const QVariantList base =
        db.rows(QStringLiteral("select E1, E2, E3, E4, F1 from sync_base where A1=?"), {question}).value(0);
    const QString key = row[0].toString();
    const QString chapter = row[1].toString();
    const LinkedArticles links = linksOf(row, 7);

    QuestionState s;
    s.e1 = base[0];
    s.e2 = base[1];
    s.e3 = base[2].toLongLong();
    s.e4 = base[3].toLongLong();
    s.f1 = base[4].toLongLong();
    const bool folding = review && review->step;
    QByteArray schedule = folding && review->start ? review->start(s, key) : QByteArray();

    const auto events = db.rows(QStringLiteral("select device, seq, ord, kind, day, body, counted from sync_event "
                                               "where qid=? and before_base=0 and kind in ('answer','discard') "
                                               "order by ord, device, seq"),
                                {question});
    for (const auto& e : events) {
        const QString kind = e[3].toString();
        const QJsonObject body = parse(e[5]);
        if (kind == QLatin1String("discard")) {
            if (body.value(QStringLiteral("on")).toBool()) {
                s.f1 = 1;
                s.e2 = QStringLiteral("zero");
            } else {
                s.f1 = 0;
            }
            continue;
        }
        const QString day = e[4].toString();
        const QString answer = body.value(QStringLiteral("a")).toString();
        AnswerFacts facts = answerFacts(answer, key, s.e2.toString(), s.e1.toString(), day);
        facts.wrong = body.value(QStringLiteral("x")).toBool(); // as judged where it was given
        const int code = encodeFacts(facts);
        if (e[6].isNull() || e[6].toInt() != code) {
            if (!e[6].isNull())
                uncountAnswer(db, decodeFacts(e[6].toInt()), day, chapter, links);
            {
                // The counters an answer of another day moved are that day's: they are counted
                // on it through the same operations as a local answer.
                const QDate date = QDate::fromString(day.left(10), Qt::ISODate);
                PinnedDay on(dm, date.isValid() ? date : dm.today());
                countAnswer(dm, facts, chapter, links);
            }
            db.exec(QStringLiteral("update sync_event set counted=? where device=? and seq=?"), {code, e[0], e[1]});
        }
        if (body.value(QStringLiteral("h")).toBool(true)) {
            s.e4 = wrongBalanceAfter(s.e4, facts);
            s.e3 += 1;
            s.e2 = answer;
            s.e1 = day;
        }
        // The review schedule's step for this answer, in fold order, on the day it was recorded
        // (a day earlier than the step before counts as that day: clocks differ).
        if (folding) {
            const int rating = facts.wrong ? ReviewSchedule::Again
                               : body.value(QStringLiteral("r")).toBool() ? ReviewSchedule::Hard
                                                                          : ReviewSchedule::Good;
            schedule = review->step(schedule, rating, QDate::fromString(day.left(10), Qt::ISODate));
        }
    }

    if (!sameText(row[2], s.e1) || !sameText(row[3], s.e2) || row[4].toLongLong() != s.e3 ||
        row[5].toLongLong() != s.e4 || row[6].toLongLong() != s.f1)
        db.exec(QStringLiteral("update tab_answ set E1=?, E2=?, E3=?, E4=?, F1=? where A1=?"),
                {s.e1, s.e2, s.e3, s.e4, s.f1, question});
    if (folding && review->store)
        review->store(db, question, schedule);
}

QString olderNoteMark(const QString& day)
{
    return day.isEmpty() ? QStringLiteral("〔较早的笔记〕") : QStringLiteral("〔较早的笔记 %1〕").arg(day);
}

QStringList noteHeads(Database& db, const QString& question)
{
    QStringList ids;
    for (const NoteVersion& v : headsOf(db, question))
        ids << v.id;
    return ids;
}

void refoldNote(Database& db, const QString& question)
{
    keepBase(db, question);
    const QVector<NoteVersion> heads = headsOf(db, question);
    if (heads.isEmpty())
        return;
    QString text = heads.last().text;
    for (int i = int(heads.size()) - 2; i >= 0; --i)
        text += QStringLiteral("\n\n") + olderNoteMark(heads[i].day) + QLatin1Char('\n') + heads[i].text;
    const QVariant current = db.scalar(QStringLiteral("select A14 from tab_answ where A1=?"), {question});
    if (current.toString() != text)
        db.exec(QStringLiteral("update tab_answ set A14=? where A1=?"), {text, question});
}

void applyLatestPlan(Database& db)
{
    const QVariant body = db.scalar(QStringLiteral("select body from sync_event where kind='plan' and before_base=0 "
                                                   "order by ord desc, device desc, seq desc limit 1"));
    if (body.isNull())
        return;
    const QJsonObject p = parse(body);
    const QVariantList values{p.value(QStringLiteral("pm")).toInteger(), p.value(QStringLiteral("pa")).toInteger(),
                              p.value(QStringLiteral("pt")).toInteger(), p.value(QStringLiteral("ed")).toString()};
    if (db.scalar(QStringLiteral("select count(*) from tab_plan")).toLongLong() == 0)
        db.exec(QStringLiteral("insert into tab_plan (PlanMark, PlanAmount, PlanTime, ExamDate) values (?, ?, ?, ?)"),
                values);
    else
        db.exec(QStringLiteral("update tab_plan set PlanMark=?, PlanAmount=?, PlanTime=?, ExamDate=? "
                               "where rowid=(select min(rowid) from tab_plan)"),
                values);
    // Plans of earlier versions carried only the plan row.
    if (p.contains(QStringLiteral("rc")) && p.contains(QStringLiteral("rd"))) {
        // The settings table as the review schedule makes it; the schedule's own tables are
        // made by the schedule when it first runs.
        db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS tab_fxsz (name TEXT NOT NULL PRIMARY KEY, value TEXT)"));
        QVector<int> subjects;
        for (const QJsonValue& v : p.value(QStringLiteral("ps")).toArray())
            subjects << v.toInt();
        saveReviewSettings(db, p.value(QStringLiteral("rc")).toInt(), p.value(QStringLiteral("rd")).toInt(), subjects);
    }
}

} // namespace qiming::sync
