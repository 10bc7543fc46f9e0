#pragma once
// Questions read from a candidate's own files, before anything is written to the bank, and the
// problems found in them. Every reader (plain text, tables, documents) produces the same result.

#include <QString>
#include <QVector>

namespace qiming
{

struct ImportedOption {
    QChar letter; // as written in the file, 'A'..'G'
    QString text;
};

struct ImportedQuestion {
    int type = 0; // the bank's type code (11, 14, 31, 22, 70, 72, 73, 74); 0 until
                  // finishQuestions when only the key can tell
    QString stem;
    QVector<ImportedOption> options;
    QString key;         // as written until finishQuestions, then as the bank stores it
    QString explanation; // for self-assessed types also the model answer
    QString chapter;     // the last chapter heading above it, or the chapter column
    QString source;      // where it starts: "第12行"
};

struct ImportProblem {
    int question = 0; // 1-based position in the questions; 0 for the file as a whole
    QString text;
};

struct ImportResult {
    QVector<ImportedQuestion> questions;
    QVector<ImportProblem> problems;
    QString error; // set when the file could not be read at all; nothing else is then
};

// The type a heading or a type column names ("单项选择题", "多选", "判断题", "简答题", "single"…);
// 0 when the text names no type. `*fromKey` is set for headings that leave the choice between
// single and multiple choice to the key ("不定项选择题").
int typeFromName(const QString& name, bool* fromKey = nullptr);
QString typeName(int type);
bool isChoiceType(int type);
bool isSelfAssessedType(int type);

// A key as written ("B", "A、B、D", "bda", "√", "错误") in the bank's form for choice and
// true/false questions: upper-case letters A–G sorted and unique, or "A" (对) / "B" (错) for
// the judgements. Empty when the text is no key.
QString normalizedKey(const QString& text, bool* isJudgement = nullptr);

// Settles every question's type and key and records the problems that do not depend on the
// layout: no key, key letters without options, a one-letter multiple-choice key, options that
// skip a letter, a stem seen before in the file. Run once, after reading.
void finishQuestions(ImportResult& result);

} // namespace qiming
