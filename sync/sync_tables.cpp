#include "sync_tables.h"

#include "store/database.h"

namespace qiming::sync {

namespace {

const char* const kTables = R"SQL(
CREATE TABLE IF NOT EXISTS sync_event (
  device TEXT NOT NULL, seq INTEGER NOT NULL, ord INTEGER NOT NULL, kind TEXT NOT NULL,
  qid TEXT COLLATE NOCASE, day TEXT, body TEXT NOT NULL, counted INTEGER,
  before_base INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (device, seq));
CREATE INDEX IF NOT EXISTS sync_event_question ON sync_event (qid, ord, device);
CREATE INDEX IF NOT EXISTS sync_event_ord ON sync_event (ord);
CREATE TABLE IF NOT EXISTS sync_base (
  A1 TEXT NOT NULL PRIMARY KEY COLLATE NOCASE, E1 TEXT, E2 TEXT, E3 INTEGER, E4 INTEGER, F1 INTEGER, A14 TEXT);
CREATE TABLE IF NOT EXISTS sync_device (
  device TEXT NOT NULL PRIMARY KEY, applied INTEGER NOT NULL DEFAULT 0, written INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS sync_paper (
  device TEXT NOT NULL, paper TEXT NOT NULL, subject INTEGER, score REAL, elapsed TEXT, day TEXT,
  PRIMARY KEY (device, paper));
CREATE TABLE IF NOT EXISTS sync_session (token TEXT);
)SQL";

const char* const kTrigger = R"SQL(
CREATE TRIGGER IF NOT EXISTS sync_keep_base BEFORE UPDATE OF E1, E2, E3, E4, F1, A14 ON tab_answ
BEGIN
  INSERT OR IGNORE INTO sync_base (A1, E1, E2, E3, E4, F1, A14)
  VALUES (old.A1, old.E1, old.E2, old.E3, old.E4, old.F1, old.A14);
END;
)SQL";

} // namespace

void ensureSyncTables(Database& db)
{
    if (db.hasTable(QStringLiteral("sync_session")))
        return;
    Transaction tx(db);
    db.execScript(QString::fromUtf8(kTables));
    tx.commit();
}

bool isRecording(const Database& db)
{
    return db.scalar(QStringLiteral("select count(*) from sqlite_master where type='trigger' and name='sync_keep_base'"))
               .toLongLong() > 0;
}

void startRecording(Database& db)
{
    if (isRecording(db))
        return;
    Transaction tx(db);
    db.execScript(QString::fromUtf8(kTables));
    // Changes made while recording was off are in the bank but in no journal: the bank as it is
    // now is the new starting point.
    db.exec(QStringLiteral("delete from sync_base"));
    db.exec(QStringLiteral("update sync_event set before_base=1"));
    db.execScript(QString::fromUtf8(kTrigger));
    tx.commit();
}

void stopRecording(Database& db)
{
    db.execScript(QStringLiteral("DROP TRIGGER IF EXISTS sync_keep_base;"));
}

QString productId(const Database& db)
{
    return db.scalar(QStringLiteral("select cpbs from tab_sj where cpbs is not null and cpbs <> '' order by rowid limit 1"))
        .toString();
}

void keepBase(Database& db, const QString& question)
{
    db.exec(QStringLiteral("insert or ignore into sync_base (A1, E1, E2, E3, E4, F1, A14) "
                           "select A1, E1, E2, E3, E4, F1, A14 from tab_answ where A1=?"),
            {question});
}

} // namespace qiming::sync
