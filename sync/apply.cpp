#include "apply.h"

#include "fold.h"
#include "journal.h"
#include "sync_tables.h"

#include "store/bank_backup.h"
#include "store/data_module.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>

#include <set>
#include <utility>
#include <vector>

namespace qiming::sync {

namespace {

// A wall clock going back this far between two events of one computer is reported.
constexpr qint64 kClockSlackMs = 60 * 1000;

struct Batch {
    QString device;
    QVector<JournalEvent> events;
    QString path;
    qint64 size = 0, modified = 0;
};

// Adds a study time of another computer to that day's log, as the day's own window would.
void addStudyTime(Database& db, const QString& day, qint64 seconds)
{
    const QVariantList row = db.rows(QStringLiteral("select A2, A3, D1 from tab_rz where A1=?"), {day}).value(0);
    if (row.isEmpty()) {
        db.exec(QStringLiteral("insert into tab_rz (A1, D1, A4) values (?, ?, '0')"), {day, formatLogTime(seconds)});
        return;
    }
    db.exec(QStringLiteral("update tab_rz set A4=?, D1=? where A1=?"),
            {scoreText(row[0].toLongLong(), row[1].toLongLong()),
             formatLogTime(ParseTimeString(row[2].toString()) + seconds), day});
}

} // namespace

QString problemText(const SyncProblem& p)
{
    using K = SyncProblem::Kind;
    switch (p.kind) {
    case K::Incomplete:
        return QStringLiteral("另一台电脑的学习记录还没有完整复制过来（可能仍在同步中），这次先不读取，稍后会再试。");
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

bool writeOwnJournal(TDM1& dm, const QString& folder, const QString& device, SyncProblem* problem)
{
    using K = SyncProblem::Kind;
    Database& db = dm.ADOCn1;
    ensureSyncTables(db);
    const QString path = QDir(folder).filePath(journalFileName(device));
    const qint64 written =
        db.scalar(QStringLiteral("select written from sync_device where device=?"), {device}).toLongLong();
    const qint64 last =
        db.scalar(QStringLiteral("select ifnull(max(seq),0) from sync_event where device=?"), {device}).toLongLong();
    if (last == written && QFileInfo::exists(path))
        return true;
    // The file must hold exactly the first `written` events to be appended to; anything else
    // (missing, replaced, damaged) is written whole again.
    bool whole = true;
    if (QFileInfo::exists(path)) {
        const JournalFile j = readJournal(path);
        // More of this computer's events than the bank holds: another computer writes under this
        // device id (a copied configuration) or the bank was put back from a backup. Writing would
        // destroy them, so the file is left alone.
        if (j.status == JournalFile::Status::Ok && j.device == device && j.events.size() > last) {
            *problem = {K::JournalAhead, device,
                        QStringLiteral("%1 / %2").arg(j.events.size()).arg(last)};
            return false;
        }
        whole = !(written > 0 && j.status == JournalFile::Status::Ok && j.device == device && j.events.size() == written);
    }
    QVector<QByteArray> lines;
    for (const auto& row : db.rows(QStringLiteral("select body from sync_event where device=? and seq>? order by seq"),
                                   {device, whole ? 0 : written}))
        lines << row[0].toString().toUtf8();
    // A folder that is not there (a stick not plugged in, a share not mounted) is never made
    // here: the events wait in the bank until it is back.
    QString error = QDir::toNativeSeparators(folder);
    const bool ok = QFileInfo(folder).isDir() && (whole ? rewriteJournal(path, productId(db), device, lines, &error)
                                                         : appendToJournal(path, lines, &error));
    if (!ok) {
        *problem = {K::WriteFailed, device, error};
        return false;
    }
    db.exec(QStringLiteral("insert into sync_device (device, written) values (?, ?) "
                           "on conflict(device) do update set written=excluded.written"),
            {device, last});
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

    QVector<Batch> batches;
    int total = 0;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("qiming-*.journal")}, QDir::Files, QDir::Name)) {
        const QString owner = deviceOfJournalFile(name);
        if (owner.isEmpty() || owner == device)
            continue;
        const QFileInfo file(dir.filePath(name));
        const JournalCache::Seen seen{
            file.size(), file.lastModified().toMSecsSinceEpoch(),
            db.scalar(QStringLiteral("select ifnull(max(applied),0) from sync_device where device=?"), {owner})
                .toLongLong()};
        if (cache && cache->seen.value(file.filePath(), {-1, -1, -1}) == seen)
            continue;
        const JournalFile j = readJournal(file.filePath());
        switch (j.status) {
        case JournalFile::Status::Missing:
            continue;
        case JournalFile::Status::Incomplete:
            report.problems.push_back({K::Incomplete, owner, j.detail});
            continue;
        case JournalFile::Status::NewerFormat:
            report.problems.push_back({K::NewerFormat, owner, j.detail});
            continue;
        case JournalFile::Status::NotAJournal:
            report.problems.push_back({K::NotAJournal, owner, name});
            continue;
        case JournalFile::Status::Ok:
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
        const qint64 applied =
            db.scalar(QStringLiteral("select applied from sync_device where device=?"), {owner}).toLongLong();
        Batch batch{owner, {}, file.filePath(), seen.size, seen.modified};
        std::set<QString> questions;
        qint64 lastWall = -1;
        bool clockBack = false;
        for (const JournalEvent& e : j.events) {
            const qint64 wall = e.body.value(QStringLiteral("t")).toInteger();
            if (lastWall >= 0 && wall < lastWall - kClockSlackMs)
                clockBack = true;
            lastWall = wall;
            if (e.seq <= applied)
                continue;
            batch.events << e;
            const QString q = e.body.value(QStringLiteral("q")).toString();
            if (!q.isEmpty())
                questions.insert(q);
        }
        if (batch.events.isEmpty()) {
            if (cache)
                cache->seen.insert(file.filePath(), seen);
            continue;
        }
        // Applied whole or not at all: one unknown question stops the journal.
        QStringList unknown;
        for (const QString& q : questions)
            if (db.scalar(QStringLiteral("select count(*) from tab_answ where A1=?"), {q}).toLongLong() == 0)
                unknown << q;
        if (!unknown.isEmpty()) {
            report.problems.push_back({K::UnknownQuestions, owner, unknown.mid(0, 3).join(QStringLiteral("、"))});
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

    std::set<QString> questions, notes, days;
    bool plan = false;
    std::vector<std::pair<QString, qint64>> studies;
    {
        Transaction tx(db);
        for (const Batch& b : batches) {
            for (const JournalEvent& e : b.events) {
                const QString q = e.body.value(QStringLiteral("q")).toString();
                const QString day = e.body.value(QStringLiteral("d")).toString();
                // A question's base is its state before the first event it takes part in.
                if (!q.isEmpty())
                    keepBase(db, q);
                const QString body = QString::fromUtf8(QJsonDocument(e.body).toJson(QJsonDocument::Compact));
                const int added = db.exec(
                    QStringLiteral("insert or ignore into sync_event (device, seq, ord, kind, qid, day, body) "
                                   "values (?, ?, ?, ?, ?, ?, ?)"),
                    {b.device, e.seq, e.ord, e.kind, q.isEmpty() ? QVariant() : QVariant(q), day, body});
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
                                   "on conflict(device) do update set applied=excluded.applied"),
                    {b.device, b.events.last().seq});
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
    }
    if (cache)
        for (const Batch& b : batches)
            cache->seen.insert(b.path, {b.size, b.modified, b.events.last().seq});
    // Row sets read before hold values the bank no longer has.
    for (Dataset* set : {&dm.Cn1Table_rz, &dm.Cn1Table_plan, &dm.Cn1Table_kmmc})
        if (set->isOpen())
            set->close();
    return report;
}

} // namespace qiming::sync
