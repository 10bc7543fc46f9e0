#include "test_bank.h"

#include "store/schema.h"

#include <gtest/gtest.h>

using namespace qiming;
using namespace qiming::testing;

namespace {

QString planOf(Database& db, const QString& sql)
{
    QStringList steps;
    for (const auto& row : db.rows(QStringLiteral("EXPLAIN QUERY PLAN ") + sql))
        steps << row.value(3).toString();
    return steps.join(QLatin1Char('\n'));
}

QStringList idsWhere(Database& db, const QString& condition, const QVariantList& params = {})
{
    QStringList ids;
    for (const auto& row : db.rows(QStringLiteral("select A1 from tab_answ where ") + condition +
                                       QStringLiteral(" order by A1"),
                                   params))
        ids << row.value(0).toString();
    return ids;
}

} // namespace

TEST(PrefixRange, SelectsExactlyWhatThePrefixMatchSelects)
{
    const QString top = QString::fromUcs4(U"\U0010FFFF");
    const QString beforeSurrogates = QString::fromUcs4(U"\uD7FF");
    // Codes at the edges of the ranges: the prefix itself, its last character raised or
    // lowered, the highest character after it, characters beyond the surrogates, no code.
    const QStringList codes = {"03",
                               "0301",
                               "030",
                               "02" + top,
                               "03" + top,
                               "03" + top + top,
                               "04",
                               "0",
                               "1",
                               "9",
                               "99",
                               ":",
                               "9" + top,
                               "",
                               QStringLiteral("第一章"),
                               QStringLiteral("第一") + beforeSurrogates,
                               QStringLiteral("第一") + QString::fromUcs4(U"\uE000"),
                               "a'b",
                               "A'b"};
    TestBank bank;
    Database& db = bank.db();
    for (int i = 0; i < codes.size(); ++i)
        db.exec(QStringLiteral("insert into tab_answ (A1, A10) values (?, ?)"),
                {QStringLiteral("Q%1").arg(i, 3, 10, QLatin1Char('0')), codes[i]});
    db.exec(QStringLiteral("insert into tab_answ (A1, A10) values ('QNULL', NULL)"));

    QStringList prefixes = {"", top, "0" + top, "9", "a'", "A", QStringLiteral("第一") + beforeSurrogates};
    for (const QString& code : codes)
        for (int n = 1; n <= code.toUcs4().size(); ++n)
            prefixes << QString::fromUcs4(reinterpret_cast<const char32_t*>(code.toUcs4().constData()), n);
    for (const QString& prefix : prefixes) {
        const QStringList expected = idsWhere(db, QStringLiteral("substr(A10, 1, length(?1)) = ?1"), {prefix});
        EXPECT_EQ(idsWhere(db, Database::prefixRange(QStringLiteral("A10"), prefix)), expected)
            << qPrintable(prefix) << " " << qPrintable(Database::prefixRange(QStringLiteral("A10"), prefix));
    }
    // The empty prefix is every code, and only codes.
    EXPECT_EQ(idsWhere(db, Database::prefixRange(QStringLiteral("A10"), QString())).size(), codes.size());

    // The A10 index serves the range.
    EXPECT_TRUE(planOf(db, QStringLiteral("select * from tab_answ where ") +
                               Database::prefixRange(QStringLiteral("A10"), QStringLiteral("0301")))
                    .contains(QStringLiteral("USING INDEX tab_answ_a10")));
}

TEST(SchemaIndexes, ResettingWindowAnswersVisitsOnlyAnsweredRows)
{
    TestBank bank;
    EXPECT_TRUE(planOf(bank.db(), QStringLiteral("update tab_answ set E2_1='' where E2_1 <> ''"))
                    .contains(QStringLiteral("USING INDEX tab_answ_window_answered")));
}

TEST(SchemaIndexes, AnOlderBankGetsTheMissingIndexesOnConnecting)
{
    TestBank bank("DROP INDEX tab_answ_window_answered; PRAGMA user_version=2;");
    EXPECT_EQ(bank.db().scalar("PRAGMA user_version").toInt(), kSchemaVersion);
    EXPECT_EQ(bank.db().scalar("select count(*) from sqlite_master where name='tab_answ_window_answered'").toInt(), 1);
}
