#include "modal_script.h"
#include "test_bank.h"

#include "maintenance/upgrade.h"
#include "maintenance/upgrade_window.h"
#include "store/bank_lock.h"
#include "store/schema.h"
#include "store/user_bank.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace qiming;
using qiming::testing::ModalScript;
using qiming::testing::TestBank;

namespace {

// An upgrade file: the bank's tables without a password, one package row and new content.
QString makePackage(const QString& folder, const QString& name, const QString& package, const QString& product,
                    const QString& extraSql = QString())
{
    const QString path = folder + "/" + name;
    Database db;
    db.open(path, Database::OpenMode::Create);
    createSchema(db);
    db.execScript(QString(R"SQL(
INSERT INTO tab_sj (sjbs, cpbs) VALUES ('%1', '%2');
INSERT INTO tab_kmmc (C1, C2, C3, bh) VALUES ('030103', '第三节 新增', 1, 6);
INSERT INTO tab_answ (A1, A2, A2_1, A10, A13, F1) VALUES ('030103000001', 'C', 4, '030103', 11, 0);
INSERT INTO tab_exer (A1, A15) VALUES ('030103000001', '新题');
INSERT INTO tab_fgmc (id, n, bh, q) VALUES ('010003', '合同编', 4, 0);
INSERT INTO tab_rule (ftid, id, sn, n, q) VALUES ('010003000001', '010003', '第四百六十三条', '本编调整因合同产生的民事关系。', 0);
)SQL")
                      .arg(package, product) +
                  extraSql);
    return path;
}

int count(TestBank& bank, const char* sql)
{
    return bank.db().scalar(sql).toInt();
}

} // namespace

TEST(Upgrade, MergesOncePerPackageAndOnlyForThisProduct)
{
    TestBank bank(TestBank::sampleSql());
    const QString good = makePackage(bank.folder(), "up1.mdb", "PKG-2026-01", "QIMING000001");
    EXPECT_EQ(MergeUpgradeFile(bank.dm(), good), UpgradeResult::Merged);
    EXPECT_EQ(count(bank, "select count(*) from tab_answ"), 4);
    EXPECT_EQ(count(bank, "select count(*) from tab_rule where ftid='010003000001'"), 1);
    EXPECT_EQ(count(bank, "select count(*) from tab_sj where sjbs='PKG-2026-01' and cpbs='QIMING000001'"), 1);

    // The same package again changes nothing.
    EXPECT_EQ(MergeUpgradeFile(bank.dm(), good), UpgradeResult::AlreadyApplied);
    EXPECT_EQ(count(bank, "select count(*) from tab_answ"), 4);

    const QString other = makePackage(bank.folder(), "up2.mdb", "PKG-X", "OTHER-PRODUCT");
    EXPECT_EQ(MergeUpgradeFile(bank.dm(), other), UpgradeResult::OtherProduct);

    // An empty package record reads empty ids, which belong to no product.
    const QString empty = makePackage(bank.folder(), "up3.mdb", "", "", "DELETE FROM tab_sj;");
    EXPECT_EQ(MergeUpgradeFile(bank.dm(), empty), UpgradeResult::OtherProduct);
    EXPECT_EQ(count(bank, "select count(*) from tab_sj"), 2);
}

// The candidate's bank keeps a write-ahead log; the package it merges stays a plain file in
// rollback mode (it may sit on read-only media), and the merge is in the bank after a reopen.
// A package made from someone's bank brings its questions, not that candidate's answers, notes,
// voids or counters; chapters, law entries and articles the bank has by code stay single.
TEST(Upgrade, APackageBringsQuestionsNotItsCandidatesProgress)
{
    TestBank bank(TestBank::sampleSql());
    const QString path = makePackage(bank.folder(), "p.mdb", "PKG-P", "QIMING000001", R"SQL(
UPDATE tab_answ SET E1='2026-01-01', E2='A', E2_1='A', E3=5, E4=-4, A14='别人的笔记', F1=1, csbs='Y', ecount=2,
  K3='010001000001', K4='010003000001' WHERE A1='030103000001';
UPDATE tab_kmmc SET C4=1, D1=5, D2=4, C6='20.00' WHERE C1='030103';
INSERT INTO tab_kmmc (C1, C2, C3, C4, D1, D2, C6, bh) VALUES
 ('0', '科目甲', 9, 7, 20, 5, '75.00', 1), ('0301', '第一章 另一个名字', 9, 7, 20, 5, '75.00', 3);
INSERT INTO tab_fgmc (id, n, bh, q, q1, q2, q4) VALUES ('010001', '总则编（另）', 2, 9, 9, 9, 9);
UPDATE tab_fgmc SET q=1, q1=1, q2=5, q4=4 WHERE id='010003';
INSERT INTO tab_rule (ftid, id, sn, n, q, q1, q2, q4) VALUES ('010001000001', '010001', '第一条', '另一个文本', 9, 9, 9, 9);
UPDATE tab_rule SET q=1, q1=1, q2=5, q4=4 WHERE ftid='010003000001';
)SQL");
    ASSERT_EQ(MergeUpgradeFile(bank.dm(), path), UpgradeResult::Merged);
    Database& db = bank.db();
    const auto text = [&](const char* sql) { return db.scalar(sql).toString(); };

    EXPECT_EQ(text("select ifnull(E1,'-')||ifnull(E2,'-')||ifnull(E2_1,'-')||E3||E4||ifnull(A14,'-')||F1||"
                   "ifnull(csbs,'-')||ecount from tab_answ where A1='030103000001'"),
              "---00-0-0");
    EXPECT_EQ(text("select A2||K3||K4 from tab_answ where A1='030103000001'"), "C010001000001010003000001");
    EXPECT_EQ(count(bank, "select count(*) from tab_kmmc where C1 in ('0', '0301')"), 2);
    EXPECT_EQ(count(bank, "select count(*) from tab_fgmc where id='010001'"), 1);
    EXPECT_EQ(text("select C2 from tab_kmmc where C1='0301'"), "第一章 基本原则");
    EXPECT_EQ(text("select n from tab_rule where ftid='010001000001'"), "为了保护民事主体的合法权益……");
    // Counters: the new question is counted once where it belongs, and nothing is answered.
    EXPECT_EQ(text("select C3||'/'||C4||'/'||D1||'/'||D2||'/'||C6 from tab_kmmc where C1='030103'"), "1/0/0/0/0");
    EXPECT_EQ(text("select C3||'/'||C4||'/'||D1||'/'||D2 from tab_kmmc where C1='0301'"), "4/0/0/0");
    EXPECT_EQ(text("select C3||'/'||C4||'/'||D1||'/'||D2 from tab_kmmc where C1='0'"), "5/0/0/0");
    EXPECT_EQ(text("select q||'/'||q1||'/'||q2||'/'||q4 from tab_rule where ftid='010001000001'"), "3/0/0/0");
    EXPECT_EQ(text("select q||'/'||q1||'/'||q2||'/'||q4 from tab_rule where ftid='010003000001'"), "1/0/0/0");
    EXPECT_EQ(text("select q||'/'||q1||'/'||q2||'/'||q4 from tab_fgmc where id='010001'"), "4/0/0/0");
    EXPECT_EQ(text("select q||'/'||q1||'/'||q2||'/'||q4 from tab_fgmc where id='010003'"), "1/0/0/0");
    EXPECT_EQ(text("select q||'/'||q1||'/'||q2||'/'||q4 from tab_fgmc where id='01'"), "4/0/0/0");
}

TEST(Upgrade, AWriteAheadLogBankMergesAndLeavesThePackageInRollbackMode)
{
    TestBank bank(TestBank::sampleSql());
    ASSERT_TRUE(useWriteAheadLog(bank.db()));
    const QString package = makePackage(bank.folder(), "up1.mdb", "PKG-2026-01", "QIMING000001");
    EXPECT_EQ(MergeUpgradeFile(bank.dm(), package), UpgradeResult::Merged);
    EXPECT_FALSE(QFile::exists(package + "-wal"));
    Database reopened;
    reopened.open(package, Database::OpenMode::ReadOnly);
    EXPECT_EQ(reopened.scalar("pragma journal_mode").toString(), "delete");
    Database bankAgain;
    bankAgain.open(bank.bankPath(), Database::OpenMode::ReadOnly);
    EXPECT_EQ(bankAgain.scalar("pragma journal_mode").toString(), "wal");
    EXPECT_EQ(bankAgain.scalar("select count(*) from tab_answ where A1='030103000001'").toInt(), 1);
}

TEST(Upgrade, AFailingStatementUndoesTheWholePackage)
{
    TestBank bank(TestBank::sampleSql());
    // A package missing one table, and one whose question already exists.
    const QString missing = makePackage(bank.folder(), "m.mdb", "PKG-M", "QIMING000001", "DROP TABLE tab_rule;");
    const QString duplicate = makePackage(bank.folder(), "d.mdb", "PKG-D", "QIMING000001",
                                          "INSERT INTO tab_answ (A1) VALUES ('030101000001');");
    for (const QString& path : {missing, duplicate}) {
        EXPECT_EQ(MergeUpgradeFile(bank.dm(), path), UpgradeResult::Failed);
        EXPECT_EQ(count(bank, "select count(*) from tab_answ"), 3);
        EXPECT_EQ(count(bank, "select count(*) from tab_kmmc"), 6);
        EXPECT_EQ(count(bank, "select count(*) from tab_sj"), 1);
    }
    // Nothing of it remains attached: the bank keeps working and the fixed package merges.
    const QString fixed = makePackage(bank.folder(), "f.mdb", "PKG-M", "QIMING000001");
    EXPECT_EQ(MergeUpgradeFile(bank.dm(), fixed), UpgradeResult::Merged);
}

TEST(Upgrade, ColumnsAreMatchedByNameNotByPosition)
{
    TestBank bank(TestBank::sampleSql());
    // Same number of columns, but two swapped (A2 and A10) or one renamed: refused, naming the table.
    const char* const swapped =
        "DROP TABLE tab_answ; CREATE TABLE tab_answ (A1 TEXT, A10 TEXT, A2_1 INTEGER, K3 TEXT, K4 TEXT, K5 TEXT,"
        " K6 TEXT, K7 TEXT, K8 TEXT, K9 TEXT, K10 TEXT, K11 TEXT, K12 TEXT, A2 TEXT, A13 INTEGER, A14 TEXT, E1 TEXT,"
        " E2 TEXT, E2_1 TEXT, E3 INTEGER, E4 INTEGER, F1 INTEGER, csbs TEXT, xx INTEGER, ecount INTEGER);"
        "INSERT INTO tab_answ (A1, A2, A10, A13) VALUES ('030103000001', 'C', '030103', 11);";
    const char* const renamed = "ALTER TABLE tab_fgmc RENAME COLUMN q TO qq;";
    const struct {
        const char* file;
        const char* sql;
        const char* table;
    } cases[] = {{"s.mdb", swapped, "tab_answ"}, {"r.mdb", renamed, "tab_fgmc"}};
    for (const auto& c : cases) {
        const QString path = makePackage(bank.folder(), c.file, "PKG-C", "QIMING000001", c.sql);
        UpgradeProblem problem;
        EXPECT_EQ(MergeUpgradeFile(bank.dm(), path, &problem), UpgradeResult::ForeignColumns) << c.file;
        EXPECT_EQ(problem.table, c.table);
        const UpgradeMessage m = upgradeMessage(UpgradeResult::ForeignColumns, problem);
        EXPECT_EQ(m.text, QString("升级文件不属于本软件！\n数据表 %1 的列与题库不符。").arg(c.table));
        EXPECT_EQ(count(bank, "select count(*) from tab_answ"), 3);
        EXPECT_EQ(count(bank, "select count(*) from tab_kmmc"), 6);
        EXPECT_EQ(count(bank, "select count(*) from tab_sj"), 1);
    }
    // A package missing a table names it too.
    const QString missing = makePackage(bank.folder(), "m.mdb", "PKG-M", "QIMING000001", "DROP TABLE tab_rule;");
    UpgradeProblem problem;
    EXPECT_EQ(MergeUpgradeFile(bank.dm(), missing, &problem), UpgradeResult::Failed);
    EXPECT_EQ(upgradeMessage(UpgradeResult::Failed, problem).text, "升级失败！\n数据表 tab_rule：升级文件中没有这个数据表。");
    EXPECT_EQ(upgradeMessage(UpgradeResult::Failed).text, "升级失败！");
}

TEST(Upgrade, FilesThatCannotBeOpened)
{
    TestBank bank(TestBank::sampleSql());
    const QString locked = makePackage(bank.folder(), "locked.mdb", "P", "QIMING000001");
    {
        Database db;
        db.open(locked);
        lockBank(db, "secret");
    }
    QFile junk(bank.folder() + "/junk.mdb");
    junk.open(QIODevice::WriteOnly);
    junk.write("this is not a database file at all, just text..............");
    junk.close();
    for (const QString& path : {bank.folder() + "/none.mdb", junk.fileName(), locked})
        EXPECT_EQ(MergeUpgradeFile(bank.dm(), path), UpgradeResult::CannotOpen) << path.toStdString();
    EXPECT_EQ(count(bank, "select count(*) from tab_answ"), 3);
}

TEST(UpgradeWindow, TrimsThePathAndReportsWithThePromptDialog)
{
    TestBank bank(TestBank::sampleSql());
    const QString good = makePackage(bank.folder(), "up1.mdb", "PKG-1", "QIMING000001");
    ModalScript prompts;
    Tfrmstxz w;
    w.show();
    w.epFocusButton1Click();
    w.Edit1->setText("   " + good + "  ");
    w.epFocusButton1Click();
    w.epFocusButton1Click();
    EXPECT_EQ(prompts.promptTexts(), (QStringList{"请点击文件夹按钮选择升级文件！", "升级成功！", "您已升级过了！"}));
    w.close();
    EXPECT_FALSE(bank.dm().ADOCn2.isOpen());
}
