#include "user_bank.h"

#include "database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace qiming {

namespace {

bool holdsResources(const QString& folder)
{
    return QFileInfo::exists(folder + QStringLiteral("/pic/menu.json"));
}

} // namespace

bool isWritable(const QString& path)
{
    // access(2) asks the kernel (ownership, modes, read-only mounts); the write bits are
    // asked as well, as root passes access(2) whatever they are.
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    return ::access(native.constData(), W_OK) == 0 && ::stat(native.constData(), &st) == 0 &&
           (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

bool isBankFile(const QString& path)
{
    try {
        Database db;
        db.open(path, Database::OpenMode::ReadOnly);
        if (db.scalar(QStringLiteral("PRAGMA quick_check")).toString() != QLatin1String("ok"))
            return false;
        for (const char* table : {"tab_answ", "tab_kmmc", "tab_lock"})
            if (!db.hasTable(QLatin1String(table)))
                return false;
        return true;
    } catch (const DbError&) {
        return false;
    }
}

QString findProgramFolder(const QString& executableFolder)
{
    const QString beside = QDir::cleanPath(executableFolder);
    if (!holdsResources(beside)) {
        const QString installed = QDir::cleanPath(beside + QStringLiteral("/../share/qiming"));
        if (holdsResources(installed))
            return installed + QLatin1Char('/');
    }
    return beside + QLatin1Char('/');
}

QString defaultUserBankPath()
{
    // AppDataLocation of the program ("qiming", no organisation), spelt out so that tools and
    // tests with other application names find the same place.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/qiming/") +
           QLatin1String(kBankFile);
}

BankCopy ensureUserBank(const QString& shippedBank, const QString& userBank)
{
    BankCopy result;
    if (QFileInfo::exists(userBank))
        return result;
    if (!QFileInfo::exists(shippedBank)) {
        result.error = QStringLiteral("找不到软件自带的题库：%1").arg(QDir::toNativeSeparators(shippedBank));
        return result;
    }
    const QFileInfo target(userBank);
    if (!QDir().mkpath(target.absolutePath())) {
        result.error = QStringLiteral("无法建立文件夹：%1").arg(QDir::toNativeSeparators(target.absolutePath()));
        return result;
    }
    const QString part = userBank + QStringLiteral(".part");
    QFile::remove(part);
    const auto fail = [&] {
        QFile::remove(part);
        result.error = QStringLiteral("无法复制题库到：%1").arg(QDir::toNativeSeparators(userBank));
        return result;
    };
    if (!QFile::copy(shippedBank, part))
        return fail();
    // A damaged or foreign shipped file would become a bank that never opens; what is checked is
    // the copy that would be renamed into place.
    if (!isBankFile(part)) {
        QFile::remove(part);
        result.error = QStringLiteral("软件自带的题库已损坏，无法使用：%1\n请重新安装启明学堂。")
                           .arg(QDir::toNativeSeparators(shippedBank));
        return result;
    }
    if (!QFile::setPermissions(part, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther))
        return fail();
    {
        QFile f(part); // on disk before the name says it is there
        if (!f.open(QIODevice::ReadWrite) || ::fsync(f.handle()) != 0)
            return fail();
    }
    if (!QFile::rename(part, userBank))
        return fail();
    result.copied = true;
    return result;
}

bool useWriteAheadLog(Database& db)
{
    try {
        // "main" only: an attached file keeps its own mode.
        if (db.scalar(QStringLiteral("PRAGMA main.journal_mode=WAL")).toString().compare(QLatin1String("wal"),
                                                                                          Qt::CaseInsensitive) != 0)
            return false;
        db.execScript(QStringLiteral("PRAGMA main.synchronous=FULL;"));
        return true;
    } catch (const DbError&) {
        return false;
    }
}

QString unwritableReason(const QString& bankPath)
{
    const QFileInfo info(bankPath);
    if (info.exists() && !isWritable(info.absoluteFilePath()))
        return QStringLiteral("题库文件只读：%1").arg(QDir::toNativeSeparators(info.absoluteFilePath()));
    // SQLite writes its journal beside the bank.
    if (!isWritable(info.absolutePath()))
        return QStringLiteral("题库所在的文件夹只读：%1").arg(QDir::toNativeSeparators(info.absolutePath()));
    return {};
}

} // namespace qiming
