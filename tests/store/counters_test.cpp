#include "test_bank.h"

#include "store/process_values.h"
#include "store/schema.h"

#include <gtest/gtest.h>

using namespace qiming;
using qiming::testing::TestBank;

namespace {
constexpr bool Yes = true, No = false;

QVariantList todayRow(TestBank& bank)
{
    const auto rows = bank.db().rows("SELECT A2, A3, B1, B2, A4, D1 FROM tab_rz WHERE A1=?", {bank.dm().todayText()});
    return rows.isEmpty() ? QVariantList() : rows.first();
}
QVariantList chapter(TestBank& bank, const QString& code)
{
    return bank.db().rows("SELECT C4, D1, D2, C6 FROM tab_kmmc WHERE C1=?", {code}).value(0);
}
} // namespace

TEST(ParseTimeString, ReadsTheClockTexts)
{
    const struct {
        const char* text;
        qint64 seconds;
    } cases[] = {
        {"1:02:03", 3723}, {"0:12:05", 725},    {"12:05", 43200}, {"", 0},      {"1205", 0},
        {"1:02:03:04", 3720}, {"0:00:075", 7}, {"01:59:30", 7170}, {"10:00:00", 36000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseTimeString(c.text), c.seconds) << c.text;
    EXPECT_THROW(ParseTimeString("a:00:00"), std::invalid_argument);
}

TEST(IsoDateText, WritesWhatQtWritesForEveryDate)
{
    const QDate dates[] = {QDate(2026, 3, 7),  QDate(2026, 12, 31), QDate(1999, 1, 1), QDate(812, 10, 9),
                           QDate(1, 1, 1),     QDate(9999, 12, 31), QDate(10000, 1, 1), QDate(-44, 3, 15),
                           QDate(2024, 2, 29), QDate()};
    for (const QDate& d : dates)
        EXPECT_EQ(isoDateText(d), d.toString(Qt::ISODate)) << d.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(isoDateText(QDate(812, 10, 9)), "0812-10-09");
}

TEST(LogDailyProgress, CountsAnswersAndDistinctQuestions)
{
    TestBank bank;
    // First answer of a day, wrong.
    bank.dm().LogDailyProgress(Yes, Yes, Yes);
    EXPECT_EQ(todayRow(bank).mid(0, 4), (QVariantList{1, 1, 1, 1}));
    // The same question again, now right.
    bank.dm().LogDailyProgress(No, No, Yes);
    EXPECT_EQ(todayRow(bank).mid(0, 4), (QVariantList{2, 1, 1, 0}));
    // And wrong once more: its latest answer today is wrong again.
    bank.dm().LogDailyProgress(No, Yes, No);
    EXPECT_EQ(todayRow(bank).mid(0, 4), (QVariantList{3, 2, 1, 1}));
    // A right first answer of another question.
    bank.dm().LogDailyProgress(Yes, No, Yes);
    EXPECT_EQ(todayRow(bank).mid(0, 4), (QVariantList{4, 2, 2, 1}));
    // The next day starts a row of its own.
    bank.setToday(QDate(2026, 3, 8));
    bank.dm().LogDailyProgress(Yes, No, Yes);
    EXPECT_EQ(bank.db().scalar("SELECT count(*) FROM tab_rz").toInt(), 2);
    const QVariantList next = todayRow(bank);
    EXPECT_EQ(next.value(0).toInt(), 1);
    EXPECT_FALSE(next.value(1).isValid()); // no wrong answer yet: A3 and B2 stay NULL
    EXPECT_EQ(next.value(2).toInt(), 1);
    EXPECT_FALSE(next.value(3).isValid());
}

TEST(AddStudyTime, AddsToTheDayWithCarries)
{
    const struct {
        const char* stored;
        const char* elapsed;
        const char* expected;
    } cases[] = {
        {"01:59:30", "0:00:45", "02:00:15"},
        {"09:59:59", "0:00:01", "10:00:00"},
        {nullptr, "0:12:05", "00:12:05"},
    };
    for (const auto& c : cases) {
        TestBank bank;
        bank.db().exec("INSERT INTO tab_rz (A1, A2, A3, B1, B2, D1) VALUES (?, 3, 1, 2, 1, ?)",
                       {bank.dm().todayText(), c.stored ? QVariant(QString(c.stored)) : QVariant()});
        bank.dm().AddStudyTime(c.elapsed);
        EXPECT_EQ(todayRow(bank).value(5).toString(), c.expected) << c.elapsed;
        EXPECT_EQ(todayRow(bank).value(4).toString(), "66.67");
    }
}

TEST(AddStudyTime, WithoutADayRowOnlyRecomputesChapterScores)
{
    TestBank bank(TestBank::sampleSql());
    bank.db().exec("UPDATE tab_kmmc SET D1=3, D2=1 WHERE C1='0301'");
    bank.db().exec("UPDATE tab_kmmc SET D1=0, D2=0, C6='55' WHERE C1='03'");
    bank.dm().AddStudyTime("0:10:00");
    EXPECT_EQ(bank.db().scalar("SELECT count(*) FROM tab_rz").toInt(), 0);
    EXPECT_EQ(chapter(bank, "0301").value(3).toString(), "66.67");
    EXPECT_EQ(chapter(bank, "03").value(3).toString(), "0");
}

TEST(BumpChapterCounters, WalksEveryExistingPrefix)
{
    TestBank bank(TestBank::sampleSql());
    bank.dm().BumpChapterCounters("030101", Yes, Yes);
    bank.dm().BumpChapterCounters("030101", No, No);
    for (const char* code : {"030101", "0301", "03", "0"})
        EXPECT_EQ(chapter(bank, code).mid(0, 3), (QVariantList{1, 2, 1})) << code;
    EXPECT_EQ(chapter(bank, "030102").mid(0, 3), (QVariantList{0, 0, 0}));

    // A one-character code touches only its own row.
    bank.dm().BumpChapterCounters("0", Yes, No);
    EXPECT_EQ(chapter(bank, "0").mid(0, 3), (QVariantList{2, 3, 1}));
    EXPECT_EQ(chapter(bank, "03").mid(0, 3), (QVariantList{1, 2, 1}));
}

TEST(BumpRuleCounters, CountsEachRowOncePerStatementAndKeepsIdsAsData)
{
    TestBank bank(TestBank::sampleSql());
    bank.db().exec("UPDATE tab_fgmc SET q2=NULL WHERE id='01'");
    bank.dm().BumpRuleCounters({"010001000001", "010002000001"}, {"010001", "010002"}, {"01", "01"}, Yes, Yes);
    auto counters = [&](const char* table, const char* key, const char* id) {
        return bank.db().rows(QString("SELECT q1, q2, q4 FROM %1 WHERE %2=?").arg(table, key), {QString(id)}).value(0);
    };
    EXPECT_EQ(counters("tab_rule", "ftid", "010001000001"), (QVariantList{1, 1, 1}));
    EXPECT_EQ(counters("tab_rule", "ftid", "010001000002"), (QVariantList{0, 0, 0}));
    EXPECT_EQ(counters("tab_fgmc", "id", "010002"), (QVariantList{1, 1, 1}));
    EXPECT_EQ(counters("tab_fgmc", "id", "01"), (QVariantList{1, 1, 1})); // NULL counted from 0

    bank.dm().BumpRuleCounters({"010001000001"}, {"010001"}, {"01"}, No, No);
    EXPECT_EQ(counters("tab_rule", "ftid", "010001000001"), (QVariantList{1, 2, 1}));

    // An id with a quote from an upgrade file is a value, never SQL.
    EXPECT_NO_THROW(bank.dm().BumpRuleCounters({"x') or ('1'='1"}, {"x'"}, {"'"}, Yes, Yes));
    EXPECT_EQ(counters("tab_rule", "ftid", "010001000002"), (QVariantList{0, 0, 0}));
}

TEST(PaperTables, TotalScoreAndDeletion)
{
    TestBank bank(TestBank::sampleSql());
    bank.dm().openTypeTable(1);
    EXPECT_EQ(bank.dm().TotalPaperScore(), 80 * 1 + 40 * 2);

    bank.db().exec(paperTableDdl("tab_exam1"));
    bank.db().exec("INSERT INTO tab_cj (A1, A3, A3_1) VALUES ('tab_exam1', 't1', 1), ('tab_exam9', 't9', 9)");
    // A name that is no table leaves the archive untouched, even though a row names it.
    bank.dm().DeletePaperTable("tab_exam9");
    EXPECT_EQ(bank.db().scalar("SELECT count(*) FROM tab_cj").toInt(), 2);
    bank.dm().DeletePaperTable("TAB_EXAM1");
    EXPECT_FALSE(bank.db().hasTable("tab_exam1"));
    EXPECT_EQ(bank.db().scalar("SELECT count(*) FROM tab_cj").toInt(), 1);

    // The archive row cannot be removed: the paper stays with it, and both go once it can.
    bank.db().exec(paperTableDdl("tab_exam2"));
    bank.db().exec("INSERT INTO tab_cj (A1, A3, A3_1) VALUES ('tab_exam2', 't2', 2)");
    bank.db().exec("CREATE TRIGGER keep_row BEFORE DELETE ON tab_cj BEGIN SELECT RAISE(ABORT, 'locked'); END");
    bank.dm().DeletePaperTable("tab_exam2");
    EXPECT_TRUE(bank.db().hasTable("tab_exam2"));
    EXPECT_EQ(bank.db().scalar("SELECT count(*) FROM tab_cj WHERE A1 = 'tab_exam2'").toInt(), 1);
    bank.db().exec("DROP TRIGGER keep_row");
    bank.dm().DeletePaperTable("tab_exam2");
    EXPECT_FALSE(bank.db().hasTable("tab_exam2"));
    EXPECT_EQ(bank.db().scalar("SELECT count(*) FROM tab_cj WHERE A1 = 'tab_exam2'").toInt(), 0);
}

TEST(PaperTables, EmptyTextIsStoredAsGiven)
{
    TestBank bank;
    bank.db().exec(paperTableDdl("tab_exam1"));
    bank.db().exec("INSERT INTO tab_exam1 (A1, A2, A14, E2, E2_1, csbs) VALUES ('a', '', '', '', '', '')");
    EXPECT_EQ(bank.db().scalar("SELECT count(*) FROM tab_exam1 WHERE A2='' AND E2_1='' AND csbs=''").toInt(), 1);
}
