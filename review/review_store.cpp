#include "review_store.h"

#include "store/data_module.h"
#include "store/database.h"
#include "store/schema.h"

#include <algorithm>
#include <optional>

namespace qiming {

namespace {

const QString kStates = QStringLiteral("tab_fx");

const char* const kTables = R"SQL(
CREATE TABLE IF NOT EXISTS tab_fxmb (A1 TEXT NOT NULL PRIMARY KEY, new_target INTEGER, review_target INTEGER);
CREATE TABLE IF NOT EXISTS tab_fxsz (name TEXT NOT NULL PRIMARY KEY, value TEXT);
)SQL";

const char* const kStateTable = R"SQL(
CREATE TABLE tab_fx (
  A1 TEXT NOT NULL PRIMARY KEY COLLATE NOCASE, stability REAL, difficulty REAL, last_review TEXT, due TEXT,
  reps INTEGER, lapses INTEGER);
CREATE INDEX tab_fx_due ON tab_fx (due);
)SQL";

// Due questions joined with their rows; discarded ones are left out.
const QString kDueJoin = QStringLiteral(" from tab_fx f join tab_answ a on a.A1 = f.A1 "
                                        "where f.due <= ? and ifnull(a.F1, 0) <> 1");

// A setting's text; std::nullopt when it was never set.
std::optional<QString> setting(Database& db, const QString& name)
{
    if (!db.hasTable(QStringLiteral("tab_fxsz")))
        return std::nullopt;
    const auto rows = db.rows(QStringLiteral("select value from tab_fxsz where name=?"), {name});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first().value(0).toString();
}

int intSetting(Database& db, const QString& name, int fallback, int low, int high)
{
    bool ok = false;
    const int v = setting(db, name).value_or(QString()).toInt(&ok);
    return ok ? std::clamp(v, low, high) : fallback;
}

void deriveFromHistory(Database& db, const QDate& today)
{
    const auto answered = db.rows(QStringLiteral(
        "select A1, A2, E1, E2, E3, E4 from tab_answ where E2 is not null and E2 <> ''"));
    for (const QVariantList& row : answered) {
        const bool lastRight = row[3].toString() == row[1].toString();
        const ReviewState state =
            stateFromHistory(row[2].toString(), row[4].toLongLong(), row[5].toLongLong(), lastRight, today);
        saveReviewState(db, row[0].toString(), state);
    }
}

} // namespace

void ensureReviewTables(Database& db, const QDate& today)
{
    // Asked on every answer, of the schema in memory: all three tables present. A table that
    // looks missing only because another connection made it meanwhile is made "if not exists".
    if (db.schemaHasTable(kStates) && db.schemaHasTable(QStringLiteral("tab_fxmb")) &&
        db.schemaHasTable(QStringLiteral("tab_fxsz")))
        return;
    Transaction tx(db);
    db.execScript(QString::fromUtf8(kTables));
    if (!db.hasTable(kStates)) {
        db.execScript(QString::fromUtf8(kStateTable));
        if (db.hasTable(QStringLiteral("tab_answ")))
            deriveFromHistory(db, today);
    }
    tx.commit();
}

ReviewState loadReviewState(Database& db, const QString& id)
{
    ReviewState state;
    const auto rows = db.rows(
        QStringLiteral("select stability, difficulty, last_review, due, reps, lapses from tab_fx where A1=?"), {id});
    if (rows.isEmpty())
        return state;
    const QVariantList& r = rows.first();
    state.stability = r[0].toDouble();
    state.difficulty = r[1].toDouble();
    state.lastReview = QDate::fromString(r[2].toString(), Qt::ISODate);
    state.due = QDate::fromString(r[3].toString(), Qt::ISODate);
    state.reps = r[4].toInt();
    state.lapses = r[5].toInt();
    return state;
}

void saveReviewState(Database& db, const QString& id, const ReviewState& s)
{
    db.exec(QStringLiteral("insert or replace into tab_fx (A1, stability, difficulty, last_review, due, reps, lapses) "
                           "values (?, ?, ?, ?, ?, ?, ?)"),
            {id, s.stability, s.difficulty, isoDateText(s.lastReview), isoDateText(s.due), s.reps, s.lapses});
}

ReviewState scheduleAnswer(Database& db, const QString& id, fsrs::Rating rating, const QDate& day)
{
    ensureReviewTables(db, day);
    const ReviewState next = stateAfterAnswer(loadReviewState(db, id), rating, day);
    saveReviewState(db, id, next);
    return next;
}

int reviewCap(Database& db)
{
    return intSetting(db, QStringLiteral("review_cap"), kDefaultReviewCap, 1, 9999);
}

int reserveDays(Database& db)
{
    return intSetting(db, QStringLiteral("reserve_days"), kDefaultReserveDays, 0, 365);
}

QVector<int> planSubjects(Database& db)
{
    const std::optional<QString> stored = setting(db, QStringLiteral("subjects"));
    if (!stored)
        return {1, 2, 3, 4, 5};
    QVector<int> subjects;
    for (const QString& part : stored->split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const int s = part.trimmed().toInt();
        if (s >= 1 && s <= kSubjectCount && !subjects.contains(s))
            subjects << s;
    }
    return subjects;
}

void saveReviewSettings(Database& db, int cap, int reserve, const QVector<int>& subjects)
{
    QStringList names;
    for (int s : subjects)
        names << QString::number(s);
    Transaction tx(db);
    const QString sql = QStringLiteral("insert or replace into tab_fxsz (name, value) values (?, ?)");
    db.exec(sql, {QStringLiteral("review_cap"), QString::number(cap)});
    db.exec(sql, {QStringLiteral("reserve_days"), QString::number(reserve)});
    db.exec(sql, {QStringLiteral("subjects"), names.join(QLatin1Char(','))});
    tx.commit();
}

int dueCount(Database& db, const QDate& day)
{
    if (!db.hasTable(kStates))
        return 0;
    return db.scalar(QStringLiteral("select count(*)") + kDueJoin, {isoDateText(day)}).toInt();
}

QString dueSetSql()
{
    return QStringLiteral("select ") + questionColumns().join(QLatin1Char(',')) +
           QStringLiteral(" from tab_answ where A1 in (select f.A1") + kDueJoin +
           QStringLiteral(" order by f.due, f.A1 limit ?) order by (select due from tab_fx where tab_fx.A1 = "
                          "tab_answ.A1), A1");
}

QVariantList dueSetParams(const QDate& day, int cap)
{
    return {isoDateText(day), std::max(0, cap)};
}

QHash<QString, int> dueCountsByChapter(Database& db, const QStringList& codes, const QDate& day)
{
    if (!db.hasTable(kStates))
        return {};
    const auto perChapter =
        db.rows(QStringLiteral("select a.A10, count(*)") + kDueJoin + QStringLiteral(" group by a.A10"),
                {isoDateText(day)});
    QHash<QString, int> counts;
    for (const QString& code : codes) {
        int n = 0;
        for (const QVariantList& row : perChapter)
            if (row[0].toString().startsWith(code, Qt::CaseInsensitive))
                n += row[1].toInt();
        counts.insert(code, n);
    }
    return counts;
}

QVector<int> dueForecast(Database& db, const QDate& day, int days)
{
    QVector<int> counts(std::max(0, days), 0);
    if (counts.isEmpty() || !db.hasTable(kStates))
        return counts;
    const auto rows = db.rows(QStringLiteral("select f.due, count(*)") + kDueJoin + QStringLiteral(" group by f.due"),
                              {isoDateText(day.addDays(days - 1))});
    for (const QVariantList& row : rows) {
        const QDate due = QDate::fromString(row[0].toString(), Qt::ISODate);
        const qint64 offset = due.isValid() ? std::max<qint64>(0, day.daysTo(due)) : 0;
        if (offset < days)
            counts[int(offset)] += row[1].toInt();
    }
    return counts;
}

} // namespace qiming
