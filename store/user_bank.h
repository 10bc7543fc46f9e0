#pragma once
// Where the program's files are: read-only resources in the program folder (beside the
// executable in the build tree, share/qiming/ when installed) and the candidate's own bank in
// their data folder, copied from the pristine shipped bank on first start.

#include <QString>

namespace qiming {

class Database;

// The shipped bank's name below a program folder, and of the user's copy below their data folder.
inline constexpr const char* kBankFile = "data/QIMING000001.mdb";

// The folder holding pic/, sound/, htm/ and the shipped bank, with a trailing '/': the
// executable's folder when it holds them, else ../share/qiming/ beside an installed bin/.
QString findProgramFolder(const QString& executableFolder);

// The candidate's bank: the program's data folder (QStandardPaths::AppDataLocation, e.g.
// ~/.local/share/qiming) + data/QIMING000001.mdb.
QString defaultUserBankPath();

struct BankCopy {
    bool copied = false; // the bank was missing and has been made from the shipped one
    QString error;       // why it could not be made; empty on success
};

// An SQLite file that passes a quick check and holds a bank's tables.
bool isBankFile(const QString& path);

// Makes userBank from shippedBank when userBank is missing; leaves an existing one alone.
// The copy is written beside the target, checked to be a bank and renamed into place, so a
// failure leaves no half or broken bank, and it is writable by its owner even when the shipped
// file is read-only.
BankCopy ensureUserBank(const QString& shippedBank, const QString& userBank);

// The candidate's own bank keeps its journal as a write-ahead log: a commit appends to the log
// and syncs it once, where a rollback journal is written, synced and deleted beside the bank on
// every answer. Only their copy: the shipped bank and upgrade packages stay in rollback mode, as
// a log cannot be kept beside a file on read-only media. False (and the bank as it was) when
// the file system cannot keep a log.
bool useWriteAheadLog(Database& db);

// Whether this user may write the file or folder. One with no write bit at all was made
// read-only on purpose, and counts as such even for root.
bool isWritable(const QString& path);

// Why answers could not be saved to bankPath (the file or its folder is read-only), in the
// words the start-up error shows; empty when both are writable.
QString unwritableReason(const QString& bankPath);

} // namespace qiming
