#include "bank_backup.h"

#include "database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>

namespace qiming {

namespace {

// The backup's name pattern: the bank's base name, a date and a time, in that order, so the
// names sort by age.
QString backupPrefix(const QString& bankPath)
{
    return QFileInfo(bankPath).completeBaseName() + QLatin1Char('-');
}

// Copies every page of one connection's main database to another's in one step.
void copyPages(sqlite3* from, sqlite3* to, const QString& what)
{
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup)
        throw DbError(what + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(to)), sqlite3_errcode(to));
    const int step = sqlite3_backup_step(backup, -1);
    const int finish = sqlite3_backup_finish(backup);
    if (step != SQLITE_DONE || finish != SQLITE_OK) {
        const int code = step != SQLITE_DONE ? step : finish;
        throw DbError(what + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errstr(code)), code);
    }
}

} // namespace

QString backupFolderFor(const QString& bankPath)
{
    return QFileInfo(bankPath).absolutePath() + QStringLiteral("/backups");
}

void removeUnfinishedBackups(const QString& bankPath)
{
    QDir folder(backupFolderFor(bankPath));
    for (const QString& name : folder.entryList({QStringLiteral("*.mdb.part")}, QDir::Files | QDir::Hidden))
        folder.remove(name);
}

QStringList listBackups(const QString& bankPath)
{
    const QDir folder(backupFolderFor(bankPath));
    const QString prefix = backupPrefix(bankPath);
    QStringList names = folder.entryList({prefix + QStringLiteral("*.mdb")}, QDir::Files);
    // "<bank>-yyyyMMdd-HHmmss.mdb", then "-2.mdb", "-3.mdb" ... within the same second.
    const auto age = [&prefix](const QString& name) {
        QStringList parts = name.mid(prefix.size()).chopped(4).split(QLatin1Char('-'));
        const int n = parts.size() > 2 ? parts.takeLast().toInt() : 1;
        return parts.join(QLatin1Char('-')) + QStringLiteral("-%1").arg(n, 6, 10, QLatin1Char('0'));
    };
    std::sort(names.begin(), names.end(), [&](const QString& a, const QString& b) { return age(a) > age(b); });
    for (QString& n : names)
        n = folder.filePath(n);
    return names;
}

QString backupBank(Database& db, const QString& bankPath, const QDateTime& now)
{
    const QString folder = backupFolderFor(bankPath);
    if (!QDir().mkpath(folder))
        throw DbError(QStringLiteral("无法建立备份文件夹：%1").arg(QDir::toNativeSeparators(folder)), SQLITE_CANTOPEN);
    const QString stem = folder + QLatin1Char('/') + backupPrefix(bankPath) +
                         now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = stem + QStringLiteral(".mdb");
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = stem + QStringLiteral("-%1.mdb").arg(n);
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);
    {
        Database copy;
        copy.open(part, Database::OpenMode::Create);
        try {
            copyPages(db.handle(), copy.handle(), QStringLiteral("备份题库失败"));
            // The pages carry the bank's journal mode; a backup is a single file that may be
            // opened read-only, so it keeps a rollback journal whatever the bank uses.
            copy.execScript(QStringLiteral("PRAGMA journal_mode=DELETE;"));
        } catch (...) {
            copy.close();
            QFile::remove(part);
            throw;
        }
    }
    if (!QFile::rename(part, target)) {
        QFile::remove(part);
        throw DbError(QStringLiteral("无法保存备份：%1").arg(QDir::toNativeSeparators(target)), SQLITE_CANTOPEN);
    }
    const QStringList all = listBackups(bankPath);
    for (int i = kKeptBackups; i < all.size(); ++i)
        QFile::remove(all[i]);
    return target;
}

void restoreBank(Database& db, const QString& backupPath)
{
    Database backup;
    backup.open(backupPath, Database::OpenMode::ReadOnly);
    for (const char* table : {"tab_answ", "tab_kmmc", "tab_lock"}) {
        if (!backup.hasTable(QLatin1String(table)))
            throw DbError(QStringLiteral("不是本软件的题库备份：%1").arg(QDir::toNativeSeparators(backupPath)),
                          SQLITE_NOTADB);
    }
    copyPages(backup.handle(), db.handle(), QStringLiteral("恢复备份失败"));
}

} // namespace qiming
