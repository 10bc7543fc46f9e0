// Start-up steps on the candidate's bank: the first copy, and the content update offer.

#include "modal_script.h"
#include "test_bank.h"

#include "app/startup.h"
#include "store/bank_backup.h"
#include "store/bank_lock.h"
#include "store/content_version.h"
#include "store/schema.h"
#include "store/user_bank.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qiming;
using qiming::testing::ModalScript;
using qiming::testing::TestBank;

namespace {

// A program folder whose shipped bank is the sample bank with one more question.
QString makeProgramFolder(const QString& folder, const QString& version)
{
    QDir(folder).mkpath("data");
    QFile::remove(folder + "/" + kBankFile);
    Database db;
    db.open(folder + "/" + kBankFile, Database::OpenMode::Create);
    createSchema(db);
    lockBank(db, defaultBankPassword());
    db.execScript(TestBank::sampleSql());
    db.exec("INSERT INTO tab_answ (A1, A2, A2_1, A10, A13, E3, E4, F1) VALUES ('030102000002', 'B', 4, '030102', 11, 0, 0, 0)");
    stampContentVersion(db, version);
    return folder + "/";
}

} // namespace

TEST(Startup, TheFirstStartMakesTheUsersBankFromTheShippedOne)
{
    QTemporaryDir dir;
    const QString program = makeProgramFolder(dir.path() + "/program", "20260301.000000000");
    const QString mine = dir.path() + "/home/qiming/data/QIMING000001.mdb";
    EXPECT_TRUE(prepareUserBank(program, mine).isEmpty());
    TDM1 dm(program, defaultBankPassword());
    dm.setDatabasePath(mine);
    dm.DataModuleCreate();
    ASSERT_TRUE(dm.connected) << dm.connectError.toStdString();
    EXPECT_EQ(dm.ADOCn1.scalar("select count(*) from tab_answ").toInt(), 4);

    EXPECT_FALSE(prepareUserBank(dir.path() + "/nowhere/", dir.path() + "/other.mdb").isEmpty());
}

TEST(Startup, WhatAnInterruptedBackupLeftIsRemovedAtStart)
{
    QTemporaryDir dir;
    const QString program = makeProgramFolder(dir.path() + "/program", "20260301.000000000");
    const QString mine = dir.path() + "/home/qiming/data/QIMING000001.mdb";
    ASSERT_TRUE(prepareUserBank(program, mine).isEmpty());
    const QString backups = backupFolderFor(mine);
    ASSERT_TRUE(QDir().mkpath(backups));
    const QStringList files = {"QIMING000001-20260301-101010.mdb.part", "QIMING000001-20260301-101010.mdb",
                               "notes.txt"};
    for (const QString& name : files) {
        QFile f(backups + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    EXPECT_TRUE(prepareUserBank(program, mine).isEmpty());
    EXPECT_EQ(QDir(backups).entryList(QDir::Files, QDir::Name),
              (QStringList{"QIMING000001-20260301-101010.mdb", "notes.txt"}));
}

TEST(Startup, ADeclinedContentUpdateIsNotOfferedAgainUntilANewerOne)
{
    TestBank bank(TestBank::sampleSql());
    stampContentVersion(bank.db(), "20260101.000000000");
    QTemporaryDir dir;
    QSettings settings(dir.path() + "/settings.ini", QSettings::IniFormat);
    const QString program = makeProgramFolder(dir.path() + "/program", "20260301.000000000");
    const QString shipped = program + kBankFile;
    {
        ModalScript prompts;
        prompts.promptAnswer = 2; // 取消
        EXPECT_EQ(offerContentUpdate(bank.dm(), shipped, settings), ContentUpdateOutcome::Declined);
        EXPECT_EQ(prompts.prompts.size(), 1);
    }
    {
        ModalScript prompts;
        prompts.promptAnswer = 1;
        EXPECT_EQ(offerContentUpdate(bank.dm(), shipped, settings), ContentUpdateOutcome::NotOffered);
        EXPECT_TRUE(prompts.prompts.isEmpty());
    }
    EXPECT_EQ(bank.db().scalar("select count(*) from tab_answ").toInt(), 3);
    EXPECT_TRUE(listBackups(bank.bankPath()).isEmpty());

    makeProgramFolder(dir.path() + "/program", "20260401.000000000");
    ModalScript prompts;
    prompts.promptAnswer = 1;
    EXPECT_EQ(offerContentUpdate(bank.dm(), shipped, settings), ContentUpdateOutcome::Updated);
    EXPECT_EQ(bank.db().scalar("select count(*) from tab_answ").toInt(), 4);
    EXPECT_EQ(listBackups(bank.bankPath()).size(), 1);
    EXPECT_FALSE(settings.contains("content/declined"));
}

TEST(Startup, AFailedContentUpdateSaysSoAndLeavesTheBank)
{
    TestBank bank(TestBank::sampleSql());
    bank.db().exec("update tab_answ set E2='B', E3=1 where A1='030101000001'");
    QTemporaryDir dir;
    QSettings settings(dir.path() + "/settings.ini", QSettings::IniFormat);
    const QString shipped = makeProgramFolder(dir.path() + "/program", "20260301.000000000") + kBankFile;
    {
        Database s;
        s.open(shipped);
        s.exec("DROP TABLE tab_title");
    }
    ModalScript prompts;
    prompts.promptAnswer = 1;
    EXPECT_EQ(offerContentUpdate(bank.dm(), shipped, settings), ContentUpdateOutcome::Failed);
    const QStringList texts = prompts.promptTexts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[1].startsWith("题库更新失败，您的题库保持原样。")) << texts[1].toStdString();
    EXPECT_EQ(bank.db().scalar("select count(*) from tab_answ").toInt(), 3);
    EXPECT_EQ(bank.db().scalar("select E2 from tab_answ where A1='030101000001'").toString(), "B");
    EXPECT_TRUE(contentVersion(bank.db()).isEmpty());
}
