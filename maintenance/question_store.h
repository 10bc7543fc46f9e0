#pragma once
// What the question entry window and the question editor read from and write to the bank.
// Every write runs in one transaction: it stands or falls as a whole, and a failure throws
// DbError with nothing of it left in the bank.

#include "store/database.h"

#include <QByteArray>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <optional>

namespace qiming {

class Dataset;

struct QuestionType {
    int code = 0;    // A1 of the type table
    QString name;    // B1
};

// The rows of an open type table in its current order.
QVector<QuestionType> readQuestionTypes(Dataset& types);

// One more than the highest number in the last four characters of a key beginning with "U";
// 1 in a bank without user questions.
int nextSequence(const Database& db);

struct NewQuestion {
    QString chapter;        // C1 of the chapter, stored in A10
    int optionCount = 5;    // A2_1
    int typeCode = 0;       // A13
    QString answer;         // A2
    QByteArray stem;        // RTF
    QByteArray explanation; // RTF; left out when empty
    QStringList points;     // article keys, K3 upward
};

// Inserts the question under `key` (f1 = 2) with its texts, and raises by one the question
// counters of its chapter and the chapter's ancestors and of every linked article, law entry
// and group.
void insertQuestion(Database& db, const QString& key, const NewQuestion& question);

struct QuestionEdit {
    QString key;           // A1 of the question
    int subject = 1;       // selects the type table the type name is looked up in
    int optionCount = 1;
    QString answer;
    QString typeName;      // code 0 when no type has this name
    // Texts to store; nullopt keeps the stored one. An invalid QVariant stores NULL.
    std::optional<QVariant> stem, explanation;
    std::optional<QVariant> caseText; // the shared stem of a multi-part question
    QStringList points;    // article keys, K3 upward; the remaining slots are emptied
};

// The question's row as the editor left it.
struct EditedQuestion {
    int typeCode = 0;
    qint64 editCount = 0; // ecount after the save
};

// Saves an edited question: its row (ecount raised by one), its texts, the shared stem of a
// multi-part question, and the question count of every article still linked.
EditedQuestion saveQuestionEdit(Database& db, const QuestionEdit& edit);

// Type code of a type name in tab_tx<subject>; 0 when there is none.
int typeCodeByName(const Database& db, int subject, const QString& name);

// The list lines of stored article keys: law entry name followed by the article title.
// An article missing from the catalogue shows its key, so it can still be recognised.
QStringList storedPointLines(const Database& db, const QStringList& keys);

// A multi-part question's key contains '-'; its shared stem is the tab_title row named by
// the key's first 16 characters.
bool isCasePart(const QString& key);
QString caseKeyOf(const QString& key);

} // namespace qiming
