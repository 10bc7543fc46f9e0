#include "upgrade.h"

#include "store/bank_lock.h"
#include "store/data_module.h"

namespace qiming {

namespace {

// The tables a package brings, in the order they are appended.
const char* const kMergedTables[] = {"tab_kmmc", "tab_exer", "tab_answ", "tab_rule", "tab_fgmc"};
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

} // namespace

UpgradeMessage upgradeMessage(UpgradeResult result)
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
    case UpgradeResult::Failed:
        break;
    }
    return {QStringLiteral("提示"), QStringLiteral("升级失败！"), 2};
}

UpgradeResult MergeUpgradeFile(TDM1& dm, const QString& path)
{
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
        Transaction tx(db);
        for (const char* table : kMergedTables) {
            const QString t = QString::fromLatin1(table);
            db.exec(QStringLiteral("insert into %1 select * from %2.%1").arg(t, kAlias));
        }
        db.exec(QStringLiteral("insert into tab_sj(sjbs,cpbs) values(:sjbs,:cpbs)"), {package, product});
        tx.commit();
    } catch (const DbError&) {
        result = UpgradeResult::Failed;
    }
    try {
        db.exec(QStringLiteral("DETACH DATABASE ") + kAlias);
    } catch (const DbError&) {
        // A file left attached is detached when the connection closes.
    }
    // Every open row set of the bank may now be out of date.
    for (Dataset* set : {&dm.Cn1Table_kmmc, &dm.Cn1Table_fgmc})
        if (set->isOpen())
            set->requery();
    return result;
}

} // namespace qiming
