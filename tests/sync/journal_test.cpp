// Journals that are unfinished, newer, of other content or from a clock that went back are
// reported and leave the bank as it was.

#include "sync_device.h"

#include "exam/archive.h"
#include "sync/device.h"
#include "sync/journal.h"
#include "sync/sync_service.h"
#include "sync/sync_tables.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

namespace qiming::testing {
namespace {

using Kind = sync::SyncProblem::Kind;

const QString Q1 = QStringLiteral("030101000001");
const QString Q2 = QStringLiteral("030101000002");

QByteArray readAll(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}

bool hasProblem(const sync::SyncReport& r, Kind kind)
{
    for (const auto& p : r.problems)
        if (p.kind == kind)
            return true;
    return false;
}

struct SyncPair : ::testing::Test {
    SyncDevice a{QStringLiteral("a0000000000000000000000000000000")};
    SyncDevice b{QStringLiteral("b0000000000000000000000000000000")};
    void SetUp() override
    {
        a.clock = 1'000'000;
        b.clock = 2'000'000;
        a.answer(Q1, "A");
        a.answer(Q2, "ACD");
        a.note(Q2, QStringLiteral("笔记"));
        a.writeJournal();
    }
    QString inboxCopy() const { return b.inbox() + QLatin1Char('/') + sync::journalFileName(a.device); }
};

TEST(SyncJournal, RoundTripsEventsAndNamesOnlyJournals)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(sync::journalFileName(QStringLiteral("0123456789abcdef0123456789abcdef")));
    QString error;
    ASSERT_TRUE(sync::rewriteJournal(path, QStringLiteral("QIMING000001"), QStringLiteral("0123456789abcdef0123456789abcdef"),
                                     {R"({"s":1,"o":5,"t":5,"d":"2026-03-07","k":"answer","q":"030101000001","a":"甲 乙","x":true})"},
                                     &error));
    ASSERT_TRUE(sync::appendToJournal(path, {R"({"s":2,"o":6,"t":6,"d":"2026-03-07","k":"study","sec":60})"}, &error));
    const sync::JournalFile j = sync::readJournal(path);
    ASSERT_EQ(j.status, sync::JournalFile::Status::Ok) << j.detail.toStdString();
    EXPECT_EQ(j.product, QStringLiteral("QIMING000001"));
    ASSERT_EQ(j.events.size(), 2);
    EXPECT_EQ(j.events[0].body.value("a").toString(), QStringLiteral("甲 乙"));
    EXPECT_EQ(j.events[1].ord, 6);

    // Conflict copies and temporary files of sync tools are not journals.
    EXPECT_EQ(sync::deviceOfJournalFile("qiming-0123456789abcdef0123456789abcdef.journal"),
              QStringLiteral("0123456789abcdef0123456789abcdef"));
    EXPECT_TRUE(sync::deviceOfJournalFile("qiming-0123456789abcdef0123456789abcdef.sync-conflict-20260101.journal").isEmpty());
    EXPECT_TRUE(sync::deviceOfJournalFile(".syncthing.qiming-0123456789abcdef0123456789abcdef.journal.tmp").isEmpty());
}

TEST(SyncJournal, DeviceIdIsMadeOnceAndKept)
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath("s.ini"), QSettings::IniFormat);
    const QString id = sync::deviceId(settings);
    EXPECT_EQ(id.size(), 32);
    EXPECT_EQ(sync::deviceId(settings), id);
    EXPECT_TRUE(sync::syncFolder(settings).isEmpty()); // off by default
}

TEST_F(SyncPair, AppliesAnotherComputersAnswersAndNotes)
{
    const sync::SyncReport r = b.receive(a);
    EXPECT_EQ(r.applied, 3);
    EXPECT_TRUE(r.problems.isEmpty());
    EXPECT_EQ(b.db().scalar("select E2 || '/' || E3 || '/' || E4 from tab_answ where A1=?", {Q1}).toString(),
              QStringLiteral("A/1/-3"));
    EXPECT_EQ(b.db().scalar("select A14 from tab_answ where A1=?", {Q2}).toString(), QStringLiteral("笔记"));
    EXPECT_EQ(b.db().scalar("select A2 || '/' || A3 from tab_rz where A1='2026-03-07'").toString(), QStringLiteral("2/1"));
}

TEST_F(SyncPair, UnfinishedJournalIsSkippedUntilComplete)
{
    const QByteArray whole = readAll(a.journalPath());
    const QString before = b.snapshot();
    // Cut inside the last record, and at a record whose bytes are garbled.
    QByteArray garbled = whole;
    garbled[garbled.size() - 10] = garbled[garbled.size() - 10] == 'x' ? 'y' : 'x';
    for (const QByteArray& broken : {whole.left(whole.size() - 7), garbled, whole.left(20)}) {
        writeAll(inboxCopy(), broken);
        const sync::SyncReport r = b.applyInbox();
        EXPECT_EQ(r.applied, 0);
        EXPECT_TRUE(hasProblem(r, Kind::Incomplete));
        EXPECT_EQ(b.snapshot(), before);
    }
    writeAll(inboxCopy(), whole);
    EXPECT_EQ(b.applyInbox().applied, 3);
    EXPECT_EQ(b.db().scalar("pragma integrity_check").toString(), QStringLiteral("ok"));
}

TEST_F(SyncPair, NewerFormatOtherProductAndUnknownQuestionsAreSkippedWhole)
{
    const QByteArray whole = readAll(a.journalPath());
    const QString before = b.snapshot();

    QByteArray newer = whole;
    newer.replace("QIMING-JOURNAL 1 ", "QIMING-JOURNAL 2 ");
    writeAll(inboxCopy(), newer);
    sync::SyncReport r = b.applyInbox();
    EXPECT_TRUE(hasProblem(r, Kind::NewerFormat));
    EXPECT_EQ(r.applied, 0);

    // The same journal as written by a bank of other content.
    a.db().exec("update tab_sj set cpbs='QIMING000002'");
    QFile::remove(a.journalPath());
    a.writeJournal();
    writeAll(inboxCopy(), readAll(a.journalPath()));
    r = b.applyInbox();
    EXPECT_TRUE(hasProblem(r, Kind::OtherProduct));
    EXPECT_EQ(r.applied, 0);
    a.db().exec("update tab_sj set cpbs='QIMING000001'");

    // A bank that lacks one of the questions takes none of the journal's events.
    b.db().exec("delete from tab_answ where A1=?", {Q2});
    const QString lacking = b.snapshot();
    QFile::remove(a.journalPath());
    a.writeJournal();
    r = b.receive(a);
    EXPECT_TRUE(hasProblem(r, Kind::UnknownQuestions));
    EXPECT_EQ(r.applied, 0);
    EXPECT_EQ(b.snapshot(), lacking);
    EXPECT_NE(before, lacking);
    EXPECT_EQ(b.db().scalar("select count(*) from sync_event").toLongLong(), 0);
}

TEST_F(SyncPair, ClockGoingBackKeepsOrderAndIsReported)
{
    a.clock -= 3'600'000; // an hour back
    a.answer(Q1, "B");
    EXPECT_TRUE(a.recorder->clockWentBack());
    a.writeJournal();
    // Still after A's first answer: the balance climbs from -3 to -2.
    EXPECT_EQ(a.db().scalar("select E4 from tab_answ where A1=?", {Q1}).toLongLong(), -2);
    const sync::SyncReport r = b.receive(a);
    EXPECT_TRUE(hasProblem(r, Kind::ClockWentBack));
    EXPECT_EQ(r.applied, 4);
    EXPECT_EQ(b.db().scalar("select E2 || '/' || E3 || '/' || E4 from tab_answ where A1=?", {Q1}).toString(),
              QStringLiteral("B/2/-2"));
}

TEST_F(SyncPair, OwnJournalIsRewrittenWhenItDoesNotHoldWhatWasWritten)
{
    // Replaced by an older copy (a backup put back, a sync tool restoring a version).
    const QByteArray first = readAll(a.journalPath());
    a.answer(Q1, "B");
    a.writeJournal();
    writeAll(a.journalPath(), first);
    a.answer(Q2, "A");
    a.writeJournal();
    const sync::JournalFile j = sync::readJournal(a.journalPath());
    ASSERT_EQ(j.status, sync::JournalFile::Status::Ok);
    EXPECT_EQ(j.events.size(), 5);
}

TEST_F(SyncPair, OwnJournalOfAnotherComputerUnderThisIdIsKeptAndThisOneTakesANewId)
{
    // Another computer wrote five answers under A's id (a copied configuration).
    SyncDevice clone(a.device);
    clone.clock = 5'000'000;
    for (const char* answer : {"A", "B", "C", "D", "A"})
        clone.answer(Q1, answer);
    clone.writeJournal();
    const QByteArray cloned = readAll(clone.journalPath());
    writeAll(a.journalPath(), cloned);
    a.answer(Q2, "B");
    sync::SyncProblem problem{};
    sync::OwnJournalResult result;
    EXPECT_TRUE(sync::writeOwnJournal(a.dm(), a.outbox(), a.device, &problem, &result));
    EXPECT_TRUE(result.sharedId);
    ASSERT_EQ(result.newDevice.size(), 32);
    EXPECT_EQ(readAll(a.journalPath()), cloned);
    // A's own four events go on under the new id; the other computer's five are applied as its.
    const sync::JournalFile mine = sync::readJournal(a.outbox() + "/" + sync::journalFileName(result.newDevice));
    ASSERT_EQ(mine.status, sync::JournalFile::Status::Ok);
    EXPECT_EQ(mine.events.size(), 4);
    EXPECT_EQ(sync::applyJournals(a.dm(), a.outbox(), result.newDevice).applied, 5);
    EXPECT_EQ(a.db().scalar("select E3 from tab_answ where A1=?", {Q1}).toLongLong(), 6);
}

TEST_F(SyncPair, MockExamResultsCountInTheArchiveFiguresUntilRemoved)
{
    const ArchiveStats before = archiveStats(b.db(), 72);
    a.clock += 1000;
    a.recorder->paperGraded(QStringLiteral("tab_exam7"), 1, 80, QStringLiteral("1:10:00"));
    a.clock += 1000;
    a.recorder->paperGraded(QStringLiteral("tab_exam8"), 1, 60, QStringLiteral("0:50:00"));
    a.writeJournal();
    b.receive(a);
    ArchiveStats s = archiveStats(b.db(), 72);
    EXPECT_EQ(s.papers, before.papers + 2);
    EXPECT_EQ(s.passes, before.passes + 1);
    EXPECT_EQ(s.average, 70);
    // Never listed as a paper to review.
    EXPECT_EQ(b.db().scalar("select count(*) from tab_cj").toLongLong(), 0);
    // Deleted on A (below the pass mark when its review closed): gone from B's figures too.
    a.recorder->paperRemoved(QStringLiteral("tab_exam8"));
    a.writeJournal();
    b.receive(a);
    s = archiveStats(b.db(), 72);
    EXPECT_EQ(s.papers, 1);
    EXPECT_EQ(s.average, 80);
}

TEST_F(SyncPair, UnchangedJournalsAreNotReadAgain)
{
    b.receive(a);
    sync::JournalCache cache;
    EXPECT_EQ(sync::applyJournals(b.dm(), b.inbox(), b.device, nullptr, &cache).applied, 0);
    ASSERT_EQ(cache.seen.size(), 1);
    // Garbled in place, same size and time: not read again, so nothing is reported.
    QFile file(inboxCopy());
    const QDateTime modified = QFileInfo(file).lastModified();
    QByteArray bytes = readAll(inboxCopy());
    bytes[bytes.size() - 5] = '#';
    writeAll(inboxCopy(), bytes);
    file.open(QIODevice::ReadWrite);
    file.setFileTime(modified, QFileDevice::FileModificationTime);
    file.close();
    EXPECT_TRUE(sync::applyJournals(b.dm(), b.inbox(), b.device, nullptr, &cache).problems.isEmpty());
    // The bank no longer holds what was applied (put back from a backup): read again.
    b.db().exec("update sync_device set applied=0");
    EXPECT_TRUE(hasProblem(sync::applyJournals(b.dm(), b.inbox(), b.device, nullptr, &cache), Kind::Incomplete));
}

TEST_F(SyncPair, AMissingFolderIsReportedNotMadeAndCaughtUpLater)
{
    QTemporaryDir root;
    const QString stick = root.filePath("stick");
    a.answer(Q1, "B");
    sync::SyncProblem problem{};
    EXPECT_FALSE(sync::writeOwnJournal(a.dm(), stick, a.device, &problem));
    EXPECT_EQ(problem.kind, Kind::WriteFailed);
    EXPECT_FALSE(QFileInfo::exists(stick));
    QDir().mkpath(stick);
    EXPECT_TRUE(sync::writeOwnJournal(a.dm(), stick, a.device, &problem));
    EXPECT_EQ(sync::readJournal(stick + "/" + sync::journalFileName(a.device)).events.size(), 4);
}

TEST_F(SyncPair, MuchToApplyIsBackedUpFirst)
{
    // Alternating answers, each one counted: enough events to call for a backup.
    for (int i = 0; a.db().scalar("select count(*) from sync_event").toLongLong() < sync::kBackupThreshold; ++i)
        a.answer(Q1, i % 2 ? "A" : "B");
    a.writeJournal();
    writeAll(inboxCopy(), readAll(a.journalPath()));
    int announced = 0; // the program shows its progress window then
    const sync::SyncReport r =
        sync::applyJournals(b.dm(), b.inbox(), b.device, nullptr, nullptr, [&](int events) { announced = events; });
    EXPECT_GE(r.applied, sync::kBackupThreshold);
    EXPECT_EQ(announced, r.applied);
    ASSERT_FALSE(r.backup.isEmpty());
    Database copy;
    copy.open(r.backup, Database::OpenMode::ReadOnly);
    // The backup holds the bank as it was before: none of A's answers.
    EXPECT_EQ(copy.scalar("select ifnull(E3,0) from tab_answ where A1=?", {Q1}).toLongLong(), 0);
    EXPECT_EQ(b.db().scalar("select E3 from tab_answ where A1=?", {Q1}).toLongLong(),
              a.db().scalar("select E3 from tab_answ where A1=?", {Q1}).toLongLong());
}

TEST_F(SyncPair, SwitchingOffAndOnStartsFromTheBankAsItIs)
{
    b.receive(a);
    sync::stopRecording(b.db());
    b.dm().journal = nullptr;
    b.answer(Q1, "B"); // not journaled: recording is off
    b.recorder = std::make_unique<sync::JournalRecorder>(b.dm(), b.device);
    b.recorder->now = [this] { return b.clock; };
    b.dm().journal = b.recorder.get();
    // A's later answer is folded onto B's bank as it is now, keeping the answer made while off.
    a.answer(Q1, "B");
    a.writeJournal();
    b.receive(a);
    EXPECT_EQ(b.db().scalar("select E3 || '/' || E4 from tab_answ where A1=?", {Q1}).toString(), QStringLiteral("3/-1"));
}

TEST_F(SyncPair, TheProgramTellsOfAnUnfinishedJournalAtTheSecondLookAndOnce)
{
    QTemporaryDir folder;
    const QByteArray whole = readAll(a.journalPath());
    writeAll(folder.filePath(sync::journalFileName(a.device)), whole.left(whole.size() - 3));
    sync::SyncService service(b.dm(), b.device);
    QStringList told;
    QObject::connect(&service, &sync::SyncService::notice, [&](const QString& text) { told << text; });
    service.setFolder(folder.path());
    ASSERT_TRUE(service.isOn());
    service.syncNow();
    EXPECT_TRUE(told.isEmpty());
    service.syncNow();
    service.syncNow();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QStringLiteral("还没有完整复制过来")));
    // Complete now: applied, and this computer's own journal is in the folder too.
    writeAll(folder.filePath(sync::journalFileName(a.device)), whole);
    service.syncNow();
    EXPECT_EQ(b.db().scalar("select E3 from tab_answ where A1=?", {Q1}).toLongLong(), 1);
    EXPECT_EQ(sync::readJournal(folder.filePath(sync::journalFileName(b.device))).status,
              sync::JournalFile::Status::Ok);
    service.setFolder(QString());
    EXPECT_FALSE(sync::isRecording(b.db()));
    EXPECT_EQ(b.dm().journal, nullptr);
}

} // namespace
} // namespace qiming::testing
