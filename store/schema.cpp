#include "schema.h"

namespace qiming {

namespace {

const char* const kTables = R"SQL(
CREATE TABLE tab_kmmc (
  C1 TEXT COLLATE NOCASE, C1_1 TEXT, C2 TEXT, C3 INTEGER, C4 INTEGER, D1 INTEGER, D2 INTEGER,
  C6 TEXT, C7 TEXT, jx TEXT, bh INTEGER);
CREATE INDEX tab_kmmc_bh ON tab_kmmc (bh);
CREATE INDEX tab_kmmc_c1 ON tab_kmmc (C1);
CREATE TABLE tab_answ (
  A1 TEXT NOT NULL PRIMARY KEY COLLATE NOCASE, A2 TEXT, A2_1 INTEGER,
  K3 TEXT COLLATE NOCASE, K4 TEXT COLLATE NOCASE, K5 TEXT COLLATE NOCASE, K6 TEXT COLLATE NOCASE,
  K7 TEXT COLLATE NOCASE, K8 TEXT COLLATE NOCASE, K9 TEXT COLLATE NOCASE, K10 TEXT COLLATE NOCASE,
  K11 TEXT COLLATE NOCASE, K12 TEXT COLLATE NOCASE,
  A10 TEXT, A13 INTEGER, A14 TEXT, E1 TEXT, E2 TEXT, E2_1 TEXT, E3 INTEGER, E4 INTEGER,
  F1 INTEGER, csbs TEXT, xx INTEGER, ecount INTEGER);
CREATE INDEX tab_answ_a10 ON tab_answ (A10);
CREATE TABLE tab_exer (A1 TEXT NOT NULL PRIMARY KEY COLLATE NOCASE, A15 TEXT, jx BLOB);
CREATE TABLE tab_title (A1 TEXT NOT NULL PRIMARY KEY COLLATE NOCASE, A15 TEXT);
CREATE TABLE tab_fgmc (
  id TEXT COLLATE NOCASE, n TEXT, bh INTEGER, q INTEGER, q1 INTEGER, q2 INTEGER, q4 INTEGER);
CREATE INDEX tab_fgmc_id ON tab_fgmc (id);
CREATE TABLE tab_rule (
  ftid TEXT UNIQUE COLLATE NOCASE, id TEXT COLLATE NOCASE, sn TEXT, n TEXT,
  q INTEGER, q1 INTEGER, q2 INTEGER, q4 INTEGER);
CREATE INDEX tab_rule_id ON tab_rule (id);
CREATE TABLE tab_rz (
  A1 TEXT COLLATE NOCASE, A2 INTEGER, A3 INTEGER, B1 INTEGER, B2 INTEGER, A4 TEXT, D1 TEXT);
CREATE TABLE tab_plan (
  PlanMark INTEGER, PlanAmount INTEGER, PlanTime INTEGER, ExamDate TEXT, ExamTime INTEGER,
  LeastMark INTEGER);
CREATE TABLE tab_cj (A1 TEXT COLLATE NOCASE, A3 TEXT, A3_1 INTEGER, A6 REAL, D1 TEXT, D2 TEXT, kskm INTEGER);
CREATE TABLE tab_sj (sjbs TEXT COLLATE NOCASE, cpbs TEXT COLLATE NOCASE);
CREATE TABLE tab_lock (salt TEXT NOT NULL, hash TEXT NOT NULL);
)SQL";

// Indexes a bank of any version should have; each is created when missing. The article
// links are looked up by exact key (binary), as "? in (k3, ..., k12)" always compared them.
const char* const kIndexes = R"SQL(
CREATE INDEX IF NOT EXISTS tab_answ_window_answered ON tab_answ (E2_1) WHERE E2_1 <> '';
CREATE INDEX IF NOT EXISTS tab_answ_k3 ON tab_answ (K3 COLLATE BINARY);
CREATE INDEX IF NOT EXISTS tab_answ_k4 ON tab_answ (K4 COLLATE BINARY);
CREATE INDEX IF NOT EXISTS tab_answ_k5 ON tab_answ (K5 COLLATE BINARY);
CREATE INDEX IF NOT EXISTS tab_answ_k6 ON tab_answ (K6 COLLATE BINARY);
CREATE INDEX IF NOT EXISTS tab_answ_k7 ON tab_answ (K7 COLLATE BINARY);
CREATE INDEX IF NOT EXISTS tab_answ_k8 ON tab_answ (K8 COLLATE BINARY);
CREATE INDEX IF NOT EXISTS tab_answ_k9 ON tab_answ (K9 COLLATE BINARY);
CREATE INDEX IF NOT EXISTS tab_answ_k10 ON tab_answ (K10 COLLATE BINARY);
CREATE INDEX IF NOT EXISTS tab_answ_k11 ON tab_answ (K11 COLLATE BINARY);
CREATE INDEX IF NOT EXISTS tab_answ_k12 ON tab_answ (K12 COLLATE BINARY);
)SQL";

bool hasColumn(const Database& db, const QString& table, const QString& column)
{
    for (const auto& row : db.rows(QStringLiteral("select name from pragma_table_info(?)"), {table}))
        if (row.value(0).toString().compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

QString subjectTitle(int subject)
{
    static const char* const titles[kSubjectCount] = {"科目甲", "科目乙", "科目丙", "科目丁", "科目戊"};
    return subject >= 1 && subject <= kSubjectCount ? QString::fromUtf8(titles[subject - 1]) : QString();
}

void upgradeSchema(Database& db)
{
    if (db.scalar(QStringLiteral("PRAGMA user_version")).toInt() >= kSchemaVersion &&
        hasColumn(db, QStringLiteral("tab_cj"), QStringLiteral("kskm")))
        return;
    Transaction tx(db);
    if (db.hasTable(QStringLiteral("tab_cj")) && !hasColumn(db, QStringLiteral("tab_cj"), QStringLiteral("kskm"))) {
        db.exec(QStringLiteral("ALTER TABLE tab_cj ADD COLUMN kskm INTEGER"));
        // A paper's name is its date, the subject title and its number.
        for (int s = 1; s <= kSubjectCount; ++s)
            db.exec(QStringLiteral("update tab_cj set kskm=? where kskm is null and instr(A3, ?) > 0"),
                    {s, subjectTitle(s)});
    }
    if (db.hasTable(QStringLiteral("tab_answ")))
        db.execScript(QString::fromUtf8(kIndexes));
    db.execScript(QStringLiteral("PRAGMA user_version=%1;").arg(kSchemaVersion));
    tx.commit();
}

void createSchema(Database& db)
{
    Transaction tx(db);
    db.execScript(QString::fromUtf8(kTables));
    db.execScript(QString::fromUtf8(kIndexes));
    for (int s = 1; s <= kSubjectCount; ++s)
        db.execScript(QStringLiteral("CREATE TABLE tab_tx%1 (A1 INTEGER, B1 TEXT, B2 INTEGER, B3 INTEGER, "
                                     "time REAL);")
                          .arg(s));
    db.execScript(QStringLiteral("PRAGMA user_version=%1;").arg(kSchemaVersion));
    tx.commit();
}

QString paperTableDdl(const QString& tableName)
{
    // Empty text and NULL are distinct values here, so the paper's answer columns
    // store '' as given without any column property.
    return QStringLiteral("CREATE TABLE ") + Database::quoteIdentifier(tableName) +
           QStringLiteral(" (A1 TEXT NOT NULL PRIMARY KEY COLLATE NOCASE,A2 TEXT,A2_1 INTEGER,"
                          "K3 TEXT COLLATE NOCASE,K4 TEXT COLLATE NOCASE,K5 TEXT COLLATE NOCASE,"
                          "K6 TEXT COLLATE NOCASE,K7 TEXT COLLATE NOCASE,K8 TEXT COLLATE NOCASE,"
                          "K9 TEXT COLLATE NOCASE,K10 TEXT COLLATE NOCASE,K11 TEXT COLLATE NOCASE,"
                          "K12 TEXT COLLATE NOCASE,A10 TEXT,A13 INTEGER,A14 TEXT,E1 TEXT,E2 TEXT,"
                          "E2_1 TEXT,E3 INTEGER,E4 INTEGER,jx BLOB,csbs TEXT,F1 INTEGER)");
}

QStringList questionColumns()
{
    return {QStringLiteral("A1"),  QStringLiteral("A2"),  QStringLiteral("A2_1"), QStringLiteral("K3"),
            QStringLiteral("K4"),  QStringLiteral("K5"),  QStringLiteral("K6"),   QStringLiteral("K7"),
            QStringLiteral("K8"),  QStringLiteral("K9"),  QStringLiteral("K10"),  QStringLiteral("K11"),
            QStringLiteral("K12"), QStringLiteral("A10"), QStringLiteral("A13"),  QStringLiteral("A14"),
            QStringLiteral("E1"),  QStringLiteral("E2"),  QStringLiteral("E2_1"), QStringLiteral("E3"),
            QStringLiteral("E4"),  QStringLiteral("F1"),  QStringLiteral("csbs"), QStringLiteral("xx"),
            QStringLiteral("ecount")};
}

} // namespace qiming
