#include "question_store.h"

#include "search/search_index.h"

#include "question_rules.h"

#include "store/dataset.h"

#include <QMap>

namespace qiming {

namespace {

// The article-key columns K3..K12; slot i is K(i + 3).
QString pointColumn(int slot)
{
    return QStringLiteral("k%1").arg(slot + 3);
}

QString inList(int n)
{
    return Database::placeholders(n);
}

QVariantList asValues(const QStringList& texts)
{
    QVariantList values;
    for (const QString& t : texts)
        values << t;
    return values;
}

void requireSlots(const QStringList& points)
{
    if (points.size() > kMaxLinkedPoints)
        throw DbError(QStringLiteral("a question links at most %1 articles").arg(kMaxLinkedPoints), 1);
}

} // namespace

QVector<QuestionType> readQuestionTypes(Dataset& types)
{
    QVector<QuestionType> result;
    for (int r = 1; r <= types.recordCount(); ++r) {
        types.moveTo(r);
        result.push_back({int(types.integer(QStringLiteral("A1"))), types.text(QStringLiteral("B1"))});
    }
    return result;
}

int nextSequence(const Database& db)
{
    // Jet compares text without regard to case, so a key beginning with "u" counts too. A1
    // compares that way itself, so the range of keys from "U" to before "V" is read off its index.
    const QVariant highest = db.scalar(
        QStringLiteral("select MAX(CINT(substr(A1,-4))) as r4m from tab_answ where A1 >= 'U' and A1 < 'V'"));
    return int(highest.toLongLong()) + 1;
}

void insertQuestion(Database& db, const QString& key, const NewQuestion& q)
{
    requireSlots(q.points);
    QString columns = QStringLiteral("a1,a2,a2_1,a10,a13");
    QVariantList values{key, q.answer, q.optionCount, q.chapter, q.typeCode};
    for (int i = 0; i < q.points.size(); ++i) {
        columns += QLatin1Char(',') + pointColumn(i);
        values << q.points[i];
    }
    columns += QStringLiteral(",f1");
    values << 2; // added by the user

    QString textColumns = QStringLiteral("a1,a15");
    QVariantList texts{key, q.stem};
    if (!q.explanation.isEmpty()) {
        textColumns += QStringLiteral(",jx");
        texts << q.explanation;
    }

    Transaction tx(db);
    db.exec(QStringLiteral("insert into tab_answ (%1) values %2").arg(columns, inList(int(values.size()))), values);
    db.exec(QStringLiteral("insert into tab_exer (%1) values %2").arg(textColumns, inList(int(texts.size()))), texts);
    // A row named by several terms (a 4-character chapter is its own first 4) still gains 1.
    db.exec(QStringLiteral("update tab_kmmc set c3=ifnull(c3,0)+1 where (C1 = ?) or (C1 = ?) or (C1 = ?) or (C1 = ?)"),
            {q.chapter, q.chapter.left(4), q.chapter.left(2), q.chapter.left(1)});
    if (!q.points.isEmpty()) {
        QStringList laws, groups;
        for (const QString& k : q.points) {
            laws << k.left(6);
            groups << k.left(2);
        }
        // An IN list names each row once, so articles sharing a law or group raise it by 1.
        const QString in = inList(int(q.points.size()));
        db.exec(QStringLiteral("update tab_rule set q=ifnull(q,0)+1 where ftid in ") + in, asValues(q.points));
        db.exec(QStringLiteral("update tab_fgmc set q=ifnull(q,0)+1 where id in ") + in, asValues(laws));
        db.exec(QStringLiteral("update tab_fgmc set q=ifnull(q,0)+1 where id in ") + in, asValues(groups));
    }
    updateSearchIndex(db, {key});
    tx.commit();
}

int typeCodeByName(const Database& db, int subject, const QString& name)
{
    const QString table = Database::quoteIdentifier(QStringLiteral("tab_tx%1").arg(subject));
    return db.scalar(QStringLiteral("select a1 from %1 where b1=?").arg(table), {name}).toInt();
}

EditedQuestion saveQuestionEdit(Database& db, const QuestionEdit& e)
{
    requireSlots(e.points);
    Transaction tx(db);
    EditedQuestion result;
    result.typeCode = typeCodeByName(db, e.subject, e.typeName);

    QStringList textSets;
    QVariantList texts;
    if (e.stem) {
        textSets << QStringLiteral("a15=?");
        texts << *e.stem;
    }
    if (e.explanation) {
        textSets << QStringLiteral("jx=?");
        texts << *e.explanation;
    }
    if (!textSets.isEmpty()) {
        texts << e.key;
        db.exec(QStringLiteral("update tab_exer set %1 where a1=?").arg(textSets.join(QLatin1Char(','))), texts);
    }

    // The links before the edit, to move the article counters by what changed.
    const QVariantList before = db.rows(QStringLiteral("select k3,k4,k5,k6,k7,k8,k9,k10,k11,k12 from tab_answ "
                                                       "where a1=?"),
                                        {e.key})
                                    .value(0);

    QString sets = QStringLiteral("a2_1=?,a2=?,a13=?");
    QVariantList values{e.optionCount, e.answer, result.typeCode};
    for (int i = 0; i < kMaxLinkedPoints; ++i) {
        sets += QLatin1Char(',') + pointColumn(i) + QStringLiteral("=?");
        // Readers treat an empty and a NULL slot alike; emptied slots hold "".
        values << (i < e.points.size() ? e.points[i] : QString());
    }
    sets += QStringLiteral(",ecount=ifnull(ecount,0)+1");
    values << e.key;
    if (db.exec(QStringLiteral("update tab_answ set %1 where a1=?").arg(sets), values) == 0)
        throw DbError(QStringLiteral("question %1 is not in the bank").arg(e.key), 1);

    if (e.caseText && isCasePart(e.key))
        db.exec(QStringLiteral("update tab_title set A15=? where A1=?"), {*e.caseText, caseKeyOf(e.key)});

    // An article counts the questions listing it (a question listing it twice counts once, and
    // keys compare without regard to case, as the key columns do): only the links added and
    // removed move their counters.
    const auto linkSet = [](const QStringList& keys) {
        QMap<QString, QString> set; // folded key -> key as written
        for (const QString& k : keys)
            if (!k.isEmpty())
                set.insert(k.toCaseFolded(), k);
        return set;
    };
    QStringList beforeKeys;
    for (const QVariant& k : before)
        beforeKeys << k.toString();
    const auto oldLinks = linkSet(beforeKeys);
    const auto newLinks = linkSet(e.points);
    for (auto it = oldLinks.cbegin(); it != oldLinks.cend(); ++it)
        if (!newLinks.contains(it.key()))
            db.exec(QStringLiteral("update tab_rule set q=ifnull(q,0)-1 where ftid=?"), {it.value()});
    for (auto it = newLinks.cbegin(); it != newLinks.cend(); ++it)
        if (!oldLinks.contains(it.key()))
            db.exec(QStringLiteral("update tab_rule set q=ifnull(q,0)+1 where ftid=?"), {it.value()});
    result.editCount = db.scalar(QStringLiteral("select ecount from tab_answ where a1=?"), {e.key}).toLongLong();
    updateSearchIndex(db, {e.key});
    tx.commit();
    return result;
}

QStringList storedPointLines(const Database& db, const QStringList& keys)
{
    QStringList lines;
    for (const QString& key : keys) {
        const auto article = db.rows(QStringLiteral("select sn, id from tab_rule where ftid=?"), {key});
        if (article.isEmpty()) {
            lines << key;
            continue;
        }
        const QString entry = db.scalar(QStringLiteral("select n from tab_fgmc where id=?"), {article[0][1]}).toString();
        lines << entry + article[0][0].toString();
    }
    return lines;
}

bool isCasePart(const QString& key)
{
    return key.contains(QLatin1Char('-'));
}

QString caseKeyOf(const QString& key)
{
    return key.left(16);
}

} // namespace qiming
