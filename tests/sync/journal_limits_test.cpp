// Whatever a file in the sync folder holds, the program reads at most a bounded part of it,
// applies nothing out of range, and reports the file: nothing it holds can stop the program.

#include "sync_device.h"

#include "exam/archive.h"
#include "sync/journal.h"
#include "sync/sync_service.h"
#include "sync/sync_tables.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <limits>

namespace qiming::testing {
namespace {

using Kind = sync::SyncProblem::Kind;
using Status = sync::JournalFile::Status;

const QString kOther = QStringLiteral("c0000000000000000000000000000000");
const QString kProduct = QStringLiteral("QIMING000001");

// A well-formed event of each kind, to be spoiled one field at a time.
QByteArray event(const QByteArray& fields, qint64 seq = 1)
{
    return "{\"s\":" + QByteArray::number(seq) + ",\"o\":" + QByteArray::number(5000 + seq) +
           ",\"t\":5000,\"d\":\"2026-03-07\"," + fields + "}";
}

bool has(const sync::SyncReport& r, Kind kind)
{
    for (const auto& p : r.problems)
        if (p.kind == kind)
            return true;
    return false;
}

TEST(SyncJournalLimits, EveryValueIsCheckedWhereItIsRead)
{
    const QByteArray good[] = {
        R"("k":"answer","q":"030101000001","a":"B","x":false,"w":"practice","h":true,"r":false)",
        R"("k":"study","sec":300,"sd":"2026-03-07")",
        R"("k":"paper","paper":"tab_exam1","subj":1,"score":80.5,"el":"1:10:00")",
        R"("k":"plan","pm":0,"pa":50,"pt":60,"ed":"2026-10-01","rc":100,"rd":14,"ps":[1,2])",
        R"("k":"note","q":"030101000001","n":"笔记","p":["a/1"])",
        R"("k":"later-kind","x":1)",
    };
    for (const QByteArray& fields : good) {
        sync::JournalEvent e;
        QString why;
        EXPECT_TRUE(sync::parseEvent(event(fields), &e, &why)) << fields.constData() << " " << why.toStdString();
    }
    const char* bad[] = {
        R"("k":"study","sec":-5,"sd":"2026-03-07")",
        R"("k":"study","sec":1e18)",
        R"("k":"study","sec":"300")",
        R"("k":"study","sec":1.5)",
        R"("k":"study","sec":300,"sd":"2026-02-30")",
        R"("k":"paper","paper":"tab_exam1","subj":1,"score":1e308,"el":"1:10:00")",
        R"("k":"paper","paper":"tab_exam1","subj":1,"score":-1,"el":"1:10:00")",
        R"("k":"paper","paper":"","subj":1,"score":80,"el":"1:10:00")",
        R"("k":"answer","q":"030101000001","a":"B")",
        R"("k":"answer","a":"B","x":false)",
        R"("k":"answer","q":"030101000001","a":"B","x":"no")",
        R"("k":"plan","pm":0,"pa":-1,"pt":60,"ed":"")",
        R"("k":"plan","pm":0,"pa":50,"pt":60,"ed":"","rc":0)",
        R"("k":"note","q":"030101000001","n":"笔记","p":"a/1")",
        R"("k":"discard","q":"030101000001")",
        R"("k":"")",
    };
    for (const char* fields : bad) {
        sync::JournalEvent e;
        QString why;
        EXPECT_FALSE(sync::parseEvent(event(fields), &e, &why)) << fields;
        EXPECT_FALSE(why.isEmpty());
    }
    // The fields every event has.
    for (const QByteArray& json : {
             QByteArray(R"({"s":1,"o":9223372036854775807,"t":5000,"d":"2026-03-07","k":"study","sec":1})"),
             QByteArray(R"({"s":1,"o":-1,"t":5000,"d":"2026-03-07","k":"study","sec":1})"),
             QByteArray(R"({"s":0,"o":1,"t":5000,"d":"2026-03-07","k":"study","sec":1})"),
             QByteArray(R"({"s":1e300,"o":1,"t":5000,"d":"2026-03-07","k":"study","sec":1})"),
             QByteArray(R"({"s":1,"o":1,"t":1e20,"d":"2026-03-07","k":"study","sec":1})"),
             QByteArray(R"({"s":1,"o":1,"t":5000,"k":"study","sec":1})"),
             QByteArray(R"([1,2])"),
         }) {
        sync::JournalEvent e;
        QString why;
        EXPECT_FALSE(sync::parseEvent(json, &e, &why)) << json.constData();
    }
}

TEST(SyncJournalLimits, TheFuzzSeedsAreReadAsTheirNamesSay)
{
    // The fuzz target's corpus: one valid journal, one at the highest order a clock gives, and
    // the damaged ones the reader must refuse.
    const QDir corpus(qEnvironmentVariable("QIMING_TEST_DATA") + QStringLiteral("/../../sync/fuzz/corpus"));
    const QStringList seeds = corpus.entryList(QDir::Files);
    ASSERT_GE(seeds.size(), 10);
    for (const QString& seed : seeds) {
        const sync::JournalFile j = sync::readJournal(corpus.filePath(seed));
        const bool valid = seed == QLatin1String("valid") || seed == QLatin1String("ord-limit");
        EXPECT_EQ(j.status == Status::Ok, valid) << seed.toStdString() << " " << j.detail.toStdString();
    }
}

struct Folder : ::testing::Test {
    SyncDevice b{QStringLiteral("b0000000000000000000000000000000")};
    QString path() const { return b.inbox() + QLatin1Char('/') + sync::journalFileName(kOther); }
    void write(const QVector<QByteArray>& lines)
    {
        QString error;
        ASSERT_TRUE(sync::rewriteJournal(path(), kProduct, kOther, lines, &error)) << error.toStdString();
    }
};

TEST_F(Folder, ABadEventSkipsItsFileAndNeverReachesTheBank)
{
    const QString before = b.snapshot();
    // Two study times of -5 s for one day, a score of 1e308, an order number at the maximum of
    // a 64-bit integer: each after a good answer, so nothing of the file may be applied.
    const QByteArray answer = event(R"("k":"answer","q":"030101000001","a":"B","x":false)");
    for (const QVector<QByteArray>& lines : {
             QVector<QByteArray>{answer, event(R"("k":"study","sec":-5,"sd":"2026-03-07")", 2),
                                 event(R"("k":"study","sec":-5,"sd":"2026-03-07")", 3)},
             QVector<QByteArray>{answer, event(R"("k":"paper","paper":"tab_exam9","subj":1,"score":1e308,"el":"1:00:00")", 2)},
             QVector<QByteArray>{answer, R"({"s":2,"o":9223372036854775807,"t":5000,"d":"2026-03-07","k":"answer","q":"030101000001","a":"A","x":true})"},
         }) {
        write(lines);
        const sync::SyncReport r = b.applyInbox();
        EXPECT_EQ(r.applied, 0);
        ASSERT_TRUE(has(r, Kind::Damaged));
        EXPECT_TRUE(sync::problemText(r.problems[0]).contains(sync::journalFileName(kOther)));
        EXPECT_EQ(b.snapshot(), before);
    }
    EXPECT_EQ(archiveStats(b.db(), 72).papers, 0);
}

TEST_F(Folder, TheProgramGoesOnWhateverTheJournalsHold)
{
    // A day's log text no clock wrote, and journals that once stopped the program at start.
    b.db().exec("insert into tab_rz (A1, A2, A3, D1, A4) values ('2026-03-07', 0, 0, '00:00:0-5', '0')");
    write({event(R"("k":"study","sec":-5,"sd":"2026-03-07")"), event(R"("k":"study","sec":-5,"sd":"2026-03-07")", 2)});
    sync::SyncService service(b.dm(), b.device);
    QStringList told;
    QObject::connect(&service, &sync::SyncService::notice, [&](const QString& text) { told << text; });
    service.setFolder(b.inbox());
    EXPECT_NO_THROW(service.syncNow());
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QStringLiteral("已损坏"))) << told[0].toStdString();
    // A valid study time lands on that day all the same.
    write({event(R"("k":"study","sec":300,"sd":"2026-03-07")")});
    EXPECT_NO_THROW(service.syncNow());
    EXPECT_EQ(b.db().scalar("select D1 from tab_rz where A1='2026-03-07'").toString(), QStringLiteral("00:05:00"));
}

TEST_F(Folder, OnlyRegularFilesWithinTheLimitAreRead)
{
    // A link to an endless device, a link to a real journal, a directory, and a huge file.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path()));
    sync::SyncReport r = b.applyInbox();
    EXPECT_TRUE(has(r, Kind::Refused));
    EXPECT_TRUE(sync::problemText(r.problems[0]).contains(sync::journalFileName(kOther)));
    QFile::remove(path());

    QTemporaryDir elsewhere;
    QString error;
    const QString real = elsewhere.filePath("j");
    ASSERT_TRUE(sync::rewriteJournal(real, kProduct, kOther,
                                     {event(R"("k":"answer","q":"030101000001","a":"B","x":false)")}, &error));
    ASSERT_TRUE(QFile::link(real, path()));
    r = b.applyInbox();
    EXPECT_TRUE(has(r, Kind::Refused));
    EXPECT_EQ(r.applied, 0);
    QFile::remove(path());

    write({event(R"("k":"answer","q":"030101000001","a":"B","x":false)")});
    QFile huge(path());
    ASSERT_TRUE(huge.open(QIODevice::ReadWrite));
    ASSERT_TRUE(huge.resize(sync::kMaxJournalBytes + 1)); // sparse: nothing is written
    huge.close();
    EXPECT_EQ(sync::readJournal(path()).status, Status::Refused);
    r = b.applyInbox();
    EXPECT_TRUE(has(r, Kind::Refused));
    EXPECT_EQ(r.applied, 0);
}

TEST_F(Folder, AJournalUnfinishedForADayIsReportedAsDamagedByName)
{
    write({event(R"("k":"answer","q":"030101000001","a":"B","x":false)")});
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.resize(file.size() - 4);
    file.close();
    EXPECT_TRUE(has(b.applyInbox(), Kind::Incomplete));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-2), QFileDevice::FileModificationTime));
    file.close();
    const sync::SyncReport r = b.applyInbox();
    ASSERT_TRUE(has(r, Kind::Damaged));
    EXPECT_FALSE(has(r, Kind::Incomplete));
    EXPECT_TRUE(sync::problemText(r.problems[0]).contains(sync::journalFileName(kOther)));
}

TEST_F(Folder, PaperScoresOutOfRangeNeverBreakTheAverage)
{
    // A bank whose results table got such a score from an earlier version.
    sync::ensureSyncTables(b.db());
    b.db().exec("insert into sync_paper (device, paper, subject, score) values ('c', 'p1', 1, 1e308), "
                "('c', 'p2', 1, 1e308)");
    const ArchiveStats s = archiveStats(b.db(), 72);
    EXPECT_EQ(s.papers, 2);
    EXPECT_GE(s.average, 0);
}

TEST_F(Folder, TheCandidatesNewestAnswerFollowsTheHighestOrderAJournalMayHold)
{
    // Another computer's answer from a clock at the last moment of the year 9999.
    write({R"({"s":1,"o":253402300799999,"t":253402300799999,"d":"2026-03-07","k":"answer","q":"030101000001","a":"A","x":true})"});
    EXPECT_EQ(b.applyInbox().applied, 1);
    b.answer(QStringLiteral("030101000001"), "B");
    EXPECT_EQ(b.db().scalar("select E2 from tab_answ where A1='030101000001'").toString(), QStringLiteral("B"));
    const qint64 ord = b.db().scalar("select max(ord) from sync_event where device=?", {b.device}).toLongLong();
    EXPECT_GT(ord, 253402300799999);
    EXPECT_LE(ord, sync::kMaxOrd);
}

} // namespace
} // namespace qiming::testing
