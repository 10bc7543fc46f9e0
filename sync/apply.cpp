#include "apply.h"

#include "fold.h"
#include "journal.h"
#include "sync_tables.h"

#include "store/bank_backup.h"
#include "store/data_module.h"

#include <QDir>
#include <QDateTime>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QUuid>
#include <QJsonDocument>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace qiming::sync {

namespace {

// A wall clock going back this far between two events of one computer is reported.
constexpr qint64 kClockSlackMs = 60 * 1000;
// An unfinished journal left unchanged this long is not being copied any more: it is damaged.
constexpr qint64 kDamagedAfterMs = 24 * 3600 * 1000;
// Study time of one day in the log, at most (a log text beyond it was not written by a clock).
constexpr qint64 kMaxLogSeconds = 1000LL * 24 * 3600;

struct Batch {
    QString device;
    QVector<JournalEvent> events;
    QString path;
    JournalCache::Seen seen;
};

qint64 modifiedMs(const QFileInfo& file)
{
    return file.lastModified().toMSecsSinceEpoch();
}

// A day's study time as the log holds it; a text no clock wrote counts as nothing.
qint64 logSeconds(const QString& text)
{
    try {
        return std::clamp<qint64>(ParseTimeString(text), 0, kMaxLogSeconds);
    } catch (const std::exception&) {
        return 0;
    }
}

// Adds a study time of another computer to that day's log, as the day's own window would.
void addStudyTime(Database& db, const QString& day, qint64 seconds)
{
    seconds = std::clamp<qint64>(seconds, 0, kMaxStudySeconds);
    const QVariantList row = db.rows(QStringLiteral("select A2, A3, D1 from tab_rz where A1=?"), {day}).value(0);
    if (row.isEmpty()) {
        db.exec(QStringLiteral("insert into tab_rz (A1, D1, A4) values (?, ?, '0')"), {day, formatLogTime(seconds)});
        return;
    }
    db.exec(QStringLiteral("update tab_rz set A4=?, D1=? where A1=?"),
            {scoreText(row[0].toLongLong(), row[1].toLongLong()),
             formatLogTime(std::min(kMaxLogSeconds, logSeconds(row[2].toString()) + seconds)), day});
}

qint64 wallOf(const QVariant& body)
{
    return QJsonDocument::fromJson(body.toString().toUtf8()).object().value(QStringLiteral("t")).toInteger(-1);
}

// Applies the batches' events in one transaction.
void applyBatches(TDM1& dm, const QVector<Batch>& batches, const ReviewSchedule* review, SyncReport& report)
{
    Database& db = dm.ADOCn1;
    std::set<QString> questions, notes, days;
    bool plan = false;
    std::vector<std::pair<QString, qint64>> studies;
    Transaction tx(db);
    for (const Batch& b : batches) {
        for (const JournalEvent& e : b.events) {
            const QString q = e.body.value(QStringLiteral("q")).toString();
            const QString day = e.body.value(QStringLiteral("d")).toString();
            // A question's base is its state before the first event it takes part in.
            if (!q.isEmpty())
                keepBase(db, q);
            const int added = db.exec(
                QStringLiteral("insert or ignore into sync_event (device, seq, ord, kind, qid, day, body) "
                               "values (?, ?, ?, ?, ?, ?, ?)"),
                {b.device, e.seq, e.ord, e.kind, q.isEmpty() ? QVariant() : QVariant(q), day,
                 QString::fromUtf8(e.json)});
            if (added == 0)
                continue;
            ++report.applied;
            if (e.kind == QLatin1String("answer") || e.kind == QLatin1String("discard")) {
                questions.insert(q);
                days.insert(day);
            } else if (e.kind == QLatin1String("note")) {
                notes.insert(q);
            } else if (e.kind == QLatin1String("plan")) {
                plan = true;
            } else if (e.kind == QLatin1String("study")) {
                studies.push_back({e.body.value(QStringLiteral("sd")).toString(day),
                                   e.body.value(QStringLiteral("sec")).toInteger()});
            } else if (e.kind == QLatin1String("paper")) {
                db.exec(QStringLiteral("insert or replace into sync_paper (device, paper, subject, score, elapsed, "
                                       "day) values (?, ?, ?, ?, ?, ?)"),
                        {b.device, e.body.value(QStringLiteral("paper")).toString(),
                         e.body.value(QStringLiteral("subj")).toInteger(),
                         e.body.value(QStringLiteral("score")).toDouble(),
                         e.body.value(QStringLiteral("el")).toString(), day});
            } else if (e.kind == QLatin1String("paper-removed")) {
                db.exec(QStringLiteral("delete from sync_paper where device=? and paper=?"),
                        {b.device, e.body.value(QStringLiteral("paper")).toString()});
            }
            // Kinds of a later version that this one does not know are kept, not applied.
        }
        db.exec(QStringLiteral("insert into sync_device (device, applied) values (?, ?) "
                               "on conflict(device) do update set applied=max(applied, excluded.applied)"),
                {b.device, b.events.last().seq});
        if (!report.devices.contains(b.device))
            report.devices << b.device;
    }
    for (const QString& q : questions)
        refoldQuestion(dm, q, review);
    for (const QString& q : notes)
        refoldNote(db, q);
    if (plan)
        applyLatestPlan(db);
    // A window adds its time after its answers.
    for (const auto& [day, seconds] : studies)
        addStudyTime(db, day, seconds);
    // The day's and the chapters' scores, as the study time of a window would leave them.
    for (const QString& day : days)
        db.exec(QStringLiteral("update tab_rz set A4 = case when ifnull(A2,0) <= 0 then '0' "
                               "else printf('%2.2f', (A2 - ifnull(A3,0)) * 100.0 / A2) end "
                               "where A1=? and A4 is not null"),
                {day});
    if (!questions.empty())
        db.exec(QStringLiteral("update tab_kmmc set C6 = case when ifnull(D1,0) <= 0 then '0' "
                               "else printf('%2.2f', (D1 - ifnull(D2,0)) * 100.0 / D1) end"));
    tx.commit();
    // Row sets read before hold values the bank no longer has.
    for (Dataset* set : {&dm.Cn1Table_rz, &dm.Cn1Table_plan, &dm.Cn1Table_kmmc})
        if (set->isOpen())
            set->close();
}

// Questions the events name that this bank lacks (at most three).
QStringList unknownQuestions(Database& db, const QVector<JournalEvent>& events)
{
    std::set<QString> questions;
    for (const JournalEvent& e : events) {
        const QString q = e.body.value(QStringLiteral("q")).toString();
        if (!q.isEmpty())
            questions.insert(q);
    }
    QStringList unknown;
    for (const QString& q : questions)
        if (db.scalar(QStringLiteral("select count(*) from tab_answ where A1=?"), {q}).toLongLong() == 0)
            unknown << q;
    return unknown.mid(0, 3);
}

// Temporary files of an interrupted replacement of this computer's journal.
void removeLeftovers(const QDir& dir, const QString& device)
{
    const QString prefix = journalFileName(device) + QLatin1Char('.');
    for (const QFileInfo& f : dir.entryInfoList({prefix + QStringLiteral("??????")}, QDir::Files | QDir::Hidden))
        if (!f.isSymLink() && f.fileName().size() == prefix.size() + 6)
            QFile::remove(f.filePath());
}

// Moves this computer's events from seq `from` on to a new device id, numbered from 1, and
// leaves the events of `old` from there to its journal. Returns the new id.
QString takeNewDevice(Database& db, const QString& old, qint64 from)
{
    const QString fresh = QUuid::createUuid().toString(QUuid::Id128);
    Transaction tx(db);
    const auto rows = db.rows(
        QStringLiteral("select seq, body from sync_event where device=? and seq>=? order by seq"), {old, from});
    QHash<QString, QString> renamed;
    qint64 n = 0;
    for (const auto& row : rows)
        renamed.insert(old + QLatin1Char('/') + row[0].toString(), fresh + QLatin1Char('/') + QString::number(++n));
    n = 0;
    for (const auto& row : rows) {
        QJsonObject body = QJsonDocument::fromJson(row[1].toString().toUtf8()).object();
        body.insert(QStringLiteral("s"), ++n);
        if (body.contains(QStringLiteral("p"))) {
            QJsonArray parents;
            for (const QJsonValue& p : body.value(QStringLiteral("p")).toArray())
                parents << renamed.value(p.toString(), p.toString());
            body.insert(QStringLiteral("p"), parents);
        }
        db.exec(QStringLiteral("update sync_event set device=?, seq=?, body=? where device=? and seq=?"),
                {fresh, n, QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact)), old, row[0]});
    }
    db.exec(QStringLiteral("insert into sync_device (device, applied, written) values (?, ?, 0) "
                           "on conflict(device) do update set applied=excluded.applied, written=0"),
            {fresh, n});
    db.exec(QStringLiteral("update sync_device set applied=?, written=0 where device=?"), {from - 1, old});
    tx.commit();
    return fresh;
}

} // namespace

QString problemText(const SyncProblem& p)
{
    using K = SyncProblem::Kind;
    switch (p.kind) {
    case K::Incomplete:
        return QStringLiteral("另一台电脑的学习记录还没有完整复制过来（可能仍在同步中），这次先不读取，稍后会再试。");
    case K::Damaged:
        return QStringLiteral("同步文件夹中的学习记录“%1”已损坏（%2），已跳过，本机题库未作任何改动。"
                              "请在写出它的那台电脑上打开启明学堂，它会重新写出完整的记录。")
            .arg(p.detail.section(QLatin1Char('\n'), 0, 0), p.detail.section(QLatin1Char('\n'), 1));
    case K::Refused:
        return QStringLiteral("同步文件夹中的“%1”不是普通文件或大得不正常（%2），已跳过，没有读取。")
            .arg(p.detail.section(QLatin1Char('\n'), 0, 0), p.detail.section(QLatin1Char('\n'), 1));
    case K::Rewritten:
        return QStringLiteral("同步文件夹中的学习记录“%1”与本机已合并的内容不一致（可能被替换或改动过），已跳过。")
            .arg(p.detail);
    case K::SameDevice:
        return QStringLiteral("发现另一台电脑与本机使用同一个同步身份（可能复制了设置文件夹或整个磁盘）。"
                              "本机已改用新的同步身份，两台电脑的学习记录都已保留并会合并。");
    case K::NewerFormat:
        return QStringLiteral("另一台电脑的学习记录由更新版本的启明学堂写成，本机无法读取。请把本机的启明学堂升级到最新版本。");
    case K::OtherProduct:
        return QStringLiteral("同步文件夹中有一份来自其他题库的学习记录，已跳过，本机题库未作任何改动。");
    case K::UnknownQuestions:
        return QStringLiteral("另一台电脑的学习记录中有本机题库没有的题目（%1），整份记录已跳过。请先让两台电脑的题库内容一致（升级题库）。")
            .arg(p.detail);
    case K::NotAJournal:
        return QStringLiteral("同步文件夹中的文件“%1”不是启明学堂的学习记录，已跳过。").arg(p.detail);
    case K::ClockWentBack:
        return QStringLiteral("有一台电脑的时钟曾被往回调过。学习记录仍按先后顺序合并，请检查那台电脑的日期和时间。");
    case K::WriteFailed:
        return QStringLiteral("无法写入同步文件夹，本机的学习记录暂时没有同步出去：%1").arg(p.detail);
    case K::JournalAhead:
        return QStringLiteral("同步文件夹中本机的学习记录比本机题库中的还多：可能另一台电脑复制了本机的设置，"
                              "或题库刚从备份恢复。为免覆盖，本机暂停写出学习记录。");
    }
    return QString();
}

bool writeOwnJournal(TDM1& dm, const QString& folder, const QString& device, SyncProblem* problem,
                     OwnJournalResult* result, const ReviewSchedule* review, JournalCache* cache)
{
    using K = SyncProblem::Kind;
    Database& db = dm.ADOCn1;
    ensureSyncTables(db);
    // A folder that is not there (a stick not plugged in, a share not mounted) is never made
    // here: the events wait in the bank until it is back.
    if (!QFileInfo(folder).isDir()) {
        *problem = {K::WriteFailed, device, QDir::toNativeSeparators(folder)};
        return false;
    }
    const QDir dir(folder);
    removeLeftovers(dir, device);
    const QString path = dir.filePath(journalFileName(device));
    const auto ownCount = [&] {
        return db.scalar(QStringLiteral("select ifnull(max(seq),0) from sync_event where device=?"), {device})
            .toLongLong();
    };
    const qint64 written =
        db.scalar(QStringLiteral("select written from sync_device where device=?"), {device}).toLongLong();
    qint64 last = ownCount();
    const auto stat = [&path] {
        const QFileInfo f(path);
        return f.exists() || f.isSymLink() ? JournalCache::Seen{f.size(), modifiedMs(f), -1, {}} : JournalCache::Seen{};
    };
    const JournalCache::Seen now = stat();
    const bool present = now.size >= 0;
    const auto wrote = [&] {
        db.exec(QStringLiteral("insert into sync_device (device, written) values (?, ?) "
                               "on conflict(device) do update set written=excluded.written"),
                {device, last});
        if (cache)
            cache->own = stat();
    };
    // A file as this run last wrote it holds the first `written` events: it is only appended to,
    // never read again.
    if (cache && present && cache->own.size == now.size && cache->own.modified == now.modified &&
        cache->own.applied == written) {
        if (last == written)
            return true;
        QVector<QByteArray> lines;
        for (const auto& row : db.rows(
                 QStringLiteral("select body from sync_event where device=? and seq>? order by seq"), {device, written}))
            lines << row[0].toString().toUtf8();
        QString error = QDir::toNativeSeparators(folder);
        if (!appendToJournal(path, lines, &error)) {
            *problem = {K::WriteFailed, device, error};
            return false;
        }
        wrote();
        cache->own.applied = last;
        return true;
    }

    // The leading events of the file, when they are this computer's as its bank holds them.
    qint64 held = 0;
    bool whole = true;
    if (present) {
        const JournalFile j = readJournal(path);
        if (j.device == device && j.format == kJournalFormat) {
            const qint64 common = std::min<qint64>(j.events.size(), last);
            const auto bodies = db.rows(
                QStringLiteral("select seq, body from sync_event where device=? and seq<=? order by seq"), {device, common});
            qint64 parted = 0;
            for (qint64 i = 0; i < common && !parted; ++i)
                if (bodies.value(int(i)).value(1).toString().toUtf8() != j.events[int(i)].json)
                    parted = i + 1;
            if (parted) {
                // Another computer writes under this id: its journal stays its own, this one
                // goes on under a new id.
                const QString fresh = takeNewDevice(db, device, parted);
                if (result) {
                    result->newDevice = fresh;
                    result->sharedId = true;
                }
                return writeOwnJournal(dm, folder, fresh, problem, nullptr, review, cache);
            }
            if (j.events.size() > last && j.product == productId(db)) {
                // This computer's history running ahead of its bank: the bank was put back.
                Batch batch{device, j.events.mid(int(last)), path, {}};
                const QStringList unknown = unknownQuestions(db, batch.events);
                if (!unknown.isEmpty()) {
                    *problem = {K::UnknownQuestions, device, unknown.join(QStringLiteral("、"))};
                    return false;
                }
                SyncReport report;
                applyBatches(dm, {batch}, review, report);
                if (result)
                    result->restored += report.applied;
                last = ownCount();
            }
            held = std::min<qint64>(j.events.size(), last);
            whole = j.status != JournalFile::Status::Ok || j.product != productId(db) || j.events.size() > last;
        }
    } else if (written > 0) {
        // Gone though it was written: written again as the bank holds it, and this computer goes
        // on under a new id, since the journal may have held events the bank no longer has.
        QVector<QByteArray> lines;
        for (const auto& row : db.rows(QStringLiteral("select body from sync_event where device=? order by seq"), {device}))
            lines << row[0].toString().toUtf8();
        QString error = QDir::toNativeSeparators(folder);
        if (!rewriteJournal(path, productId(db), device, lines, &error)) {
            *problem = {K::WriteFailed, device, error};
            return false;
        }
        const QString fresh = takeNewDevice(db, device, last + 1);
        if (result)
            result->newDevice = fresh;
        return writeOwnJournal(dm, folder, fresh, problem, nullptr, review, cache);
    }
    if (!whole && held == last && present) {
        wrote();
        if (cache)
            cache->own.applied = last;
        return true;
    }
    QVector<QByteArray> lines;
    for (const auto& row : db.rows(QStringLiteral("select body from sync_event where device=? and seq>? order by seq"),
                                   {device, whole ? 0 : held}))
        lines << row[0].toString().toUtf8();
    QString error = QDir::toNativeSeparators(folder);
    const bool ok = whole ? rewriteJournal(path, productId(db), device, lines, &error)
                          : appendToJournal(path, lines, &error);
    if (!ok) {
        *problem = {K::WriteFailed, device, error};
        return false;
    }
    wrote();
    if (cache)
        cache->own.applied = last;
    return true;
}

SyncReport applyJournals(TDM1& dm, const QString& folder, const QString& device, const ReviewSchedule* review,
                         JournalCache* cache, const std::function<void(int events)>& much)
{
    SyncReport report;
    Database& db = dm.ADOCn1;
    ensureSyncTables(db);
    const QString product = productId(db);
    using K = SyncProblem::Kind;
    using Status = JournalFile::Status;

    QVector<Batch> batches;
    int total = 0;
    const QDir dir(folder);
    // Files of every type are listed, so that one of a journal's name that is no regular file
    // is reported rather than passed over.
    const QFileInfoList files = dir.entryInfoList({QStringLiteral("qiming-*.journal")},
                                                  QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
    for (const QFileInfo& file : files) {
        const QString name = file.fileName();
        const QString owner = deviceOfJournalFile(name);
        if (owner.isEmpty() || owner == device)
            continue;
        const qint64 applied =
            db.scalar(QStringLiteral("select ifnull(max(applied),0) from sync_device where device=?"), {owner})
                .toLongLong();
        JournalCache::Seen seen{file.size(), modifiedMs(file), applied, {}};
        const JournalCache::Seen before = cache ? cache->seen.value(file.filePath()) : JournalCache::Seen{};
        if (cache && before.same(seen))
            continue;
        // Read on from where the last read ended when that is where the bank stands.
        const bool onward = cache && before.applied == applied && before.mark.seq == applied && applied > 0;
        const JournalFile j = readJournal(file.filePath(), onward ? &before.mark : nullptr);
        switch (j.status) {
        case Status::Missing:
            continue;
        case Status::Incomplete:
            if (QDateTime::currentMSecsSinceEpoch() - seen.modified > kDamagedAfterMs)
                report.problems.push_back({K::Damaged, owner, name + QLatin1Char('\n') + j.detail});
            else
                report.problems.push_back({K::Incomplete, owner, j.detail});
            continue;
        case Status::Damaged:
            report.problems.push_back({K::Damaged, owner, name + QLatin1Char('\n') + j.detail});
            continue;
        case Status::Refused:
            report.problems.push_back({K::Refused, owner, name + QLatin1Char('\n') + j.detail});
            continue;
        case Status::NewerFormat:
            report.problems.push_back({K::NewerFormat, owner, j.detail});
            continue;
        case Status::NotAJournal:
            report.problems.push_back({K::NotAJournal, owner, name});
            continue;
        case Status::Ok:
            break;
        }
        if (j.device != owner) {
            report.problems.push_back({K::NotAJournal, owner, name});
            continue;
        }
        if (j.product != product) {
            report.problems.push_back({K::OtherProduct, owner, j.product});
            continue;
        }
        // Events are skipped by their numbers only while the journal still holds, under the
        // last number applied, the event that was applied.
        if (!onward && applied > 0 && j.events.size() >= applied &&
            db.scalar(QStringLiteral("select body from sync_event where device=? and seq=?"), {owner, applied})
                    .toString()
                    .toUtf8() != j.events[int(applied - 1)].json) {
            report.problems.push_back({K::Rewritten, owner, name});
            continue;
        }
        Batch batch{owner, {}, file.filePath(), seen};
        batch.seen.mark = j.mark;
        // The clock is looked at across the new events only, so a going back is told once.
        qint64 lastWall = applied > 0 ? wallOf(db.scalar(QStringLiteral("select body from sync_event where device=? and seq=?"),
                                                         {owner, applied}))
                                      : -1;
        bool clockBack = false;
        for (const JournalEvent& e : j.events) {
            if (e.seq <= applied)
                continue;
            const qint64 wall = e.body.value(QStringLiteral("t")).toInteger();
            if (lastWall >= 0 && wall < lastWall - kClockSlackMs)
                clockBack = true;
            lastWall = wall;
            batch.events << e;
        }
        if (batch.events.isEmpty()) {
            if (cache && j.mark.seq == applied)
                cache->seen.insert(file.filePath(), batch.seen);
            continue;
        }
        // Applied whole or not at all: one unknown question stops the journal.
        const QStringList unknown = unknownQuestions(db, batch.events);
        if (!unknown.isEmpty()) {
            report.problems.push_back({K::UnknownQuestions, owner, unknown.join(QStringLiteral("、"))});
            continue;
        }
        if (clockBack)
            report.problems.push_back({K::ClockWentBack, owner, QString()});
        total += int(batch.events.size());
        batches << batch;
    }
    if (batches.isEmpty())
        return report;

    if (total >= kBackupThreshold) {
        if (much)
            much(total);
        report.backup = backupBank(db, dm.databasePath());
    }
    applyBatches(dm, batches, review, report);
    if (cache)
        for (Batch b : batches) {
            b.seen.applied = b.events.last().seq;
            cache->seen.insert(b.path, b.seen);
        }
    return report;
}

} // namespace qiming::sync
