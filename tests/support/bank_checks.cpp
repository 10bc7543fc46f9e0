#include "bank_checks.h"

#include "store/database.h"

namespace qiming::testing {

QStringList integrityProblems(Database& db)
{
    QStringList problems;
    for (const auto& row : db.rows(QStringLiteral("PRAGMA integrity_check")))
        if (row.value(0).toString() != QLatin1String("ok"))
            problems << row.value(0).toString();
    return problems;
}

QStringList paperProblems(Database& db)
{
    QStringList problems;
    for (const auto& row : db.rows(QStringLiteral("select A1 from tab_cj"))) {
        const QString table = row.value(0).toString();
        if (!db.hasTable(table))
            problems << QStringLiteral("archive row %1 without its table").arg(table);
        else if (db.scalar(QStringLiteral("select count(*) from ") + Database::quoteIdentifier(table)).toLongLong() == 0)
            problems << QStringLiteral("paper %1 without questions").arg(table);
    }
    for (const QString& table : db.tableNames()) {
        if (!table.startsWith(QLatin1String("tab_exam"), Qt::CaseInsensitive))
            continue;
        if (db.scalar(QStringLiteral("select count(*) from tab_cj where A1=?"), {table}).toLongLong() == 0)
            problems << QStringLiteral("paper table %1 without its archive row").arg(table);
    }
    return problems;
}

QStringList counterProblems(Database& db)
{
    QStringList problems;
    const auto chapters = db.rows(QStringLiteral(
        "select k.C1, ifnull(k.D1,0), (select ifnull(sum(a.E3),0) from tab_answ a where a.A10 like k.C1 || '%') "
        "from tab_kmmc k"));
    for (const auto& row : chapters)
        if (row.value(1).toLongLong() != row.value(2).toLongLong())
            problems << QStringLiteral("chapter %1 counts %2 answers, its questions %3")
                            .arg(row.value(0).toString())
                            .arg(row.value(1).toLongLong())
                            .arg(row.value(2).toLongLong());
    const qint64 logged = db.scalar(QStringLiteral("select ifnull(sum(A2),0) from tab_rz")).toLongLong();
    const qint64 attempts = db.scalar(QStringLiteral("select ifnull(sum(E3),0) from tab_answ")).toLongLong();
    if (logged != attempts)
        problems << QStringLiteral("the day log counts %1 answers, the questions %2").arg(logged).arg(attempts);
    return problems;
}

} // namespace qiming::testing
