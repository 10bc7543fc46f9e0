#pragma once
// Copies of the bank in a backups/ folder beside it, taken with SQLite's online backup while the
// bank is open, before anything rewrites many of its rows (an upgrade merge, a content update).

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace qiming {

class Database;

// How many backups are kept; the oldest go first.
inline constexpr int kKeptBackups = 10;

QString backupFolderFor(const QString& bankPath);

// Writes a consistent copy of db (open on bankPath) to backups/<bank name>-yyyyMMdd-HHmmss.mdb,
// then removes all but the newest kKeptBackups. Returns the new file's path. Throws DbError when
// no complete copy could be written (nothing half written stays behind).
QString backupBank(Database& db, const QString& bankPath, const QDateTime& now = QDateTime::currentDateTime());

// Removes the unfinished files of backups that were cut short (the program killed while writing
// one). Only while no backup of the bank is being written, as at start-up with the bank claimed.
void removeUnfinishedBackups(const QString& bankPath);

// The backups of a bank, newest first.
QStringList listBackups(const QString& bankPath);

// Replaces everything in db by the backup's content in one step. The backup must be a bank
// (a bank's tables and its password hash). Throws DbError and leaves db as it was on failure.
void restoreBank(Database& db, const QString& backupPath);

} // namespace qiming
