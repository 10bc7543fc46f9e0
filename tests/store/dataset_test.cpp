#include "test_bank.h"

#include <gtest/gtest.h>

using namespace qiming;
using qiming::testing::TestBank;

TEST(Dataset, EmptyTextStaysDistinctFromNull)
{
    TestBank bank;
    bank.db().exec("INSERT INTO tab_answ (A1, E2, E2_1) VALUES ('q1', '', NULL)");
    Dataset set(bank.db(), "set");
    set.setTableName("tab_answ");
    set.open();
    ASSERT_EQ(set.recordCount(), 1);
    EXPECT_FALSE(set.isNull("E2"));
    EXPECT_TRUE(set.isNull("e2_1"));
    set.edit();
    set.setValue("E2_1", QString(""));
    set.post();
    EXPECT_EQ(bank.db().scalar("SELECT count(*) FROM tab_answ WHERE E2_1 = '' AND E2_1 IS NOT NULL").toInt(), 1);
}

TEST(Dataset, NavigatesFiltersSortsAndLocatesWithoutCase)
{
    TestBank bank(TestBank::sampleSql());
    Dataset& set = bank.dm().Cn1Table_kmmc;
    set.open();
    EXPECT_EQ(set.recordCount(), 6);
    EXPECT_EQ(set.recNo(), 1);
    EXPECT_EQ(set.text("C1"), "0"); // index order: bh

    set.setFilter("c1<>'xx'", [](const Dataset& d, int row) {
        return d.raw(row, d.fieldIndex("C1")).toString().compare("xx", Qt::CaseInsensitive) != 0;
    });
    EXPECT_EQ(set.recordCount(), 5);
    EXPECT_FALSE(set.locate("C1", "XX"));
    EXPECT_TRUE(set.locate("c1", "030102"));
    EXPECT_EQ(set.recNo(), 5);
    set.next();
    EXPECT_TRUE(set.eof());
    EXPECT_EQ(set.recNo(), 5);

    set.sortBy("C1", false);
    set.first();
    EXPECT_EQ(set.text("C1"), "030102");
    set.clearFilter();
    set.first();
    EXPECT_EQ(set.text("C1"), "xx");
}

TEST(Dataset, PostsEditsAppendsAndDeletesToTheBaseTable)
{
    TestBank bank(TestBank::sampleSql());
    Dataset query(bank.db(), "query");
    query.setSql("select a1, e3 from tab_answ where substr(A10,1,4) = ? order by a1", {"0301"}, "tab_answ");
    query.open();
    ASSERT_EQ(query.recordCount(), 3);
    query.moveTo(2);
    query.edit();
    query.setValue("E3", 5);
    query.post();
    EXPECT_EQ(bank.db().scalar("SELECT E3 FROM tab_answ WHERE A1='030101000002'").toInt(), 5);
    EXPECT_EQ(query.integer("e3"), 5);

    query.remove();
    EXPECT_EQ(query.recordCount(), 2);
    EXPECT_EQ(bank.db().scalar("SELECT count(*) FROM tab_answ").toInt(), 2);

    query.append();
    query.setValue("A1", "US0000000001");
    query.post();
    EXPECT_EQ(query.recordCount(), 3);
    EXPECT_EQ(bank.db().scalar("SELECT count(*) FROM tab_answ WHERE A1='US0000000001'").toInt(), 1);

    // A requery keeps the current row when it still exists.
    query.moveTo(1);
    const QString id = query.text("A1");
    query.requery();
    EXPECT_EQ(query.text("A1"), id);
}

TEST(Dataset, TypeTableFollowsItsRetargeting)
{
    TestBank bank(TestBank::sampleSql() + "INSERT INTO tab_tx2 (A1, B1, B2, B3, time) VALUES (70, '案例题', 2, 10, 5);");
    bank.dm().openTypeTable(1);
    EXPECT_EQ(bank.dm().Cn1Table_tx.recordCount(), 2);
    bank.dm().openTypeTable(2);
    ASSERT_EQ(bank.dm().Cn1Table_tx.recordCount(), 1);
    EXPECT_EQ(bank.dm().Cn1Table_tx.integer("A1"), 70);
}

TEST(Transaction, RollsBackUnlessCommittedAndNests)
{
    TestBank bank;
    {
        Transaction outer(bank.db());
        bank.db().exec("INSERT INTO tab_sj (sjbs) VALUES ('a')");
        {
            Transaction inner(bank.db());
            bank.db().exec("INSERT INTO tab_sj (sjbs) VALUES ('b')");
        } // inner rolled back
        outer.commit();
    }
    {
        Transaction dropped(bank.db());
        bank.db().exec("INSERT INTO tab_sj (sjbs) VALUES ('c')");
    }
    EXPECT_EQ(bank.db().rows("SELECT sjbs FROM tab_sj ORDER BY sjbs").size(), 1);
    EXPECT_EQ(bank.db().scalar("SELECT sjbs FROM tab_sj").toString(), "a");
}

TEST(Database, RegistersTheBankFunctions)
{
    TestBank bank;
    EXPECT_EQ(bank.db().scalar("select len('法规01')").toInt(), 4);
    EXPECT_EQ(bank.db().scalar("select CINT(2.5)").toInt(), 2);
    EXPECT_EQ(bank.db().scalar("select CINT(3.5)").toInt(), 4);
    EXPECT_EQ(bank.db().scalar("select CINT(86.4)").toInt(), 86);
    EXPECT_FALSE(bank.db().scalar("select len(NULL)").isValid());
}

TEST(Dataset, AFailedReloadLeavesTheRowSetAsItWas)
{
    TestBank bank(TestBank::sampleSql());
    bank.db().exec("CREATE TABLE scratch AS SELECT A1, A2 FROM tab_answ");
    Dataset set(bank.db(), "set");
    set.setSql("select * from scratch order by A1", {}, "scratch");
    set.open();
    const int rows = set.recordCount();
    ASSERT_GT(rows, 2);
    set.moveTo(2);
    const QString second = set.text("A1");

    // The table goes away under the set: the reload fails, the rows stay readable.
    bank.db().exec("DROP TABLE scratch");
    EXPECT_THROW(set.requery(), DbError);
    EXPECT_TRUE(set.isOpen());
    EXPECT_EQ(set.recordCount(), rows);
    EXPECT_EQ(set.recNo(), 2);
    EXPECT_EQ(set.text("A1"), second);
    for (int r = 1; r <= rows; ++r)
        EXPECT_TRUE(set.moveTo(r));
    set.close();
    EXPECT_FALSE(set.isOpen());
    EXPECT_EQ(set.recordCount(), 0);
}

// Searched again and again (a paper's answers look up its candidates), a row set keeps an index:
// it must give what a pass over the rows gives, through edits, deletes, filters and reloads.
TEST(Dataset, RepeatedLocatesFollowEveryChange)
{
    TestBank bank;
    bank.db().exec("INSERT INTO tab_answ (A1, A10) VALUES ('q1', 'Xa'), ('q2', 'xb'), ('q3', 'XB'), ('q4', 'xc'), "
                   "('q5', 5)");
    Dataset set(bank.db(), "set");
    set.setSql("select A1, A10 from tab_answ order by A1", {}, "tab_answ");
    set.open();
    const auto at = [&](const char* code) { return set.locate("A10", QString::fromLatin1(code)) ? set.recNo() : 0; };
    for (int pass = 0; pass < 3; ++pass) { // the first pass reads the rows, later ones the index
        EXPECT_EQ(at("XB"), 2) << "pass " << pass; // the first of two codes differing in case
        EXPECT_EQ(at("xA"), 1) << "pass " << pass;
        EXPECT_EQ(at("x9"), 0) << "pass " << pass;
        EXPECT_EQ(at("5"), 5) << "pass " << pass;
    }
    ASSERT_EQ(at("xb"), 2);
    set.edit();
    set.setValue("A10", QStringLiteral("x7"));
    set.post();
    EXPECT_EQ(at("X7"), 2);
    EXPECT_EQ(at("X7"), 2);
    EXPECT_EQ(at("xb"), 3); // the other one, now the first
    set.remove();
    EXPECT_EQ(at("xb"), 0);
    EXPECT_EQ(at("xb"), 0);
    set.setFilter("A1 > 'q1'", [](const Dataset& d, int row) { return d.raw(row, 0).toString() > "q1"; });
    EXPECT_EQ(at("xa"), 0);
    EXPECT_EQ(at("xa"), 0);
    set.clearFilter();
    EXPECT_EQ(at("xa"), 1);
    EXPECT_EQ(at("xa"), 1);
    bank.db().exec("UPDATE tab_answ SET A10 = 'x8' WHERE A1 = 'q1'");
    set.requery();
    EXPECT_EQ(at("xa"), 0);
    EXPECT_EQ(at("X8"), 1);
}

// Rows read one after another share a repeated text with the row before; every value still reads
// exactly as stored, whatever the row before held in that column.
TEST(Dataset, ARepeatedTextIsSharedWithTheRowBeforeAndReadsAsStored)
{
    TestBank bank;
    Database& db = bank.db();
    db.exec("CREATE TABLE t (n INTEGER, v)");
    const QVariantList stored = {QString("030101"), QString("030101"), QString("中文"), QString("中文"), QString("ab"),
                                 QString("aB"), qint64(5), QString("5"), QVariant(), QString("5"), QString(""),
                                 QVariant(), 2.5, QString("2.5")};
    for (int i = 0; i < stored.size(); ++i)
        db.exec("INSERT INTO t VALUES (?, ?)", {i, stored[i]});
    Dataset set(db, "set");
    set.setSql("select v from t order by n");
    set.open();
    ASSERT_EQ(set.recordCount(), stored.size());
    for (int i = 0; i < stored.size(); ++i) {
        const QVariant v = set.valueAt(i, 0);
        EXPECT_EQ(v.typeId(), stored[i].typeId()) << i;
        EXPECT_EQ(v, stored[i]) << i;
    }
    const QString first = set.valueAt(0, 0).toString(), second = set.valueAt(1, 0).toString();
    EXPECT_EQ(first.constData(), second.constData()); // one copy of the repeated code
}

// Tables are found without regard to case, and views and temporary tables are not tables of
// the bank. The schema as last read sees another connection's new table only after a statement.
TEST(Database, HasTableAndTheSchemaAsLastRead)
{
    TestBank bank;
    Database& db = bank.db();
    db.exec("CREATE VIEW v_answ AS SELECT A1 FROM tab_answ");
    db.exec("CREATE TEMP TABLE t_scratch (x)");
    for (const bool fast : {false, true}) {
        const auto has = [&](const char* name) { return fast ? db.schemaHasTable(name) : db.hasTable(name); };
        EXPECT_TRUE(has("tab_answ")) << fast;
        EXPECT_TRUE(has("TAB_ANSW")) << fast;
        EXPECT_FALSE(has("tab_none")) << fast;
        EXPECT_FALSE(has("v_answ")) << fast;
        EXPECT_FALSE(has("t_scratch")) << fast;
    }

    Database other;
    other.open(bank.bankPath());
    other.exec("CREATE TABLE tab_later (x)");
    EXPECT_FALSE(db.schemaHasTable("tab_later"));
    EXPECT_TRUE(db.hasTable("tab_later"));
    EXPECT_TRUE(db.schemaHasTable("tab_later")); // read again by the statement just run
}
