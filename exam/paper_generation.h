#pragma once
// Mock-exam papers: which questions a subject's paper draws, the paper's archive row and
// own table, the random draw per quota group, and loading a paper's rows.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace qiming {

class Database;
class Dataset;
class TDM1;

struct QuotaGroup {
    int type;       // question type code (A13)
    int count;      // questions drawn
    QString prefix; // chapter code prefix (A10)
};

struct SubjectPaper {
    QString title;           // "科目甲" …
    QString candidateClause; // the subject's chapters, ends in " and"
    QVector<QuotaGroup> groups;
    int size;
};

// The paper of subject 1..5, or nullptr for any other number.
const SubjectPaper* subjectPaper(int subject);

// A paper title: the date as 2005年03月07日, the subject title and "[number]".
QString paperTitle(const QDate& day, const QString& subjectTitle, int number);

// Uniform whole numbers 1..n; papers take it from the clock, tests from a fixed sequence.
using RandomSource = std::function<int(int n)>;
RandomSource clockRandomSource();

struct NewPaper {
    QString table;
    QString title;
    int number = 0;
    int subject = 0; // 1..5, stored with the paper (tab_cj.kskm)
};

enum class PaperError { None, NoCandidates, DrawFailed, CreateFailed, OpenFailed };

// The next paper's number and table name, from the newest archive row.
NewPaper nextPaper(TDM1& dm, int subject);

// Registers the paper in tab_cj with its subject (removing a leftover table of that name
// first) and creates its table, both or neither. Throws DbError when the table cannot be created.
void registerPaper(TDM1& dm, const NewPaper& paper);

// A whole new paper in one transaction: registered, created and drawn, or nothing of it left
// (NoCandidates, DrawFailed when no question could be drawn, or a DbError thrown). Leaves the
// candidates open on Cn1Query_tm, as the exam window expects.
PaperError createPaper(TDM1& dm, int subject, const RandomSource& random, NewPaper& paper);

// The subject the paper was drawn for: stored with it, or read from its title for papers of
// older versions; 0 when neither tells.
int storedPaperSubject(TDM1& dm, const QString& table);
// The same, with the subject of this run (ExamSubject) when the paper does not tell. The
// exam window's review, the export and grading use it.
int paperSubject(TDM1& dm, const QString& table);

// Reads the archive rows afresh after a failed write left them out of step with the bank.
void reloadArchive(TDM1& dm);

// Opens the subject's candidates on Cn1Query_tm (not discarded, fewest answers first).
// Returns false when there is none.
bool openCandidates(TDM1& dm, int subject);

// Ids of `count` distinct candidates drawn uniformly among those of the group; all of them
// when the group has no more than `count`.
QStringList DrawQuestions(Dataset& candidates, int type, int count, const QString& prefix, const RandomSource& random);

// Copies the drawn questions with their texts' explanations into the paper table.
// Questions without a text row are left out.
void InsertDrawnQuestions(Database& db, const QString& table, const QStringList& ids);

// Draws and inserts the quota groups of one type for the subject.
void FillTypeQuota(TDM1& dm, int subject, const QString& table, int type, const RandomSource& random);

// Draws the whole paper: every type of the subject's type table with B2 > 0.
void drawPaper(TDM1& dm, int subject, const QString& table, const RandomSource& random);

// Loads the paper's rows into Cn1Query_exam in question order; a new paper starts unanswered.
// Returns false when the paper has no row or cannot be read.
bool loadPaper(TDM1& dm, const QString& table, bool isNew);

} // namespace qiming
