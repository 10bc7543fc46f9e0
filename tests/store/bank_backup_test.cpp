// Backups beside the bank: consistent copies while it is open, named by time, ten kept; restore.

#include "test_bank.h"

#include "store/bank_backup.h"
#include "store/user_bank.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace qiming;
using qiming::testing::TestBank;

namespace {
int answered(Database& db)
{
    return db.scalar("select count(*) from tab_answ where E2 is not null").toInt();
}
} // namespace

TEST(BankBackup, CopiesTheOpenBankBesideItNamedByTimeAndKeepsTheLastTen)
{
    TestBank bank(TestBank::sampleSql());
    bank.db().exec("update tab_answ set E2='B', E3=1 where A1='030101000001'");
    const QDateTime first(QDate(2026, 3, 7), QTime(9, 5, 1));

    const QString path = backupBank(bank.db(), bank.bankPath(), first);
    EXPECT_EQ(path, bank.folder() + "/data/backups/QIMING000001-20260307-090501.mdb");
    Database copy;
    copy.open(path, Database::OpenMode::ReadOnly);
    EXPECT_EQ(answered(copy), 1);
    EXPECT_EQ(copy.scalar("pragma integrity_check").toString(), "ok");
    copy.close();

    // Two in the same second stay apart.
    const QString same = backupBank(bank.db(), bank.bankPath(), first);
    EXPECT_EQ(QFileInfo(same).fileName(), "QIMING000001-20260307-090501-2.mdb");

    for (int i = 1; i <= 11; ++i)
        backupBank(bank.db(), bank.bankPath(), first.addDays(i));
    const QStringList kept = listBackups(bank.bankPath());
    ASSERT_EQ(kept.size(), kKeptBackups);
    EXPECT_EQ(QFileInfo(kept.first()).fileName(), "QIMING000001-20260318-090501.mdb");
    EXPECT_EQ(QFileInfo(kept.last()).fileName(), "QIMING000001-20260309-090501.mdb");
    EXPECT_TRUE(QDir(backupFolderFor(bank.bankPath())).entryList({"*.part"}, QDir::Files).isEmpty());
}

TEST(BankBackup, RestorePutsTheBackupBackOnTheOpenConnection)
{
    TestBank bank(TestBank::sampleSql());
    const QString before = backupBank(bank.db(), bank.bankPath());
    bank.db().exec("update tab_answ set E2='A', E3=1");
    ASSERT_EQ(answered(bank.db()), 3);

    restoreBank(bank.db(), before);
    EXPECT_EQ(answered(bank.db()), 0);
    EXPECT_EQ(bank.db().scalar("select count(*) from tab_answ").toInt(), 3);
}

TEST(BankBackup, RestoreRefusesAFileThatIsNotABankAndLeavesTheBankAsItWas)
{
    TestBank bank(TestBank::sampleSql());
    bank.db().exec("update tab_answ set E2='A', E3=1");
    const QString other = bank.folder() + "/other.mdb";
    {
        Database db;
        db.open(other, Database::OpenMode::Create);
        db.execScript("CREATE TABLE tab_sj (sjbs TEXT, cpbs TEXT);");
    }
    QFile junk(bank.folder() + "/junk.mdb");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a database, only some text that is long enough to look like a header");
    junk.close();
    for (const QString& path : {other, junk.fileName(), bank.folder() + "/missing.mdb"}) {
        EXPECT_THROW(restoreBank(bank.db(), path), DbError) << path.toStdString();
        EXPECT_EQ(answered(bank.db()), 3) << path.toStdString();
    }
}

namespace {
// The journal mode a file opens in: bytes 18 and 19 of its header are 2 for a write-ahead log.
bool writeAheadLogFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = f.read(20);
    return header.size() == 20 && header[18] == 2 && header[19] == 2;
}
} // namespace

// The candidate's bank keeps a write-ahead log; its backups are plain single files all the same,
// holding what was committed but not yet written back from the log, and restore works on it.
TEST(BankBackup, ABankWithAWriteAheadLogBacksUpToAPlainFileAndRestores)
{
    TestBank bank(TestBank::sampleSql());
    ASSERT_TRUE(useWriteAheadLog(bank.db()));
    EXPECT_TRUE(writeAheadLogFile(bank.bankPath()));
    bank.db().exec("update tab_answ set E2='B', E3=1 where A1='030101000001'");
    ASSERT_TRUE(QFileInfo(bank.bankPath() + "-wal").size() > 0); // the answer is in the log only

    const QString path = backupBank(bank.db(), bank.bankPath());
    EXPECT_FALSE(writeAheadLogFile(path));
    {
        Database copy;
        copy.open(path, Database::OpenMode::ReadOnly);
        EXPECT_EQ(answered(copy), 1);
        EXPECT_EQ(copy.scalar("pragma journal_mode").toString(), "delete");
    }
    EXPECT_FALSE(QFileInfo::exists(path + "-wal"));

    bank.db().exec("update tab_answ set E2='A', E3=1");
    restoreBank(bank.db(), path);
    EXPECT_EQ(answered(bank.db()), 1);
    EXPECT_EQ(bank.db().scalar("pragma journal_mode").toString(), "wal");
    EXPECT_EQ(bank.db().scalar("pragma integrity_check").toString(), "ok");
}
