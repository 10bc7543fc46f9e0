#pragma once
// How well the candidate knows each article of the law catalogue, from the articles' own
// counters (answers given and wrong answers to their linked questions, every attempt counted),
// and the drill of the weakest articles.

#include <QString>
#include <QStringList>
#include <QVector>

namespace qiming {

class Database;

enum class MasteryLevel {
    Unpractised, // no answer yet
    Weak,        // below 60% right
    Fair,        // 60% to 85%
    Strong,      // above 85%
};

// Right answers as a percentage of answers given; 0 when none were given.
double accuracyOf(qint64 answers, qint64 wrong);
MasteryLevel masteryLevel(qint64 answers, qint64 wrong);

struct ArticleMastery {
    QString ftid;
    QString title;        // sn without trailing blanks
    qint64 questions = 0; // linked questions (q)
    qint64 done = 0;      // linked questions answered at least once (q1)
    qint64 answers = 0;   // answers given (q2)
    qint64 wrong = 0;     // wrong answers (q4)
    bool key = false;     // a key article of its law, as the law browser marks them
    MasteryLevel level() const { return masteryLevel(answers, wrong); }
    double accuracy() const { return accuracyOf(answers, wrong); }
};

struct LawMastery {
    QString id;
    QString name;
    QVector<ArticleMastery> articles;
    int withQuestions() const; // articles that have questions
    int covered() const;       // articles answered at least once
    qint64 answers() const;
    qint64 wrong() const;
};

// Every law entry of the catalogue that has articles, in catalogue order, its articles in
// ftid order. Throws DbError.
QVector<LawMastery> readMastery(const Database& db);

// An article must be answered this often before its accuracy ranks it among the weakest.
constexpr int kWeakMinimumAnswers = 3;
constexpr int kDefaultDrillSize = 50;

// The articles of the weakest-points drill, weakest first: those answered at least
// kWeakMinimumAnswers times by rising accuracy (more answers first when equal), then the key
// articles never practised, in catalogue order.
QVector<ArticleMastery> weakestArticles(const QVector<LawMastery>& laws);

// Up to `size` questions linked to the weakest articles, in that order, each once; discarded
// questions are left out. Throws DbError.
QStringList weakQuestionIds(const Database& db, const QVector<LawMastery>& laws, int size);

} // namespace qiming
