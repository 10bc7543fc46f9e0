#include "test_bank.h"

#include "store/bank_lock.h"
#include "store/schema.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qiming;
using qiming::testing::TestBank;

namespace {
QByteArray fileHash(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}
} // namespace

TEST(Connection, AppPathHasExactlyOneTrailingSlash)
{
    EXPECT_EQ(makeAppPath("/opt/qiming"), "/opt/qiming/");
    EXPECT_EQ(makeAppPath("/opt/qiming/"), "/opt/qiming/");
    TDM1 dm("/opt/qiming", defaultBankPassword());
    EXPECT_EQ(dm.databasePath(), "/opt/qiming/data/QIMING000001.mdb");
}

TEST(Connection, ConnectsToABankMadeForItsPassword)
{
    TestBank bank;
    EXPECT_TRUE(bank.dm().connected);
}

TEST(Connection, MissingFileFailsWithoutCreatingOne)
{
    QTemporaryDir dir;
    TDM1 dm(dir.path(), defaultBankPassword());
    dm.DataModuleCreate();
    EXPECT_FALSE(dm.connected);
    EXPECT_FALSE(QFile::exists(dm.databasePath()));
    EXPECT_FALSE(QDir(dir.path() + "/data").exists());
}

TEST(Connection, RefusesFilesThatAreNotThisBankAndLeavesThemUnchanged)
{
    struct Case {
        const char* what;
        std::function<void(const QString& path)> make;
    };
    const Case cases[] = {
        {"not a database",
         [](const QString& path) {
             QFile f(path);
             f.open(QIODevice::WriteOnly);
             // The inner NUL is part of the header; the literal's own closing one is not.
             static const char header[] = "Standard Jet DB\0 this is not sqlite at all";
             f.write(header, sizeof header - 1);
         }},
        {"another password",
         [](const QString& path) {
             Database db;
             db.open(path, Database::OpenMode::Create);
             createSchema(db);
             lockBank(db, "another-password");
         }},
        {"no password hash (an upgrade file)",
         [](const QString& path) {
             Database db;
             db.open(path, Database::OpenMode::Create);
             db.execScript("CREATE TABLE tab_sj (sjbs TEXT, cpbs TEXT);");
         }},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath("data");
        TDM1 dm(dir.path(), defaultBankPassword());
        c.make(dm.databasePath());
        const QByteArray before = fileHash(dm.databasePath());
        dm.DataModuleCreate();
        EXPECT_FALSE(dm.connected) << c.what;
        EXPECT_EQ(fileHash(dm.databasePath()), before) << c.what;
    }
}

// The start works out the password's hash ahead; the bank's own salt and hash still decide.
TEST(Connection, AHashWorkedOutAheadCountsOnlyForTheSameSaltAndPassword)
{
    struct Case {
        const char* what;
        QString aheadFor;   // the password hashed ahead
        QString relockWith; // when set, the bank is locked anew (a new salt) after that
        QString given;      // the password the connection is made with
        bool accepted;
    };
    const QString right = defaultBankPassword();
    const Case cases[] = {
        {"the right password", right, {}, right, true},
        {"another password given than hashed ahead", right, {}, "guess", false},
        {"a wrong password hashed ahead", "guess", {}, "guess", false},
        {"the bank locked anew with another password", right, "between", right, false},
        {"the bank locked anew with the same password", right, right, right, true},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath("bank.mdb");
        Database db;
        db.open(path, Database::OpenMode::Create);
        createSchema(db);
        lockBank(db, right);
        prehashBankPassword(path, c.aheadFor);
        if (!c.relockWith.isEmpty())
            lockBank(db, c.relockWith);
        EXPECT_EQ(bankAccepts(db, c.given), c.accepted) << c.what;
    }
    // Nothing to read ahead: the check works it out itself.
    prehashBankPassword(QStringLiteral("/no/such/bank.mdb"), right);
    TestBank bank;
    EXPECT_TRUE(bank.dm().connected);
}
