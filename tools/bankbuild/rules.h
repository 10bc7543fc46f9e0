#pragma once
// What the program expects of a bank: answer kinds per question type, the subjective type
// names, and the fixed table of mock-exam papers the bank must be able to fill.

#include <QString>
#include <QVector>

namespace qiming::bankbuild
{

enum class AnswerKind { Single, Multiple, TrueFalse, SelfAssessed };

// 11 has the single-choice page, 14 the multiple-choice page, 31 is answered "A"/"B";
// every other type is self-assessed ("1" = 会).
AnswerKind answerKindOf(int type);

// Types whose reference answer is never revealed.
bool isNoAnswerType(int type);

// The type names the entry and editor windows treat as subjective.
bool isSubjectiveTypeName(const QString& name);

struct QuotaGroup {
    int type;
    int count;
    QString prefix; // of the chapter code A10
};

struct PaperSubject {
    int number;
    QString title;
    QVector<QuotaGroup> groups;
};

// The five mock-exam subjects with their quota groups, in draw order.
const QVector<PaperSubject>& paperSubjects();

// Questions of `type` in a paper of `subject` (B2 of its type table): 0 when it draws none.
int paperQuota(int subject, int type);

// "第十七条", "第一百三十三条之一".
QString articleTitle(int number, int suffix = 0);

// The catalogue id of an article: law id + 4-digit number (+ 1 digit for 之一, 之二 ...).
QString articleId(const QString& law, int number, int suffix = 0);

// A number as statutes and explanations write it, "一百五十三", "一千零一" or "153"; -1 when the
// text is no such number.
int parseNumber(const QString& text);

} // namespace qiming::bankbuild
