#pragma once
// The paper archive's figures: papers stored, passes and the average score, and the
// retention tip; removing a stored paper.

#include <QString>

#include <functional>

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
// One pass threshold for every paper.
ArchiveStats archiveStats(Database& db, int passThreshold);
// Each paper judged by the threshold of the subject it was drawn for; papers of older
// versions without a subject by that of `defaultSubject`.
using SubjectThreshold = std::function<int(int subject)>;
ArchiveStats archiveStats(Database& db, const SubjectThreshold& threshold, int defaultSubject);

// The pass threshold of a subject's full paper (its type table tab_tx<subject>).
int subjectPassThreshold(Database& db, int subject);

// A stored paper can be reviewed: its table exists and holds questions. Papers of older
// versions could lose their table or rows when the program was killed while making them.
bool paperIsIntact(Database& db, const QString& table);

// "[提示]：成绩少于 90 分的试卷，不被保留。"
QString archiveTip(int leastMark);

// Drops the paper's table with its archive row in one transaction, and removes the archive
// row also when the table is already gone. Throws DbError with nothing removed.
void deleteArchivedPaper(TDM1& dm, const QString& table);

} // namespace qiming
