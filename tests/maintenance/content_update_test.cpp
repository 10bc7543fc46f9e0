// A newer shipped bank's content reaches the candidate's bank; their progress stays.

#include "test_bank.h"

#include "maintenance/content_update.h"
#include "store/bank_lock.h"
#include "store/content_version.h"
#include "store/schema.h"

#include <QCryptographicHash>
#include <QFile>

#include <gtest/gtest.h>

using namespace qiming;
using qiming::testing::TestBank;

namespace {

// The candidate's progress on the sample bank, as the counters would have recorded it.
const char* const kProgress = R"SQL(
UPDATE tab_answ SET E1='2026-03-06', E2='B', E3=2, E4=0 WHERE A1='030101000001';
UPDATE tab_answ SET E1='2026-03-06', E2='AC', E3=1, E4=-3, A14='笔记：漏选' WHERE A1='030101000002';
UPDATE tab_answ SET E2='A', E3=1, E4=0, ecount=1 WHERE A1='030102000001';
UPDATE tab_exer SET A15='我改过的题干' WHERE A1='030102000001';
INSERT INTO tab_answ (A1, A2, A2_1, A10, A13, F1) VALUES ('US0000000001', 'A', 4, '030101', 11, 2);
INSERT INTO tab_exer (A1, A15) VALUES ('US0000000001', '自己的题');
UPDATE tab_kmmc SET C4=3, D1=4, D2=1, C6='75.00' WHERE C1 IN ('0', '03', '0301');
UPDATE tab_kmmc SET C3=3, C4=2, D1=3, D2=1 WHERE C1='030101';
UPDATE tab_rule SET q1=2, q2=3, q4=1 WHERE ftid='010001000001';
UPDATE tab_fgmc SET q1=3, q2=4, q4=1 WHERE id IN ('01', '010001');
INSERT INTO tab_rz (A1, A2, A3, B1, B2, A4, D1) VALUES ('2026-03-06', 4, 1, 3, 1, '75.00', '00:12:05');
INSERT INTO tab_cj (A1, A3, A3_1, A6, D1, D2) VALUES ('sj1', '试卷一', 1, 80, '2026-03-06', '01:00:00');
UPDATE tab_plan SET PlanAmount=80;
UPDATE tab_tx1 SET B2=60, time=2 WHERE A1=11;
)SQL";

// The next shipped bank: one key and one stem changed, a chapter with a question, an article.
const char* const kNewContent = R"SQL(
UPDATE tab_answ SET A2='AC' WHERE A1='030101000002';
UPDATE tab_answ SET A2='C' WHERE A1='030101000001';
UPDATE tab_exer SET A15='题干一（修订）' WHERE A1='030101000001';
UPDATE tab_exer SET A15='题干三（修订）' WHERE A1='030102000001';
UPDATE tab_kmmc SET C3=C3+1 WHERE C1 IN ('0', '03', '0301');
INSERT INTO tab_kmmc (C1, C1_1, C2, C3, C4, D1, D2, C6, C7, bh) VALUES
 ('030103', '第三节', '第三节 公平原则', 1, 0, 0, 0, '0', '', 6);
INSERT INTO tab_answ (A1, A2, A2_1, K3, K4, A10, A13, E3, E4, F1, xx, ecount) VALUES
 ('030103000001', 'D', 4, '010002000001', '010002000002', '030103', 11, 0, 0, 0, 1, 0);
INSERT INTO tab_exer (A1, A15, jx) VALUES ('030103000001', '新题干', '新解析');
INSERT INTO tab_rule (ftid, id, sn, n, q, q1, q2, q4) VALUES
 ('010002000002', '010002', '第二百零六条', '国家坚持和完善……', 1, 0, 0, 0);
)SQL";

QString makeShipped(const QString& folder, const QString& version, const QString& extraSql)
{
    const QString path = folder + "/shipped.mdb";
    QFile::remove(path);
    Database db;
    db.open(path, Database::OpenMode::Create);
    createSchema(db);
    lockBank(db, defaultBankPassword());
    db.execScript(TestBank::sampleSql());
    db.execScript(extraSql);
    stampContentVersion(db, version);
    return path;
}

QVariant value(Database& db, const QString& sql)
{
    return db.scalar(sql);
}

QByteArray dump(Database& db)
{
    QByteArray all;
    for (const QString& t : db.tableNames())
        for (const auto& row : db.rows("select * from " + Database::quoteIdentifier(t) + " order by rowid"))
            for (const QVariant& v : row)
                all += v.toString().toUtf8() + '|';
    return QCryptographicHash::hash(all, QCryptographicHash::Sha256);
}

} // namespace

TEST(ContentUpdate, AddsAndReplacesContentAndKeepsEverythingTheCandidateWrote)
{
    TestBank bank(TestBank::sampleSql() + kProgress);
    Database& db = bank.db();
    stampContentVersion(db, "20260101.000000000");
    const QString shipped = makeShipped(bank.folder(), "20260301.000000000", kNewContent);

    const ContentUpdateResult r = applyContentUpdate(db, shipped);
    EXPECT_EQ(r.chapters, 1);
    EXPECT_EQ(r.added, 1);
    EXPECT_EQ(r.changed, 2); // the key of -02, the key and stem of -01; the edited -03 is left alone
    EXPECT_EQ(r.rejudged, 2);
    EXPECT_EQ(r.articles, 1);
    EXPECT_EQ(contentVersion(db), "20260301.000000000");

    // Re-judged from the last answer: "AC" is now right and leaves the wrong set; "B" is now wrong.
    EXPECT_EQ(value(db, "select E4 from tab_answ where A1='030101000002'").toInt(), 0);
    EXPECT_EQ(value(db, "select E4 from tab_answ where A1='030101000001'").toInt(), -3);
    // The history columns and the note stay.
    EXPECT_EQ(value(db, "select E2||E3||A14||E1 from tab_answ where A1='030101000002'").toString(),
              "AC1笔记：漏选2026-03-06");
    EXPECT_EQ(value(db, "select A15 from tab_exer where A1='030101000001'").toString(), "题干一（修订）");
    // An edited question keeps the candidate's text; their own question is untouched.
    EXPECT_EQ(value(db, "select A15 from tab_exer where A1='030102000001'").toString(), "我改过的题干");
    EXPECT_EQ(value(db, "select A2||F1 from tab_answ where A1='US0000000001'").toString(), "A2");

    // The added question with empty history, its chapter and counts.
    EXPECT_EQ(value(db, "select ifnull(E2,'')||E3||E4||F1 from tab_answ where A1='030103000001'").toString(),
              "000");
    EXPECT_EQ(value(db, "select A15 from tab_exer where A1='030103000001'").toString(), "新题干");
    EXPECT_EQ(value(db, "select C3||'/'||C4||'/'||D1 from tab_kmmc where C1='030103'").toString(), "1/0/0");
    // Attempt counters as they were; question counts up by the added question only.
    EXPECT_EQ(value(db, "select C3||'/'||C4||'/'||D1||'/'||D2 from tab_kmmc where C1='0301'").toString(), "4/3/4/1");
    EXPECT_EQ(value(db, "select C3||'/'||C4||'/'||D1 from tab_kmmc where C1='030101'").toString(), "3/2/3");
    EXPECT_EQ(value(db, "select C3 from tab_kmmc where C1='0'").toInt(), 5);
    EXPECT_EQ(value(db, "select q from tab_rule where ftid='010002000001'").toInt(), 2);
    EXPECT_EQ(value(db, "select q from tab_rule where ftid='010002000002'").toInt(), 1);
    EXPECT_EQ(value(db, "select q from tab_rule where ftid='010001000001'").toInt(), 2);
    EXPECT_EQ(value(db, "select q||'/'||q1||'/'||q2 from tab_fgmc where id='01'").toString(), "4/3/4");
    EXPECT_EQ(value(db, "select q from tab_fgmc where id='010002'").toInt(), 2);
    EXPECT_EQ(value(db, "select q from tab_fgmc where id='010001'").toInt(), 3);

    // Log, papers, plan and the candidate's settings stay.
    EXPECT_EQ(value(db, "select A2||D1 from tab_rz").toString(), "400:12:05");
    EXPECT_EQ(value(db, "select count(*) from tab_cj").toInt(), 1);
    EXPECT_EQ(value(db, "select PlanAmount from tab_plan").toInt(), 80);
    EXPECT_EQ(value(db, "select B2||'/'||time from tab_tx1 where A1=11").toString(), "60/2.0");
    EXPECT_EQ(value(db, "pragma integrity_check").toString(), "ok");

    // Once applied, the same shipped bank offers nothing, and applying it again changes nothing.
    EXPECT_FALSE(checkContentUpdate(db, shipped).offered);
    const QByteArray after = dump(db);
    const ContentUpdateResult again = applyContentUpdate(db, shipped);
    EXPECT_EQ(again.added + again.changed + again.rejudged + again.chapters + again.articles, 0);
    EXPECT_EQ(dump(db), after);
}

namespace {

// Answers on the sample bank with counters as answering keeps them: -01 answered right twice,
// -02 once wrong, 030102000001 once right.
const char* const kConsistentProgress = R"SQL(
UPDATE tab_answ SET E1='2026-03-06', E2='B', E2_1='B', E3=2, E4=0 WHERE A1='030101000001';
UPDATE tab_answ SET E1='2026-03-06', E2='AC', E2_1='AC', E3=1, E4=-3 WHERE A1='030101000002';
UPDATE tab_answ SET E1='2026-03-06', E2='A', E2_1='A', E3=1, E4=0 WHERE A1='030102000001';
UPDATE tab_kmmc SET C3=3, C4=3, D1=4, D2=1 WHERE C1 IN ('0', '03', '0301');
UPDATE tab_kmmc SET C3=2, C4=2, D1=3, D2=1 WHERE C1='030101';
UPDATE tab_kmmc SET C3=1, C4=1, D1=1, D2=0 WHERE C1='030102';
UPDATE tab_rule SET q=2, q1=2, q2=3, q4=1 WHERE ftid='010001000001';
UPDATE tab_rule SET q=1, q1=1, q2=1, q4=0 WHERE ftid='010001000002';
UPDATE tab_rule SET q=1, q1=1, q2=2, q4=0 WHERE ftid='010002000001';
UPDATE tab_fgmc SET q=3, q1=3, q2=4, q4=1 WHERE id IN ('01', '010001');
UPDATE tab_fgmc SET q=1, q1=1, q2=2, q4=0 WHERE id='010002';
)SQL";

// Where the counters differ from what the answers imply: per chapter and below it, and per
// article, law and group a question links to, the questions, those answered, the answers, and
// the wrong answers (`wrong` gives each question's, which the bank does not keep one by one).
QStringList counterMismatches(Database& db, const QString& wrong)
{
    const QString perQuestion = QStringLiteral(
        "WITH w(A1, n) AS (%1), q AS (SELECT a.A1 AS A1, a.A10 AS code, ifnull(a.E3,0) AS tries, "
        "ifnull((SELECT n FROM w WHERE w.A1 = a.A1), 0) AS wrong, %2 FROM tab_answ a), "
        "links AS (%3) ").arg(wrong);
    QStringList slotColumns, links;
    for (int n = 3; n <= 12; ++n) {
        slotColumns << QStringLiteral("a.K%1 AS k%1").arg(n);
        links << QStringLiteral("SELECT A1, k%1 AS ftid FROM q WHERE ifnull(k%1,'') <> ''").arg(n);
    }
    const QString with = perQuestion.arg(slotColumns.join(", "), links.join(" UNION "));
    const QString implied = "count(q.A1), ifnull(sum(q.tries > 0),0), ifnull(sum(q.tries),0), ifnull(sum(q.wrong),0)";
    QStringList problems;
    const auto compare = [&](const QString& sql) {
        for (const QVariantList& r : db.rows(with + sql)) {
            QStringList stored, expected;
            for (int i = 1; i <= 4; ++i) {
                stored << r.value(i).toString();
                expected << r.value(i + 4).toString();
            }
            if (stored != expected)
                problems << r.value(0).toString() + ": " + stored.join('/') + " instead of " + expected.join('/');
        }
    };
    compare("SELECT k.C1, ifnull(k.C3,0), ifnull(k.C4,0), ifnull(k.D1,0), ifnull(k.D2,0), " + implied +
            " FROM tab_kmmc k LEFT JOIN q ON substr(q.code,1,length(k.C1)) = k.C1 GROUP BY k.rowid");
    compare("SELECT r.ftid, ifnull(r.q,0), ifnull(r.q1,0), ifnull(r.q2,0), ifnull(r.q4,0), " + implied +
            " FROM tab_rule r LEFT JOIN links l ON l.ftid = r.ftid LEFT JOIN q ON q.A1 = l.A1 GROUP BY r.rowid");
    compare("SELECT f.id, ifnull(f.q,0), ifnull(f.q1,0), ifnull(f.q2,0), ifnull(f.q4,0), " + implied +
            " FROM tab_fgmc f LEFT JOIN (SELECT DISTINCT A1, substr(ftid,1,length(f2.id)) AS p, f2.id AS id FROM links "
            "JOIN tab_fgmc f2 ON substr(ftid,1,length(f2.id)) = f2.id) l ON l.id = f.id "
            "LEFT JOIN q ON q.A1 = l.A1 GROUP BY f.rowid");
    return problems;
}

} // namespace

// Newer content moves answered questions to other chapters (one under a new part) and other
// articles, and adds one: every counter then says what the answers imply.
TEST(ContentUpdate, CountersFollowQuestionsThatMoveAndNewOnes)
{
    TestBank bank(TestBank::sampleSql() + kConsistentProgress);
    Database& db = bank.db();
    const QString wrong = "VALUES ('030101000002', 1)";
    ASSERT_EQ(counterMismatches(db, wrong), QStringList());
    stampContentVersion(db, "20260101.000000000");
    const QString shipped = makeShipped(bank.folder(), "20260301.000000000", R"SQL(
INSERT INTO tab_kmmc (C1, C1_1, C2, C3, C4, D1, D2, C6, C7, bh) VALUES
 ('0302', '第二章', '第二章 民事主体', 1, 0, 0, 0, '0', '0', 6),
 ('030201', '第一节', '第一节 自然人', 1, 0, 0, 0, '0', '', 7);
UPDATE tab_answ SET A10='030201' WHERE A1='030101000001';
UPDATE tab_answ SET A10='030102', K3='010002000001', K4='010002000001' WHERE A1='030101000002';
UPDATE tab_answ SET K3='010001000002', K4='010002000001' WHERE A1='030102000001';
INSERT INTO tab_answ (A1, A2, A2_1, K3, K4, A10, A13, E3, E4, F1, xx, ecount) VALUES
 ('030102000002', 'C', 4, '010001000001', NULL, '030102', 11, 0, 0, 0, 1, 0);
INSERT INTO tab_exer (A1, A15) VALUES ('030102000002', '新题');
)SQL");
    const ContentUpdateResult r = applyContentUpdate(db, shipped);
    EXPECT_EQ(r.added, 1);
    EXPECT_EQ(r.chapters, 2);
    EXPECT_EQ(counterMismatches(db, wrong), QStringList());
    EXPECT_EQ(value(db, "select C3||'/'||C4||'/'||D1||'/'||D2||'/'||C6 from tab_kmmc where C1='030101'").toString(),
              "0/0/0/0/0");
    EXPECT_EQ(value(db, "select C3||'/'||C4||'/'||D1||'/'||D2||'/'||C6 from tab_kmmc where C1='030102'").toString(),
              "3/2/2/1/50.00");
    EXPECT_EQ(value(db, "select C3||'/'||C4||'/'||D1||'/'||D2 from tab_kmmc where C1='0302'").toString(), "1/1/2/0");
    EXPECT_EQ(value(db, "pragma integrity_check").toString(), "ok");

    // Applied again, nothing moves.
    const QByteArray after = dump(db);
    applyContentUpdate(db, shipped);
    EXPECT_EQ(dump(db), after);
}

TEST(ContentUpdate, OffersOnlyANewerBankOfTheSameProduct)
{
    TestBank bank(TestBank::sampleSql());
    Database& db = bank.db();
    struct Case {
        const char* user;
        const char* shipped;
        const char* extra;
        bool offered;
    };
    const Case cases[] = {
        {"", "20260301.000000000", "", true}, // a bank from before versions
        {"20260101.000000000", "20260301.000000000", "", true},
        {"20260301.000000000", "20260301.000000000", "", false},
        {"20260401.000000000", "20260301.000000000", "", false},
        {"20260101.000000000", "", "", false},
        {"20260101.000000000", "20260301.000000000", "UPDATE tab_sj SET cpbs='QIMING000002';", false},
    };
    for (const auto& c : cases) {
        if (*c.user)
            stampContentVersion(db, c.user);
        else
            db.exec("DROP TABLE IF EXISTS tab_content");
        const QString shipped = makeShipped(bank.folder(), c.shipped, c.extra);
        if (!*c.shipped) {
            Database s;
            s.open(shipped);
            s.exec("DROP TABLE tab_content");
        }
        const ContentOffer offer = checkContentUpdate(db, shipped);
        EXPECT_EQ(offer.offered, c.offered) << c.user << " vs " << c.shipped << c.extra;
        if (offer.offered) {
            EXPECT_EQ(offer.shippedVersion, c.shipped);
        }
    }
    EXPECT_FALSE(checkContentUpdate(db, bank.folder() + "/missing.mdb").offered);
}

TEST(ContentUpdate, AFailureLeavesTheBankAsItWas)
{
    TestBank bank(TestBank::sampleSql() + kProgress);
    Database& db = bank.db();
    stampContentVersion(db, "20260101.000000000");
    const QString shipped = makeShipped(bank.folder(), "20260301.000000000", kNewContent);
    {
        // A shipped bank that breaks half-way: the articles table is missing.
        Database s;
        s.open(shipped);
        s.exec("DROP TABLE tab_rule");
    }
    const QByteArray before = dump(db);
    EXPECT_THROW(applyContentUpdate(db, shipped), DbError);
    EXPECT_EQ(dump(db), before);
    EXPECT_EQ(contentVersion(db), "20260101.000000000");
    // The connection is usable afterwards and the shipped bank is no longer attached.
    EXPECT_EQ(value(db, "select count(*) from pragma_database_list where name='shipped'").toInt(), 0);
    EXPECT_EQ(db.exec("update tab_answ set E3=E3 where A1='030101000001'"), 1);
}
