#include "upgrade.h"

#include "content_update.h"

#include "search/search_index.h"

#include "store/bank_lock.h"
#include "store/data_module.h"

#include <initializer_list>
#include <utility>

namespace qiming {

namespace {

// The tables a package brings, in the order they are appended, and how their rows are taken.
// A package brings questions, not the progress of whoever made it: its answers, notes, voids
// and counters are left behind (the counters are raised by the questions it adds), and a
// chapter, law entry or article the bank already has by its key is kept as it is rather than
// added a second time.
struct MergeRule {
    const char* table;
    const char* key; // rows whose key the bank has are skipped; null: none
    // column -> the value it starts with; %1 stands for the package's value
    std::initializer_list<std::pair<const char*, const char*>> fresh;
};
const MergeRule kMergeRules[] = {
    {"tab_kmmc", "C1", {{"C3", "0"}, {"C4", "0"}, {"D1", "0"}, {"D2", "0"}, {"C6", "'0'"}}},
    {"tab_exer", nullptr, {}},
    {"tab_answ", nullptr,
     {{"A14", "NULL"}, {"E1", "NULL"}, {"E2", "NULL"}, {"E2_1", "NULL"}, {"E3", "0"}, {"E4", "0"},
      {"F1", "CASE WHEN %1 = 2 THEN 2 ELSE 0 END"}, {"csbs", "NULL"}, {"ecount", "0"}}},
    {"tab_rule", "ftid", {{"q", "0"}, {"q1", "0"}, {"q2", "0"}, {"q4", "0"}}},
    {"tab_fgmc", "id", {{"q", "0"}, {"q1", "0"}, {"q2", "0"}, {"q4", "0"}}},
};

// The statement that appends a package table's rows to the bank's by the rule.
QString mergeStatement(const MergeRule& rule, const QStringList& columns, const QString& alias)
{
    QStringList names, values;
    for (const QString& c : columns) {
        const QString quoted = Database::quoteIdentifier(c);
        names << quoted;
        QString value = QStringLiteral("p.") + quoted;
        for (const auto& [column, start] : rule.fresh)
            if (c.compare(QLatin1String(column), Qt::CaseInsensitive) == 0)
                value = QString::fromLatin1(start).replace(QStringLiteral("%1"), QStringLiteral("p.") + quoted);
        values << value;
    }
    const QString table = QString::fromLatin1(rule.table);
    QString sql = QStringLiteral("insert into main.%1 (%2) select %3 from %4.%1 p")
                      .arg(table, names.join(QLatin1Char(',')), values.join(QLatin1Char(',')), alias);
    if (rule.key)
        sql += QStringLiteral(" where p.%1 is null or p.%1 not in (select %1 from main.%2 where %1 is not null)")
                   .arg(QLatin1String(rule.key), table);
    return sql;
}

const QString kAlias = QStringLiteral("upgrade_file");

bool openPackage(TDM1& dm, const QString& path, QString& package, QString& product)
{
    try {
        dm.ADOCn2.close();
        dm.ADOCn2.open(path, Database::OpenMode::ReadOnly);
        // A file locked with a password is a bank, not a package: it cannot be opened without one.
        if (dm.ADOCn2.hasTable(QStringLiteral("tab_lock")) &&
            dm.ADOCn2.scalar(QStringLiteral("select count(*) from tab_lock")).toLongLong() > 0) {
            dm.ADOCn2.close();
            return false;
        }
        Dataset& q = dm.Cn2Query1;
        q.close();
        q.setSql(QStringLiteral("select * from tab_sj"));
        q.open();
        package = q.text(QStringLiteral("sjbs"));
        product = q.text(QStringLiteral("cpbs"));
        q.close();
        return true;
    } catch (const DbError&) {
        dm.ADOCn2.close();
        return false;
    }
}

// Column names of a table, in order; empty when there is no such table.
QStringList columnNames(const Database& db, const QString& schema, const QString& table)
{
    QStringList names;
    for (const auto& row : db.rows(QStringLiteral("select name from pragma_table_info(?, ?)"), {table, schema}))
        names << row.value(0).toString();
    return names;
}

bool sameColumns(const QStringList& a, const QStringList& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (a[i].compare(b[i], Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

} // namespace

UpgradeMessage upgradeMessage(UpgradeResult result, const UpgradeProblem& problem)
{
    switch (result) {
    case UpgradeResult::Merged:
        return {QStringLiteral("提示"), QStringLiteral("升级成功！"), 0};
    case UpgradeResult::CannotOpen:
        return {QStringLiteral("错误"), QStringLiteral("无法打开升级文件！"), 2};
    case UpgradeResult::OtherProduct:
        return {QStringLiteral("提示"), QStringLiteral("升级文件不属于本软件！"), 1};
    case UpgradeResult::AlreadyApplied:
        return {QStringLiteral("提示"), QStringLiteral("您已升级过了！"), 1};
    case UpgradeResult::ForeignColumns:
        return {QStringLiteral("提示"),
                QStringLiteral("升级文件不属于本软件！\n数据表 %1 的列与题库不符。").arg(problem.table), 1};
    case UpgradeResult::Failed:
        if (!problem.table.isEmpty())
            return {QStringLiteral("提示"), QStringLiteral("升级失败！\n数据表 %1：%2").arg(problem.table, problem.reason),
                    2};
        break;
    }
    return {QStringLiteral("提示"), QStringLiteral("升级失败！"), 2};
}

UpgradeResult MergeUpgradeFile(TDM1& dm, const QString& path, UpgradeProblem* problem)
{
    UpgradeProblem unused;
    UpgradeProblem& why = problem ? *problem : unused;
    why = {};
    QString package, product;
    if (!openPackage(dm, path, package, product))
        return UpgradeResult::CannotOpen;

    Database& db = dm.ADOCn1;
    if (db.scalar(QStringLiteral("select count(*) from tab_sj where cpbs=:cpbs"), {product}).toLongLong() == 0)
        return UpgradeResult::OtherProduct;
    if (db.scalar(QStringLiteral("select count(*) from tab_sj where sjbs=:sjbs"), {package}).toLongLong() > 0)
        return UpgradeResult::AlreadyApplied;

    // The file joins the bank's connection for the merge; its path travels as a value.
    try {
        db.exec(QStringLiteral("ATTACH DATABASE ? AS ") + kAlias, {path});
    } catch (const DbError&) {
        return UpgradeResult::CannotOpen;
    }
    UpgradeResult result = UpgradeResult::Merged;
    try {
        // Columns are matched by name: a package whose tables were renamed or reordered
        // would otherwise land in the wrong columns.
        QVector<QStringList> columns;
        for (const MergeRule& rule : kMergeRules) {
            const QString t = QString::fromLatin1(rule.table);
            const QStringList ours = columnNames(db, QStringLiteral("main"), t);
            const QStringList theirs = columnNames(db, kAlias, t);
            why.table = t;
            if (theirs.isEmpty()) {
                why.reason = QStringLiteral("升级文件中没有这个数据表。");
                result = UpgradeResult::Failed;
                break;
            }
            if (!sameColumns(ours, theirs)) {
                result = UpgradeResult::ForeignColumns;
                break;
            }
            columns << ours;
        }
        if (result == UpgradeResult::Merged) {
            Transaction tx(db);
            for (int i = 0; i < columns.size(); ++i) {
                why.table = QString::fromLatin1(kMergeRules[i].table);
                db.exec(mergeStatement(kMergeRules[i], columns[i], kAlias));
            }
            why.table = QStringLiteral("tab_answ");
            db.exec(QStringLiteral("DROP TABLE IF EXISTS temp.added_questions"));
            db.exec(QStringLiteral("CREATE TEMP TABLE added_questions AS SELECT A1 FROM %1.tab_answ").arg(kAlias));
            countAddedQuestions(db);
            db.exec(QStringLiteral("DROP TABLE temp.added_questions"));
            why.table = QStringLiteral("tab_sj");
            db.exec(QStringLiteral("insert into tab_sj(sjbs,cpbs) values(:sjbs,:cpbs)"), {package, product});
            if (hasSearchIndex(db)) {
                QStringList merged;
                for (const QVariantList& r : db.rows(QStringLiteral("select A1 from %1.tab_answ").arg(kAlias)))
                    merged << r.value(0).toString();
                updateSearchIndex(db, merged, true);
            }
            tx.commit();
            why = {};
        }
    } catch (const DbError& e) {
        why.reason = e.userMessage(QStringLiteral("本次升级"));
        result = UpgradeResult::Failed;
    }
    try {
        db.exec(QStringLiteral("DETACH DATABASE ") + kAlias);
    } catch (const DbError&) {
        // A file left attached is detached when the connection closes.
    }
    // Every open row set of the bank may now be out of date.
    for (Dataset* set : {&dm.Cn1Table_kmmc, &dm.Cn1Table_fgmc}) {
        if (!set->isOpen())
            continue;
        try {
            set->requery();
        } catch (const DbError&) {
            set->close(); // opened afresh by its next user
        }
    }
    return result;
}

} // namespace qiming
