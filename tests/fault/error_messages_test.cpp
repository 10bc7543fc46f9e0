// Database failures reach the user in plain Chinese, never as SQL; a locked bank is reported
// after a short wait and may be tried again.

#include "modal_script.h"
#include "test_bank.h"

#include "dialogs/prompt_dialog.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

using namespace qiming;
using qiming::testing::ModalScript;
using qiming::testing::TestBank;

namespace {

DbError errorOf(const std::function<void()>& op)
{
    try {
        op();
    } catch (const DbError& e) {
        return e;
    }
    ADD_FAILURE() << "no database error";
    return DbError("none", SQLITE_OK);
}

} // namespace

TEST(DbErrorMessages, ResultCodesReadAsPlainChinese)
{
    const struct {
        int code;
        const char* unsaved;
        const char* text;
    } cases[] = {
        {SQLITE_FULL, "本次答题", "磁盘空间不足，本次答题未保存。"},
        {SQLITE_IOERR_WRITE, "本次答题", "读写题库文件时发生错误，本次答题未保存。"},
        {SQLITE_READONLY, "本次答题", "题库文件只读，无法保存。"},
        {SQLITE_BUSY, "试卷", "题库正被其他程序占用，试卷未保存。请关闭占用它的程序后重试。"},
        {SQLITE_CORRUPT, "试卷", "题库文件已损坏，无法读取。"},
        {SQLITE_CONSTRAINT, "试卷", "操作题库时发生错误，试卷未保存。"},
    };
    for (const auto& c : cases) {
        const DbError e(QStringLiteral("UPDATE \"tab_rz\" SET …: some engine text"), c.code);
        EXPECT_EQ(e.userMessage(QString::fromUtf8(c.unsaved)), QString::fromUtf8(c.text)) << c.code;
        EXPECT_EQ(e.isBusy(), c.code == SQLITE_BUSY) << c.code;
    }
}

TEST(DbErrorMessages, ReadOnlyAndLockedBanksAreNamedAndTheDialogShowsNoSql)
{
    TestBank bank(TestBank::sampleSql());
    Database readOnly;
    readOnly.open(bank.bankPath(), Database::OpenMode::ReadOnly);
    const DbError ro = errorOf([&] { readOnly.exec("update tab_rz set A2 = 1"); });
    EXPECT_EQ(ro.userMessage(), "题库文件只读，无法保存。");

    // Another program holds the bank: the write fails with BUSY instead of waiting on.
    Database other;
    other.open(bank.bankPath());
    other.execScript("BEGIN EXCLUSIVE");
    const DbError busy = errorOf([&] { bank.db().exec("update tab_kmmc set D1 = 1"); });
    EXPECT_TRUE(busy.isBusy()) << busy.code();
    EXPECT_TRUE(busy.userMessage().startsWith("题库正被其他程序占用")) << busy.userMessage().toStdString();

    ModalScript prompts;
    prompts.promptAnswer = 1; // "确定"
    showError(busy, "本次答题");
    ASSERT_EQ(prompts.promptTexts().size(), 1);
    EXPECT_EQ(prompts.promptTexts()[0], "题库正被其他程序占用，本次答题未保存。请关闭占用它的程序后重试。");
    EXPECT_FALSE(prompts.promptTexts()[0].contains("update", Qt::CaseInsensitive));

    // Tried again after the other program let go, the write goes through once.
    int tries = 0;
    prompts.promptAnswers = {1};
    EXPECT_TRUE(runWithRetry([&] {
        ++tries;
        if (tries == 2)
            other.execScript("COMMIT");
        bank.db().exec("update tab_kmmc set D1 = ifnull(D1,0) + 1 where C1='0'");
    }));
    EXPECT_EQ(tries, 2);
    EXPECT_EQ(bank.db().scalar("select D1 from tab_kmmc where C1='0'").toInt(), 1);
    EXPECT_TRUE(prompts.promptTexts().last().endsWith("要重试吗？"));

    // "取消" gives up; an error that retrying cannot mend is shown once.
    other.execScript("BEGIN EXCLUSIVE");
    prompts.promptAnswers = {2};
    EXPECT_FALSE(runWithRetry([&] { bank.db().exec("update tab_kmmc set D1 = 5"); }));
    other.execScript("COMMIT");
    const int before = int(prompts.promptTexts().size());
    EXPECT_FALSE(runWithRetry([&] { readOnly.exec("update tab_rz set A2 = 1"); }, "本次答题"));
    EXPECT_EQ(prompts.promptTexts().mid(before), QStringList{"题库文件只读，无法保存。"});
    EXPECT_EQ(bank.db().scalar("select D1 from tab_kmmc where C1='0'").toInt(), 1);
}

TEST(DbErrorMessages, AFailedCommitLeavesNoTransactionOpen)
{
    TestBank bank(TestBank::sampleSql());
    Database reader;
    reader.open(bank.bankPath());
    reader.execScript("BEGIN; SELECT count(*) FROM tab_kmmc;"); // a shared lock blocks the commit
    {
        Transaction tx(bank.db());
        bank.db().exec("update tab_kmmc set D1 = 7");
        EXPECT_THROW(tx.commit(), DbError);
    }
    EXPECT_TRUE(sqlite3_get_autocommit(bank.db().handle()));
    reader.execScript("COMMIT");
    EXPECT_EQ(bank.db().scalar("select count(*) from tab_kmmc where D1 = 7").toInt(), 0);
    bank.db().exec("update tab_kmmc set D1 = 8"); // the connection goes on working
    EXPECT_EQ(bank.db().scalar("select count(*) from tab_kmmc where D1 = 8").toInt(), 6);
}
