#pragma once
// The paper archive's figures: papers stored, passes and the average score, and the
// retention tip; removing a stored paper.

#include <QString>

namespace qiming {

class Database;
class TDM1;

// The score that counts as a pass: 3/5 of the full paper score, remainder dropped first.
int passThreshold(int totalPaperScore);

struct ArchiveStats {
    int papers = 0;
    int passes = 0;  // graded papers scoring at least the pass threshold
    int average = 0; // of the graded papers, rounded to the nearest integer, halves to even
};
ArchiveStats archiveStats(Database& db, int passThreshold);

// "[提示]：成绩少于 90 分的试卷，不被保留。"
QString archiveTip(int leastMark);

// Drops the paper's table with its archive row, and removes the archive row also when the
// table is already gone.
void deleteArchivedPaper(TDM1& dm, const QString& table);

} // namespace qiming
