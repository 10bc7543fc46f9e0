// Computers whose banks are switched off and on, put back from backups or copied with their
// settings keep every answer, and all of them end with the same progress.

#include "sync_device.h"

#include "review/review_store.h"
#include "store/bank_backup.h"
#include "sync/journal.h"
#include "sync/sync_service.h"
#include "sync/sync_tables.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace qiming::testing {
namespace {

using Kind = sync::SyncProblem::Kind;

const QString Q1 = QStringLiteral("030101000001");
const QString Q2 = QStringLiteral("030101000002");
const QString kA = QStringLiteral("a0000000000000000000000000000000");
const QString kB = QStringLiteral("b0000000000000000000000000000000");

// The bank's progress without the chapters' score, which a window's closing brings up to date.
std::string progress(SyncDevice& d)
{
    QStringList lines = d.snapshot().split(QLatin1Char('\n'));
    bool chapters = false;
    for (QString& line : lines) {
        if (line == QLatin1String("chapters") || line == QLatin1String("articles"))
            chapters = line == QLatin1String("chapters");
        else if (chapters)
            line = line.section(QLatin1Char('|'), 0, -2);
    }
    return lines.join(QLatin1Char('\n')).toStdString();
}

// One computer running the program: its bank, and the sync service as the program runs it.
struct Computer {
    explicit Computer(const QString& id) : d(id)
    {
        // The bank was recorded for sync before (it keeps its trigger); the program drives it now.
        d.recorder.reset();
        d.dm().journal = nullptr;
    }
    // The program starts with `folder` as its setting ("" when sync is off).
    void start(const QString& folder)
    {
        service = std::make_unique<sync::SyncService>(d.dm(), d.device);
        QObject::connect(service.get(), &sync::SyncService::notice, [this](const QString& t) { told << t; });
        QObject::connect(service.get(), &sync::SyncService::deviceChanged, [this](const QString& id) { d.device = id; });
        service->setFolder(folder);
        service->syncNow();
    }
    void quit() { service.reset(); }
    void sync() { service->syncNow(); }
    void answer(const QString& q, const char* a) { d.answer(q, a); }
    QString shown(const QString& q)
    {
        return d.db().scalar("select E2 || '/' || E3 from tab_answ where A1=?", {q}).toString();
    }
    bool toldOf(const QString& part) const
    {
        for (const QString& t : told)
            if (t.contains(part))
                return true;
        return false;
    }
    qint64 countersOf(const char* sql) { return d.db().scalar(QString::fromUtf8(sql)).toLongLong(); }

    SyncDevice d;
    std::unique_ptr<sync::SyncService> service;
    QStringList told;
};

TEST(SyncRecovery, SwitchingOffStartingAndSwitchingOnKeepsEveryAnswer)
{
    QTemporaryDir folder;
    Computer a(kA);
    a.start(folder.path());
    a.answer(Q1, "A");
    a.quit();
    a.start(QString()); // the setting removed (a reset settings file, a bank copied elsewhere)
    a.answer(Q1, "B");
    a.quit();
    a.start(folder.path());
    a.answer(Q1, "C");
    a.sync();
    EXPECT_EQ(a.shown(Q1), QStringLiteral("C/3"));
    EXPECT_EQ(a.countersOf("select sum(A2) from tab_rz"), 3);
    EXPECT_EQ(a.countersOf("select D1 from tab_kmmc where C1='0'"), 3);
    EXPECT_EQ(a.countersOf("select q2 from tab_rule where ftid='010001000001'"), 3);
}

TEST(SyncRecovery, ARestoredBankTakesBackEveryEventOfTheFolderAndItsJournalGoesOn)
{
    QTemporaryDir folder;
    Computer a(kA), b(kB);
    a.start(folder.path());
    b.start(folder.path());
    a.answer(Q1, "A");
    a.sync();
    const QString backup = backupBank(a.d.db(), a.d.dm().databasePath());
    a.answer(Q1, "B");
    a.answer(Q2, "ACD");
    a.sync();
    b.answer(Q2, "AB");
    b.sync();
    a.sync();

    // 恢复备份 while the program runs; the window closes and the program syncs.
    restoreBank(a.d.db(), backup);
    EXPECT_EQ(a.shown(Q1), QStringLiteral("A/1"));
    a.sync();
    EXPECT_EQ(a.shown(Q1), QStringLiteral("B/2"));
    EXPECT_EQ(a.shown(Q2), QStringLiteral("AB/2")); // B answered after A
    EXPECT_TRUE(a.toldOf(QStringLiteral("取回")));
    EXPECT_FALSE(a.toldOf(QStringLiteral("暂停")));

    // The journal goes on from there and the other computer takes what follows.
    a.answer(Q1, "C");
    a.sync();
    b.sync();
    const sync::JournalFile j = sync::readJournal(folder.filePath(sync::journalFileName(kA)));
    ASSERT_EQ(j.status, sync::JournalFile::Status::Ok);
    EXPECT_EQ(j.events.size(), 4);
    EXPECT_EQ(b.shown(Q1), QStringLiteral("C/3"));
    EXPECT_EQ(progress(a.d), progress(b.d));

    // Put back again, and its journal deleted before the program looks: what it answers next
    // still reaches the other computer.
    restoreBank(a.d.db(), backup);
    QFile::remove(folder.filePath(sync::journalFileName(kA)));
    a.sync();
    a.answer(Q2, "B");
    a.sync();
    EXPECT_NE(a.d.device, kA);
    b.sync();
    EXPECT_EQ(b.shown(Q2), QStringLiteral("B/3"));
}

TEST(SyncRecovery, ARestoreWhileSyncIsOffThenSwitchedOnKeepsTheAnswers)
{
    QTemporaryDir folder;
    Computer a(kA);
    a.start(folder.path());
    a.answer(Q1, "A");
    a.sync();
    const QString backup = backupBank(a.d.db(), a.d.dm().databasePath());
    a.quit();
    a.start(QString());
    restoreBank(a.d.db(), backup); // the backup keeps the trigger of a bank recorded for sync
    a.service->setFolder(QString());
    a.answer(Q1, "B");
    a.service->setFolder(folder.path());
    a.answer(Q1, "C");
    a.sync();
    EXPECT_EQ(a.shown(Q1), QStringLiteral("C/3"));
    EXPECT_EQ(a.countersOf("select D1 from tab_kmmc where C1='0'"), 3);
}

TEST(SyncRecovery, TwoComputersWithOneIdAreToldApartAndKeepEverything)
{
    // B's settings folder was copied from A: both carry A's id.
    QTemporaryDir folder;
    Computer a(kA), copy(kA);
    a.start(folder.path());
    copy.start(folder.path());
    a.answer(Q1, "A");
    copy.answer(Q2, "ACD");
    a.sync();
    copy.sync(); // finds A's answer in "its" journal
    EXPECT_NE(copy.d.device, kA);
    EXPECT_TRUE(copy.toldOf(QStringLiteral("同一个同步身份")));
    a.sync();
    a.answer(Q1, "B");
    copy.answer(Q1, "C");
    for (int round = 0; round < 2; ++round) {
        a.sync();
        copy.sync();
    }
    EXPECT_EQ(progress(a.d), progress(copy.d));
    EXPECT_EQ(a.countersOf("select count(*) from sync_event where kind='answer'"), 4);
    EXPECT_EQ(copy.countersOf("select count(*) from sync_event where kind='answer'"), 4);
    EXPECT_EQ(a.shown(Q1).section('/', 1), QStringLiteral("3"));
    EXPECT_FALSE(a.toldOf(QStringLiteral("暂停")));
}

TEST(SyncRecovery, TheWholePlanTravels)
{
    SyncDevice a(kA), b(kB);
    ensureReviewTables(a.db(), a.dm().today());
    saveReviewSettings(a.db(), 40, 21, {1, 3});
    a.plan(80, QStringLiteral("2026-10-01"));
    a.writeJournal();
    b.receive(a);
    EXPECT_EQ(reviewCap(b.db()), 40);
    EXPECT_EQ(reserveDays(b.db()), 21);
    EXPECT_EQ(planSubjects(b.db()), (QVector<int>{1, 3}));
    EXPECT_EQ(b.db().scalar("select PlanAmount || ' ' || ExamDate from tab_plan").toString(),
              QStringLiteral("80 2026-10-01"));
}

TEST(SyncRecovery, OwnJournalIsKeptInOrderAtEverySync)
{
    QTemporaryDir folder;
    Computer a(kA);
    a.start(folder.path());
    a.answer(Q1, "A");
    a.answer(Q2, "AB");
    a.sync();
    const QString path = folder.filePath(sync::journalFileName(kA));
    // What a crash at the rename leaves, and a damaged tail: both mended at the next sync,
    // without waiting for a new answer.
    const QString leftover = path + QStringLiteral(".Xy12Ab");
    QFile(leftover).open(QIODevice::WriteOnly);
    {
        QFile f(path);
        f.open(QIODevice::Append);
        f.write("0123456789abcdef {\"s\":3}\n");
    }
    a.sync();
    EXPECT_FALSE(QFileInfo::exists(leftover));
    const sync::JournalFile j = sync::readJournal(path);
    EXPECT_EQ(j.status, sync::JournalFile::Status::Ok) << j.detail.toStdString();
    EXPECT_EQ(j.events.size(), 2);

    // Problems of writing wait for the next sync: none shows in the middle of practice.
    QTemporaryDir gone;
    const QString stick = gone.filePath("stick");
    QDir().mkpath(stick);
    a.service->setFolder(stick);
    QDir(stick).removeRecursively();
    a.told.clear();
    a.answer(Q1, "B");
    a.service->writeJournal();
    EXPECT_TRUE(a.told.isEmpty());
    a.sync();
    EXPECT_TRUE(a.toldOf(QStringLiteral("无法写入同步文件夹")));
}

TEST(SyncRecovery, JournalsAreReadOnFromWhereTheyWereRead)
{
    SyncDevice a(kA);
    a.clock = 10'000'000;
    a.answer(Q1, "A");
    a.answer(Q2, "AB");
    a.writeJournal();
    sync::JournalFile first = sync::readJournal(a.journalPath());
    ASSERT_EQ(first.events.size(), 2);
    a.answer(Q1, "B");
    a.writeJournal();
    const sync::JournalFile onward = sync::readJournal(a.journalPath(), &first.mark);
    ASSERT_EQ(onward.status, sync::JournalFile::Status::Ok);
    ASSERT_EQ(onward.events.size(), 1);
    EXPECT_EQ(onward.events[0].seq, 3);
    // A file replaced under the mark is read whole.
    first.mark.check = "0000000000000000";
    EXPECT_EQ(sync::readJournal(a.journalPath(), &first.mark).events.size(), 3);

    // Through the cache: only what was appended is applied, and a foreign clock that went back
    // is told with the events that show it, not again at the next run.
    SyncDevice b(kB);
    sync::JournalCache cache;
    const QString copy = b.inbox() + QLatin1Char('/') + sync::journalFileName(kA);
    QFile::copy(a.journalPath(), copy);
    EXPECT_EQ(sync::applyJournals(b.dm(), b.inbox(), kB, nullptr, &cache).applied, 3);
    a.clock -= 3'600'000;
    a.answer(Q2, "ACD");
    a.writeJournal();
    QFile::remove(copy);
    QFile::copy(a.journalPath(), copy);
    sync::SyncReport r = sync::applyJournals(b.dm(), b.inbox(), kB, nullptr, &cache);
    EXPECT_EQ(r.applied, 1);
    EXPECT_EQ(r.problems.size(), 1);
    EXPECT_EQ(r.problems.value(0).kind, Kind::ClockWentBack);
    a.answer(Q1, "C");
    a.writeJournal();
    QFile::remove(copy);
    QFile::copy(a.journalPath(), copy);
    sync::JournalCache nextRun;
    r = sync::applyJournals(b.dm(), b.inbox(), kB, nullptr, &nextRun);
    EXPECT_EQ(r.applied, 1);
    EXPECT_TRUE(r.problems.isEmpty());
    EXPECT_EQ(progress(a), progress(b));
}

} // namespace
} // namespace qiming::testing
