#include "search_index.h"

#include "richtext/rtf.h"
#include "store/database.h"

#include <QTextDocument>

namespace qiming {

namespace {

const char* const kIndexTables = R"SQL(
DROP TABLE IF EXISTS search_text;
DROP TABLE IF EXISTS search_key;
DROP TABLE IF EXISTS search_rule;
CREATE VIRTUAL TABLE search_text USING fts5(stem, expl, tokenize='trigram');
CREATE TABLE search_key (id INTEGER PRIMARY KEY, a1 TEXT NOT NULL UNIQUE COLLATE NOCASE);
CREATE VIRTUAL TABLE search_rule USING fts5(ftid UNINDEXED, body, tokenize='trigram');
CREATE INDEX IF NOT EXISTS tab_answ_noted ON tab_answ (A1) WHERE A14 <> '';
)SQL";

// A question's texts with its case stem, for one id or (without the condition) all of them.
const QString kTextsSql = QStringLiteral(
    "select a.A1, e.A15, e.jx, t.A15 from tab_answ a left join tab_exer e on e.A1 = a.A1 "
    "left join tab_title t on instr(a.A1, '-') > 0 and t.A1 = substr(a.A1, 1, 16)");

// Turns stored rich text or plain text into the plain text searched; one document reused.
class PlainText {
public:
    QString operator()(const QVariant& value)
    {
        if (!value.isValid() || value.isNull())
            return {};
        if (value.userType() != QMetaType::QByteArray && !value.toString().trimmed().startsWith(QLatin1String("{\\rtf")))
            return value.toString();
        richtext::decodeValue(value, doc_);
        QString text = doc_.toPlainText();
        text.remove(QChar::ObjectReplacementCharacter);
        return text;
    }

private:
    QTextDocument doc_;
};

QString joinParts(const QString& a, const QString& b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + QLatin1Char('\n') + b;
}

void indexQuestion(Database& db, const QVariantList& row, PlainText& plain)
{
    const QString stem = joinParts(plain(row.value(3)), plain(row.value(1)));
    db.exec(QStringLiteral("insert into search_key (a1) values (?)"), {row.value(0)});
    db.exec(QStringLiteral("insert into search_text (rowid, stem, expl) values (?, ?, ?)"),
            {db.lastInsertRowid(), stem, plain(row.value(2))});
}

void removeQuestion(Database& db, const QString& id)
{
    const QVariant key = db.scalar(QStringLiteral("select id from search_key where a1 = ?"), {id});
    if (!key.isValid())
        return;
    db.exec(QStringLiteral("delete from search_text where rowid = ?"), {key});
    db.exec(QStringLiteral("delete from search_key where id = ?"), {key});
}

void indexArticles(Database& db, PlainText& plain)
{
    db.exec(QStringLiteral("delete from search_rule"));
    for (const QVariantList& r : db.rows(QStringLiteral("select ftid, sn, n from tab_rule where ifnull(ftid,'') <> ''")))
        db.exec(QStringLiteral("insert into search_rule (ftid, body) values (?, ?)"),
                {r.value(0), joinParts(r.value(1).toString().trimmed(), plain(r.value(2)))});
}

} // namespace

bool hasSearchIndex(const Database& db)
{
    return db.hasTable(QStringLiteral("search_text")) && db.hasTable(QStringLiteral("search_key")) &&
           db.hasTable(QStringLiteral("search_rule"));
}

void buildSearchIndex(Database& db, const IndexProgress& progress)
{
    Transaction tx(db);
    db.execScript(QString::fromUtf8(kIndexTables));
    const int total = db.scalar(QStringLiteral("select count(*) from tab_answ")).toInt();
    PlainText plain;
    auto st = db.prepare(kTextsSql + QStringLiteral(" order by a.A1"));
    int done = 0;
    while (st->step()) {
        QVariantList row;
        for (int c = 0; c < 4; ++c)
            row << st->column(c);
        indexQuestion(db, row, plain);
        if (progress && (++done % 500 == 0 || done == total))
            progress(done, total);
    }
    indexArticles(db, plain);
    // Fewer, larger segments: searches read less.
    db.exec(QStringLiteral("insert into search_text (search_text) values ('optimize')"));
    tx.commit();
}

void updateSearchIndex(Database& db, const QStringList& questionIds, bool articles)
{
    if (!hasSearchIndex(db))
        return; // the first search builds it with everything in it
    Transaction tx(db);
    QStringList ids;
    for (const QString& id : questionIds) {
        if (!id.contains(QLatin1Char('-'))) {
            ids << id;
            continue;
        }
        // The parts of a multi-part question share the stem that may have changed.
        const QString caseKey = id.left(16);
        for (const QVariantList& r : db.rows(QStringLiteral("select A1 from tab_answ where ") + Database::prefixRange(QStringLiteral("A1"), caseKey)))
            ids << r.value(0).toString();
        ids << id;
    }
    ids.removeDuplicates();
    PlainText plain;
    for (const QString& id : ids) {
        removeQuestion(db, id);
        const QVector<QVariantList> rows = db.rows(kTextsSql + QStringLiteral(" where a.A1 = ?"), {id});
        if (!rows.isEmpty())
            indexQuestion(db, rows.first(), plain);
    }
    if (articles)
        indexArticles(db, plain);
    tx.commit();
}

QuestionText indexedText(const Database& db, const QString& id)
{
    const QVector<QVariantList> rows = db.rows(
        QStringLiteral("select s.stem, s.expl from search_text s join search_key k on k.id = s.rowid where k.a1 = ?"),
        {id});
    if (rows.isEmpty())
        return {};
    return {rows.first().value(0).toString(), rows.first().value(1).toString()};
}

} // namespace qiming
