#pragma once
// What must hold of a bank after any failure or crash. Each returns the problems found, empty
// when the bank is sound, so a test can print them.

#include <QStringList>

namespace qiming {
class Database;
}

namespace qiming::testing {

// PRAGMA integrity_check.
QStringList integrityProblems(Database& db);

// Every archive row names a paper table that holds questions, and every paper table has its
// archive row.
QStringList paperProblems(Database& db);

// For a bank whose counters started at zero: each chapter's answer count (D1) is the sum of
// the attempts (E3) of the questions below it, and the day log's answers (A2) add up to all
// attempts. An answer counted in one place but not another breaks it.
QStringList counterProblems(Database& db);

} // namespace qiming::testing
