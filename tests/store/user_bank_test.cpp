// The candidate's own bank: found, made from the shipped one, refused when it cannot save.

#include "test_bank.h"

#include "store/bank_lock.h"
#include "store/database.h"
#include "store/schema.h"
#include "store/user_bank.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qiming;
using qiming::testing::TestBank;

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A bank as the builder ships it: schema and lock, no rows.
void makeBank(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    Database db;
    db.open(path, Database::OpenMode::Create);
    createSchema(db);
    lockBank(db, defaultBankPassword());
}

constexpr auto kReadOnlyFile = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
constexpr auto kReadOnlyDir = kReadOnlyFile | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
constexpr auto kWritableDir = kReadOnlyDir | QFile::WriteOwner;

} // namespace

TEST(UserBank, TestsNeverSeeTheRealDataFolder)
{
    const QString home = QDir::homePath();
    EXPECT_TRUE(home.startsWith(QDir::tempPath() + "/qiming-test-home-")) << home.toStdString();
    EXPECT_TRUE(defaultUserBankPath().startsWith(home)) << defaultUserBankPath().toStdString();
    EXPECT_TRUE(defaultUserBankPath().endsWith("/qiming/data/QIMING000001.mdb"));
}

TEST(UserBank, ProgramFolderIsBesideTheExecutableElseUnderShare)
{
    QTemporaryDir root;
    const QString build = root.path() + "/build/program";
    writeFile(build + "/pic/menu.json", "{}");
    EXPECT_EQ(findProgramFolder(build), build + "/");

    const QString prefix = root.path() + "/usr";
    QDir().mkpath(prefix + "/bin");
    writeFile(prefix + "/share/qiming/pic/menu.json", "{}");
    EXPECT_EQ(findProgramFolder(prefix + "/bin/"), prefix + "/share/qiming/");

    // Neither: the executable's folder, where the start-up check reports what is missing.
    QDir().mkpath(root.path() + "/bare");
    EXPECT_EQ(findProgramFolder(root.path() + "/bare"), root.path() + "/bare/");
}

TEST(UserBank, FirstStartCopiesTheReadOnlyShippedBankIntoAWritableOwnCopy)
{
    QTemporaryDir root;
    const QString shipped = root.path() + "/share/data/QIMING000001.mdb";
    makeBank(shipped);
    ASSERT_TRUE(QFile::setPermissions(shipped, kReadOnlyFile));
    const QString mine = root.path() + "/home/.local/share/qiming/data/QIMING000001.mdb";

    const BankCopy first = ensureUserBank(shipped, mine);
    EXPECT_TRUE(first.copied);
    EXPECT_TRUE(first.error.isEmpty());
    EXPECT_EQ(readFile(mine), readFile(shipped));
    EXPECT_TRUE(QFile::permissions(mine) & QFile::WriteOwner);
    EXPECT_FALSE(QFile::exists(mine + ".part"));

    // A later start keeps the candidate's bank, whatever the shipped one holds now.
    writeFile(mine, "my progress");
    QFile::setPermissions(shipped, kReadOnlyFile | QFile::WriteOwner);
    writeFile(shipped, "newer shipped bank");
    const BankCopy again = ensureUserBank(shipped, mine);
    EXPECT_FALSE(again.copied);
    EXPECT_TRUE(again.error.isEmpty());
    EXPECT_EQ(readFile(mine), "my progress");
    EXPECT_EQ(readFile(shipped), "newer shipped bank");
}

TEST(UserBank, AFailedCopyLeavesNoBankAndSaysWhy)
{
    QTemporaryDir root;
    const QString mine = root.path() + "/data/QIMING000001.mdb";
    const BankCopy missing = ensureUserBank(root.path() + "/nowhere.mdb", mine);
    EXPECT_FALSE(missing.copied);
    EXPECT_TRUE(missing.error.contains("nowhere.mdb"));
    EXPECT_FALSE(QFile::exists(mine));

    const QString shipped = root.path() + "/shipped.mdb";
    makeBank(shipped);
    QDir().mkpath(root.path() + "/locked");
    ASSERT_TRUE(QFile::setPermissions(root.path() + "/locked", kReadOnlyDir));
    const QString blocked = root.path() + "/locked/QIMING000001.mdb";
    // Root may write anyway; the point is that no half file is left either way.
    const BankCopy denied = ensureUserBank(shipped, blocked);
    if (!denied.copied) {
        EXPECT_FALSE(denied.error.isEmpty());
        EXPECT_FALSE(QFile::exists(blocked));
    }
    EXPECT_FALSE(QFile::exists(blocked + ".part"));
    QFile::setPermissions(root.path() + "/locked", kWritableDir);
}

TEST(UserBank, AShippedFileThatIsNoSoundBankIsNotCopied)
{
    QTemporaryDir root;
    const QString sound = root.path() + "/sound.mdb";
    makeBank(sound);
    QByteArray truncated = readFile(sound);
    truncated.truncate(truncated.size() / 2);
    QByteArray garbled = readFile(sound);
    garbled.replace(garbled.size() - 2048, 1024, QByteArray(1024, '\xff'));
    Database other;
    other.open(root.path() + "/other.mdb", Database::OpenMode::Create);
    other.exec("create table t (a)");
    other.close();
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"text", "shipped bank"},
        {"empty", ""},
        {"half a bank", truncated},
        {"garbled pages", garbled},
        {"another database", readFile(root.path() + "/other.mdb")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString shipped = root.path() + "/shipped.mdb";
        writeFile(shipped, c.bytes);
        const QString mine = root.path() + "/home/data/QIMING000001.mdb";
        const BankCopy copy = ensureUserBank(shipped, mine);
        EXPECT_FALSE(copy.copied);
        EXPECT_TRUE(copy.error.startsWith("软件自带的题库已损坏")) << copy.error.toStdString();
        EXPECT_FALSE(QFile::exists(mine));
        EXPECT_FALSE(QFile::exists(mine + ".part"));
    }
    EXPECT_TRUE(ensureUserBank(sound, root.path() + "/home/data/QIMING000001.mdb").copied);
}

TEST(UserBank, AReadOnlyBankOrFolderIsRefusedAtConnection)
{
    struct Case {
        const char* what;
        bool fileReadOnly;
        bool folderReadOnly;
        const char* reason;
    };
    const Case cases[] = {
        {"writable", false, false, nullptr},
        {"read-only file", true, false, "题库文件只读"},
        {"read-only folder", false, true, "题库所在的文件夹只读"},
    };
    for (const auto& c : cases) {
        TestBank bank;
        const QString folder = bank.folder() + "/data";
        bank.dm().ADOCn1.close();
        if (c.fileReadOnly) {
            ASSERT_TRUE(QFile::setPermissions(bank.bankPath(), kReadOnlyFile));
        }
        if (c.folderReadOnly) {
            ASSERT_TRUE(QFile::setPermissions(folder, kReadOnlyDir));
        }
        const QByteArray before = readFile(bank.bankPath());

        TDM1 dm(bank.folder(), defaultBankPassword());
        dm.DataModuleCreate();
        EXPECT_EQ(dm.connected, c.reason == nullptr) << c.what;
        if (c.reason) {
            EXPECT_TRUE(dm.connectError.contains(QString::fromUtf8(c.reason))) << c.what;
            EXPECT_FALSE(dm.ADOCn1.isOpen()) << c.what;
        }
        EXPECT_EQ(readFile(bank.bankPath()), before) << c.what;
        QFile::setPermissions(folder, kWritableDir);
        QFile::setPermissions(bank.bankPath(), kReadOnlyFile | QFile::WriteOwner);
    }
}

TEST(UserBank, TheDataModuleOpensTheBankItIsGivenAndKeepsAppPathForResources)
{
    TestBank bank;
    QTemporaryDir program;
    TDM1 dm(program.path(), defaultBankPassword());
    dm.setDatabasePath(bank.bankPath());
    dm.DataModuleCreate();
    EXPECT_TRUE(dm.connected) << dm.connectError.toStdString();
    EXPECT_EQ(dm.AppPath, program.path() + "/");
}

// The candidate's copy keeps a write-ahead log; the shipped bank it was made from stays a plain
// rollback-mode file, and a connection that cannot write keeps the journal it found.
TEST(UserBank, OnlyTheCandidatesCopyKeepsAWriteAheadLog)
{
    TestBank shippedBank(TestBank::sampleSql());
    const QString shipped = shippedBank.bankPath();
    QTemporaryDir home;
    const QString mine = home.path() + "/data/QIMING000001.mdb";
    ASSERT_TRUE(ensureUserBank(shipped, mine).copied);
    {
        Database db;
        db.open(mine);
        EXPECT_TRUE(useWriteAheadLog(db));
        db.exec("update tab_answ set E2='A'");
        EXPECT_EQ(db.scalar("pragma journal_mode").toString(), "wal");
        EXPECT_EQ(db.scalar("pragma synchronous").toInt(), 2); // FULL: a commit is on disk
    }
    EXPECT_EQ(readFile(shipped).mid(18, 2), QByteArray("\x01\x01", 2));
    EXPECT_EQ(readFile(mine).mid(18, 2), QByteArray("\x02\x02", 2));
    EXPECT_FALSE(QFile::exists(shipped + "-wal"));

    Database readOnly;
    readOnly.open(shipped, Database::OpenMode::ReadOnly);
    EXPECT_FALSE(useWriteAheadLog(readOnly));
    EXPECT_EQ(readFile(shipped).mid(18, 2), QByteArray("\x01\x01", 2));
}
