// The upgrade window backs the bank up before a merge, names the backup, and restores one
// after a confirmation.

#include "modal_script.h"
#include "test_bank.h"

#include "maintenance/upgrade_window.h"
#include "platform/desktop.h"
#include "store/bank_backup.h"
#include "store/schema.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace qiming;
using qiming::testing::ModalScript;
using qiming::testing::TestBank;

namespace {

QString makePackage(const QString& path, const QString& product)
{
    Database db;
    db.open(path, Database::OpenMode::Create);
    createSchema(db);
    db.exec("INSERT INTO tab_sj (sjbs, cpbs) VALUES ('PKG-9', ?)", {product});
    db.exec("INSERT INTO tab_answ (A1, A2, A2_1, A10, A13, F1) VALUES ('030103000001', 'C', 4, '030103', 11, 0)");
    return path;
}

int questions(TestBank& bank)
{
    return bank.db().scalar("select count(*) from tab_answ").toInt();
}

} // namespace

TEST(UpgradeBackup, AMergeIsBackedUpFirstAndTheWindowNamesTheBackup)
{
    TestBank bank(TestBank::sampleSql());
    Tfrmstxz w;
    w.show();
    {
        // A package of another product is refused: no backup is left to push older ones out.
        ModalScript prompts; // "确定"
        w.Edit1->setText(makePackage(bank.folder() + "/other.mdb", "QIMING000002"));
        w.epFocusButton1Click();
        EXPECT_EQ(prompts.promptTexts(), QStringList{"升级文件不属于本软件！"});
    }
    EXPECT_TRUE(listBackups(bank.bankPath()).isEmpty());
    EXPECT_TRUE(w.backupLabel->text().isEmpty());

    {
        ModalScript prompts; // "确定"
        w.Edit1->setText(makePackage(bank.folder() + "/up.mdb", "QIMING000001"));
        w.epFocusButton1Click();
        EXPECT_EQ(prompts.promptTexts(), QStringList{"升级成功！"});
    }
    const QStringList backups = listBackups(bank.bankPath());
    ASSERT_EQ(backups.size(), 1);
    EXPECT_TRUE(w.backupLabel->text().contains(QFileInfo(backups[0]).fileName())) << w.backupLabel->text().toStdString();
    EXPECT_EQ(questions(bank), 4);
    Database before;
    before.open(backups[0], Database::OpenMode::ReadOnly);
    EXPECT_EQ(before.scalar("select count(*) from tab_answ").toInt(), 3);
    w.close();
}

TEST(UpgradeBackup, ARestoreAsksFirstAndBacksUpWhatItReplaces)
{
    TestBank bank(TestBank::sampleSql());
    const QString old = backupBank(bank.db(), bank.bankPath(), QDateTime(QDate(2026, 3, 1), QTime(8, 0)));
    bank.db().exec("update tab_answ set E2='A', E3=1");
    Tfrmstxz w;
    w.show();
    {
        ModalScript prompts;
        prompts.promptAnswer = 2; // 取消
        prompts.onFile = [&](const QString&, const QString&) { return old; };
        w.restoreButtonClick();
        ASSERT_EQ(prompts.promptTexts().size(), 1);
        EXPECT_TRUE(prompts.promptTexts()[0].contains(QFileInfo(old).fileName()));
    }
    EXPECT_EQ(bank.db().scalar("select count(*) from tab_answ where E2='A'").toInt(), 3);
    EXPECT_EQ(listBackups(bank.bankPath()).size(), 1);
    {
        ModalScript prompts;
        prompts.promptAnswer = 1; // 确定, then the notice
        prompts.onFile = [&](const QString&, const QString&) { return old; };
        w.restoreButtonClick();
        ASSERT_EQ(prompts.promptTexts().size(), 2);
        EXPECT_TRUE(prompts.promptTexts()[1].contains("已恢复备份"));
    }
    EXPECT_EQ(bank.db().scalar("select count(*) from tab_answ where E2='A'").toInt(), 0);
    // What the restore replaced is itself a backup now, and the window names it.
    const QStringList backups = listBackups(bank.bankPath());
    ASSERT_EQ(backups.size(), 2);
    EXPECT_TRUE(w.backupLabel->text().contains(QFileInfo(backups[0]).fileName()));
    w.close();
}

TEST(UpgradeBackup, TheWindowShowsWhereTheBankIsAndOpensItsFolder)
{
    TestBank bank(TestBank::sampleSql());
    Tfrmstxz w;
    w.show();
    EXPECT_EQ(w.bankLabel->toolTip(), QDir::toNativeSeparators(bank.bankPath()));
    EXPECT_TRUE(w.bankLabel->text().startsWith("你的题库："));
    QStringList opened;
    bool answers = true;
    const PathHandler previous = setDesktopOpener([&](const QString& path) {
        opened << path;
        return answers;
    });
    w.openFolderButton->click();
    EXPECT_EQ(opened, QStringList{QFileInfo(bank.bankPath()).absolutePath()});
    answers = false;
    {
        ModalScript prompts;
        w.openFolderButton->click();
        ASSERT_EQ(prompts.prompts.size(), 1);
        EXPECT_TRUE(prompts.prompts[0].startsWith("错误|无法打开文件夹"));
    }
    setDesktopOpener(previous);
}
