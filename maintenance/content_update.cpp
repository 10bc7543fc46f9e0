#include "content_update.h"

#include "search/search_index.h"

#include "store/content_version.h"
#include "store/database.h"


namespace qiming {

namespace {

const QString kLinkColumns[] = {QStringLiteral("K3"), QStringLiteral("K4"),  QStringLiteral("K5"),
                                QStringLiteral("K6"), QStringLiteral("K7"),  QStringLiteral("K8"),
                                QStringLiteral("K9"), QStringLiteral("K10"), QStringLiteral("K11"),
                                QStringLiteral("K12")};

// The question columns that come from the publisher; every other column is the candidate's.
QString questionContentColumns()
{
    QStringList columns = {QStringLiteral("A2"), QStringLiteral("A2_1")};
    for (const QString& k : kLinkColumns)
        columns << k;
    columns << QStringLiteral("A10") << QStringLiteral("A13") << QStringLiteral("xx");
    return columns.join(QLatin1Char(','));
}

// Shipped questions the candidate never changed: not their own and not saved in the editor.
const char* const kUntouched = "ifnull(m.ecount,0)=0 AND ifnull(m.F1,0)<>2 AND m.A1 NOT LIKE 'US%'";

// Adds the shipped rows whose key the user's table lacks; returns how many.
int addMissing(Database& db, const QString& table, const QString& key, const QString& columns,
               const QString& values)
{
    return db.exec(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 FROM shipped.%1 s "
                                  "WHERE s.%4 NOT IN (SELECT %4 FROM main.%1 WHERE %4 IS NOT NULL)")
                       .arg(table, columns, values, key));
}

// Replaces the content columns of rows both tables hold where they differ.
int replaceChanged(Database& db, const QString& table, const QString& key, const QString& columns,
                   const QString& extraCondition = QString())
{
    QStringList sColumns;
    for (const QString& c : columns.split(QLatin1Char(',')))
        sColumns << QStringLiteral("s.") + c;
    const QString sList = sColumns.join(QLatin1Char(','));
    QString mList = sList;
    mList.replace(QStringLiteral("s."), QStringLiteral("m."));
    const QString condition = extraCondition.isEmpty() ? QString() : QStringLiteral(" AND ") + extraCondition;
    return db.exec(QStringLiteral("UPDATE main.%1 AS m SET (%2) = (SELECT %3 FROM shipped.%1 s WHERE s.%4 = m.%4) "
                                  "WHERE EXISTS (SELECT 1 FROM shipped.%1 s WHERE s.%4 = m.%4 AND (%5) IS NOT (%3))%6")
                       .arg(table, columns, sList, key, mList, condition));
}

// Moves what the questions in temp.moved_questions counted from the chapters and articles they
// left to the ones they joined: their number (C3, q), answered questions (C4, q1), answers
// (D1, q2) and wrong answers (D2, q4). A chapter both codes lie under, and an article, law or
// group both link sets name, keeps its counts.
void moveCounters(Database& db)
{
    db.exec(QStringLiteral(
        "UPDATE main.tab_kmmc SET C3 = ifnull(C3,0) + d.c, C4 = ifnull(C4,0) + d.done, D1 = ifnull(D1,0) + d.tries, "
        "D2 = ifnull(D2,0) + d.wrong FROM (SELECT k.rowid AS r, sum(x.sign) AS c, sum(x.sign * x.done) AS done, "
        "sum(x.sign * x.tries) AS tries, sum(x.sign * x.wrong) AS wrong FROM main.tab_kmmc k JOIN "
        "(SELECT old_code AS code, -1 AS sign, done, tries, wrong FROM temp.moved_questions "
        "WHERE old_code IS NOT new_code UNION ALL "
        "SELECT new_code, 1, done, tries, wrong FROM temp.moved_questions WHERE old_code IS NOT new_code) x "
        "ON substr(x.code,1,length(k.C1)) = k.C1 WHERE k.C1 <> '' GROUP BY k.rowid) AS d "
        "WHERE tab_kmmc.rowid = d.r"));

    // Each question's links once, however many slots name an article.
    QStringList oldLinks, newLinks;
    for (int n = 3; n <= 12; ++n) {
        oldLinks << QStringLiteral("SELECT A1, o%1 AS ftid FROM temp.moved_questions WHERE ifnull(o%1,'') <> ''").arg(n);
        newLinks << QStringLiteral("SELECT A1, n%1 AS ftid FROM temp.moved_questions WHERE ifnull(n%1,'') <> ''").arg(n);
    }
    db.exec(QStringLiteral("DROP TABLE IF EXISTS temp.moved_links"));
    db.exec(QStringLiteral("CREATE TEMP TABLE moved_links AS SELECT l.A1 AS A1, l.ftid AS ftid, l.sign AS sign "
                           "FROM (SELECT A1, ftid, -1 AS sign FROM (%1) UNION ALL "
                           "SELECT A1, ftid, 1 FROM (%2)) l")
                .arg(oldLinks.join(QStringLiteral(" UNION ")), newLinks.join(QStringLiteral(" UNION "))));
    const QString sums = QStringLiteral("sum(l.sign) AS c, sum(l.sign * m.done) AS done, sum(l.sign * m.tries) AS tries, "
                                        "sum(l.sign * m.wrong) AS wrong");
    db.exec(QStringLiteral("UPDATE main.tab_rule SET q = ifnull(q,0) + t.c, q1 = ifnull(q1,0) + t.done, "
                           "q2 = ifnull(q2,0) + t.tries, q4 = ifnull(q4,0) + t.wrong FROM "
                           "(SELECT l.ftid AS ftid, %1 FROM temp.moved_links l JOIN temp.moved_questions m "
                           "ON m.A1 = l.A1 GROUP BY l.ftid) AS t WHERE tab_rule.ftid = t.ftid")
                .arg(sums));
    // A law or group once per question and side, however many of its articles the question names.
    db.exec(QStringLiteral("UPDATE main.tab_fgmc SET q = ifnull(q,0) + t.c, q1 = ifnull(q1,0) + t.done, "
                           "q2 = ifnull(q2,0) + t.tries, q4 = ifnull(q4,0) + t.wrong FROM "
                           "(SELECT l.ftid AS id, %1 FROM (SELECT A1, sign, substr(ftid,1,6) AS ftid FROM temp.moved_links "
                           "UNION SELECT A1, sign, substr(ftid,1,2) FROM temp.moved_links) l "
                           "JOIN temp.moved_questions m ON m.A1 = l.A1 GROUP BY l.ftid) AS t WHERE tab_fgmc.id = t.id")
                .arg(sums));

    // Wrong answers are never more than the answers, nor fewer than none.
    db.exec(QStringLiteral("UPDATE main.tab_kmmc SET D2 = max(0, min(D2, ifnull(D1,0))) WHERE D2 < 0 OR D2 > ifnull(D1,0)"));
    for (const char* table : {"tab_rule", "tab_fgmc"})
        db.exec(QStringLiteral("UPDATE main.%1 SET q4 = max(0, min(q4, ifnull(q2,0))) WHERE q4 < 0 OR q4 > ifnull(q2,0)")
                    .arg(QLatin1String(table)));
    db.exec(QStringLiteral("UPDATE main.tab_kmmc SET C6 = CASE WHEN ifnull(D1,0) <= 0 THEN '0' "
                           "ELSE printf('%2.2f', (D1 - ifnull(D2,0)) * 100.0 / D1) END "
                           "WHERE C1 IN (SELECT k.C1 FROM main.tab_kmmc k JOIN temp.moved_questions m "
                           "ON substr(m.old_code,1,length(k.C1)) = k.C1 OR substr(m.new_code,1,length(k.C1)) = k.C1)"));
    db.exec(QStringLiteral("DROP TABLE temp.moved_links"));
    db.exec(QStringLiteral("DROP TABLE temp.moved_questions"));
}

} // namespace

void countAddedQuestions(Database& db)
{
    // Question counts grow by the added questions only, as question entry counts them: a chapter
    // and each ancestor by prefix; each article, law entry and group a question links to, once.
    // CROSS JOIN keeps the few added rows outside, each probing the questions by key.
    const QString addedRows = QStringLiteral("temp.added_questions n CROSS JOIN main.tab_answ a ON a.A1 = n.A1");
    db.exec(QStringLiteral("DROP TABLE IF EXISTS temp.added_sections"));
    db.exec(QStringLiteral("CREATE TEMP TABLE added_sections AS SELECT a.A10 AS code, count(*) AS c FROM %1 "
                           "GROUP BY a.A10")
                .arg(addedRows));
    db.exec(QStringLiteral("UPDATE main.tab_kmmc SET C3 = ifnull(C3,0) + (SELECT sum(t.c) FROM temp.added_sections t "
                           "WHERE substr(t.code,1,length(tab_kmmc.C1)) = tab_kmmc.C1) "
                           "WHERE C1 <> '' AND EXISTS (SELECT 1 FROM temp.added_sections t "
                           "WHERE substr(t.code,1,length(tab_kmmc.C1)) = tab_kmmc.C1)"));
    // Each (question, article) pair once, however many slots name the article.
    QStringList linkRows;
    for (const QString& k : kLinkColumns)
        linkRows << QStringLiteral("SELECT a.A1 AS A1, a.%1 AS ftid FROM %2 WHERE ifnull(a.%1,'') <> ''").arg(k, addedRows);
    db.exec(QStringLiteral("DROP TABLE IF EXISTS temp.added_links"));
    db.exec(QStringLiteral("CREATE TEMP TABLE added_links AS ") + linkRows.join(QStringLiteral(" UNION ")));
    db.exec(QStringLiteral("UPDATE main.tab_rule SET q = ifnull(q,0) + t.c FROM "
                           "(SELECT ftid, count(*) AS c FROM temp.added_links GROUP BY ftid) AS t "
                           "WHERE tab_rule.ftid = t.ftid"));
    db.exec(QStringLiteral("UPDATE main.tab_fgmc SET q = ifnull(q,0) + t.c FROM "
                           "(SELECT p, count(*) AS c FROM (SELECT A1, substr(ftid,1,6) AS p FROM temp.added_links "
                           "UNION SELECT A1, substr(ftid,1,2) FROM temp.added_links) GROUP BY p) AS t "
                           "WHERE tab_fgmc.id = t.p"));
    db.exec(QStringLiteral("DROP TABLE temp.added_links"));
    db.exec(QStringLiteral("DROP TABLE temp.added_sections"));
}

ContentOffer checkContentUpdate(const Database& db, const QString& shippedPath)
{
    ContentOffer offer;
    try {
        Database shipped;
        shipped.open(shippedPath, Database::OpenMode::ReadOnly);
        const QString product = QStringLiteral("SELECT cpbs FROM tab_sj WHERE cpbs IS NOT NULL LIMIT 1");
        if (shipped.scalar(product).toString() != db.scalar(product).toString())
            return offer;
        offer.shippedVersion = contentVersion(shipped);
        offer.offered = !offer.shippedVersion.isEmpty() && offer.shippedVersion > contentVersion(db);
    } catch (const DbError&) {
        offer = {};
    }
    return offer;
}

ContentUpdateResult applyContentUpdate(Database& db, const QString& shippedPath)
{
    ContentUpdateResult result;
    QString version;
    {
        Database shipped;
        shipped.open(shippedPath, Database::OpenMode::ReadOnly);
        version = contentVersion(shipped);
    }
    // ATTACH is refused inside a transaction, so it encloses it.
    db.exec(QStringLiteral("ATTACH DATABASE ? AS shipped"), {shippedPath});
    struct Detach {
        Database& db;
        ~Detach()
        {
            try {
                db.exec(QStringLiteral("DETACH DATABASE shipped"));
            } catch (const DbError&) {
            }
        }
    } detach{db};

    Transaction tx(db);
    db.exec(QStringLiteral("DROP TABLE IF EXISTS temp.added_questions"));
    db.exec(QStringLiteral("CREATE TEMP TABLE added_questions AS SELECT A1 FROM shipped.tab_answ "
                           "WHERE A1 NOT IN (SELECT A1 FROM main.tab_answ)"));

    // The questions whose searched texts this update adds or replaces, noted before it does.
    QStringList reindexed;
    if (hasSearchIndex(db))
        for (const QVariantList& r : db.rows(QStringLiteral(
                 "SELECT A1 FROM temp.added_questions UNION "
                 "SELECT e.A1 FROM main.tab_exer e JOIN shipped.tab_exer s ON s.A1 = e.A1 "
                 "WHERE (e.A15,e.jx) IS NOT (s.A15,s.jx) UNION "
                 "SELECT m.A1 FROM main.tab_answ m JOIN shipped.tab_title s ON s.A1 = substr(m.A1,1,16) "
                 "WHERE instr(m.A1,'-') > 0 AND NOT EXISTS "
                 "(SELECT 1 FROM main.tab_title t WHERE t.A1 = s.A1 AND t.A15 IS s.A15)")))
            reindexed << r.value(0).toString();

    // Chapters: counters start at 0; question counts grow below with the added questions.
    result.chapters = addMissing(db, QStringLiteral("tab_kmmc"), QStringLiteral("C1"),
                                 QStringLiteral("C1,C1_1,C2,C3,C4,D1,D2,C6,C7,jx,bh"),
                                 QStringLiteral("s.C1,s.C1_1,s.C2,0,0,0,0,'0',s.C7,s.jx,s.bh"));
    replaceChanged(db, QStringLiteral("tab_kmmc"), QStringLiteral("C1"), QStringLiteral("C1_1,C2,C7,jx,bh"));

    // Question types: new types as shipped; the paper sizes, scores and times are the candidate's.
    for (int s = 1; s <= 5; ++s) {
        const QString table = QStringLiteral("tab_tx%1").arg(s);
        addMissing(db, table, QStringLiteral("A1"), QStringLiteral("A1,B1,B2,B3,time"),
                   QStringLiteral("s.A1,s.B1,s.B2,s.B3,s.time"));
        replaceChanged(db, table, QStringLiteral("A1"), QStringLiteral("B1"));
    }

    // Questions whose key changes, noted before the key is replaced.
    db.exec(QStringLiteral("DROP TABLE IF EXISTS temp.rekeyed_questions"));
    db.exec(QStringLiteral("CREATE TEMP TABLE rekeyed_questions AS SELECT m.A1 FROM main.tab_answ m "
                           "JOIN shipped.tab_answ s ON s.A1 = m.A1 WHERE m.A2 IS NOT s.A2 AND ") +
            QLatin1String(kUntouched));

    // Questions the update moves to another chapter or other articles, with what their answers
    // counted, noted before they move (the candidate's own and edited questions stay put).
    // A question's wrong answers are not kept one by one: its wrong balance (E4) gives the
    // fewest it can have had, which is what moves.
    QStringList oldLinks, newLinks, linkColumns;
    for (const QString& k : kLinkColumns) {
        oldLinks << QStringLiteral("m.") + k;
        newLinks << QStringLiteral("s.") + k;
        linkColumns << QStringLiteral("m.%1 AS o%2, s.%1 AS n%2").arg(k, k.mid(1));
    }
    db.exec(QStringLiteral("DROP TABLE IF EXISTS temp.moved_questions"));
    db.exec(QStringLiteral("CREATE TEMP TABLE moved_questions AS SELECT m.A1 AS A1, m.A10 AS old_code, "
                           "s.A10 AS new_code, %1, ifnull(m.E3,0) AS tries, ifnull(m.E3,0) > 0 AS done, "
                           "min(ifnull(m.E3,0), CASE WHEN ifnull(m.E4,0) < 0 THEN max(1, -m.E4 - 2) ELSE 0 END) "
                           "AS wrong FROM main.tab_answ m JOIN shipped.tab_answ s ON s.A1 = m.A1 "
                           "WHERE (m.A10 IS NOT s.A10 OR (%2) IS NOT (%3)) AND %4")
                .arg(linkColumns.join(QStringLiteral(", ")), oldLinks.join(QLatin1Char(',')),
                     newLinks.join(QLatin1Char(',')), QLatin1String(kUntouched)));

    const QString content = questionContentColumns();
    const QString shippedContent = QStringLiteral("s.") + QString(content).replace(QStringLiteral(","), QStringLiteral(",s."));
    const QString userContent = QString(shippedContent).replace(QStringLiteral("s."), QStringLiteral("m."));
    result.changed = db.scalar(QStringLiteral(
        "SELECT count(*) FROM main.tab_answ m WHERE %1 AND ("
        "EXISTS (SELECT 1 FROM shipped.tab_answ s WHERE s.A1 = m.A1 AND (%2) IS NOT (%3)) OR "
        "EXISTS (SELECT 1 FROM shipped.tab_exer s JOIN main.tab_exer e ON e.A1 = s.A1 "
        "WHERE e.A1 = m.A1 AND (e.A15,e.jx) IS NOT (s.A15,s.jx)))")
                                   .arg(QLatin1String(kUntouched), userContent, shippedContent))
                         .toInt();
    result.added = addMissing(db, QStringLiteral("tab_answ"), QStringLiteral("A1"),
                              QStringLiteral("A1,") + content + QStringLiteral(",E3,E4,F1,ecount"),
                              QStringLiteral("s.A1,") + shippedContent + QStringLiteral(",0,0,0,0"));
    replaceChanged(db, QStringLiteral("tab_answ"), QStringLiteral("A1"), content, QString::fromLatin1(kUntouched));
    // Texts of added questions, and changed texts of questions the candidate left alone.
    addMissing(db, QStringLiteral("tab_exer"), QStringLiteral("A1"), QStringLiteral("A1,A15,jx"),
               QStringLiteral("s.A1,s.A15,s.jx"));
    db.exec(QStringLiteral(
                "UPDATE main.tab_exer AS e SET (A15,jx) = (SELECT s.A15,s.jx FROM shipped.tab_exer s WHERE s.A1 = e.A1) "
                "WHERE EXISTS (SELECT 1 FROM shipped.tab_exer s WHERE s.A1 = e.A1 AND (e.A15,e.jx) IS NOT (s.A15,s.jx)) "
                "AND EXISTS (SELECT 1 FROM main.tab_answ m WHERE m.A1 = e.A1 AND %1)")
                .arg(QLatin1String(kUntouched)));
    addMissing(db, QStringLiteral("tab_title"), QStringLiteral("A1"), QStringLiteral("A1,A15"),
               QStringLiteral("s.A1,s.A15"));
    replaceChanged(db, QStringLiteral("tab_title"), QStringLiteral("A1"), QStringLiteral("A15"));

    // The wrong set follows the new key: the last answer is judged again.
    result.rejudged = db.exec(QStringLiteral(
        "UPDATE main.tab_answ SET E4 = CASE WHEN E2 = A2 THEN 0 WHEN ifnull(E4,0) >= 0 THEN -3 ELSE E4 END "
        "WHERE A1 IN (SELECT A1 FROM temp.rekeyed_questions) AND ifnull(E2,'') NOT IN ('','zero')"));

    // Catalogue and articles: new rows with empty counters, names and texts as shipped.
    result.articles = addMissing(db, QStringLiteral("tab_fgmc"), QStringLiteral("id"),
                                 QStringLiteral("id,n,bh,q,q1,q2,q4"), QStringLiteral("s.id,s.n,s.bh,0,0,0,0"));
    replaceChanged(db, QStringLiteral("tab_fgmc"), QStringLiteral("id"), QStringLiteral("n,bh"));
    result.articles += addMissing(db, QStringLiteral("tab_rule"), QStringLiteral("ftid"),
                                  QStringLiteral("ftid,id,sn,n,q,q1,q2,q4"),
                                  QStringLiteral("s.ftid,s.id,s.sn,s.n,0,0,0,0"));
    replaceChanged(db, QStringLiteral("tab_rule"), QStringLiteral("ftid"), QStringLiteral("id,sn,n"));

    countAddedQuestions(db);
    moveCounters(db);

    db.exec(QStringLiteral("DROP TABLE temp.added_questions"));
    db.exec(QStringLiteral("DROP TABLE temp.rekeyed_questions"));
    updateSearchIndex(db, reindexed, true);
    stampContentVersion(db, version);
    tx.commit();
    return result;
}

} // namespace qiming
