#pragma once
// The question bank as the builder holds it between reading its sources and writing the
// database: what an author writes, plus the ids and orders derived from it.

#include <QString>
#include <QStringList>
#include <QVector>

#include <array>

namespace qiming::bankbuild
{

// Where a thing came from, for messages: "file:line".
using Origin = QString;

// A text body in the sources' light markup (one paragraph per line, **bold**, ==red==).
// `plain` keeps it as plain text in the bank instead of rich text.
struct Body {
    QStringList paragraphs;
    bool plain = false;
    bool isEmpty() const { return paragraphs.isEmpty(); }
};

struct Chapter {
    QString code;    // 1, 2, 4 or 6 characters, or "xx"
    QString name;    // C2
    QString caption; // C1_1; derived from the ancestors' names when the source leaves it out
    bool chart = false;
    Origin origin;
};

constexpr int kSubjects = 5;

struct QuestionType {
    int code = 0;
    QString name;
    double minutes = 1;
    std::array<int, kSubjects> scores{}; // B3 per subject
    Origin origin;
};

struct LawGroup {
    QString id; // 2 characters
    QString name;
    Origin origin;
};

struct Law {
    QString id;    // 6 characters, beginning with its group's id
    QString alias; // the short name questions link by, e.g. 民法典
    QString name;
    Origin origin;
};

struct Article {
    QString ftid; // law id + 4-digit article number (+ 1 digit for 之一, 之二 ...)
    QString lawId;
    QString title; // sn
    Body text;
    bool summary = false; // the text summarises the article instead of quoting it
    Origin origin;
};

// The shared stem of a multi-part question.
struct CaseStem {
    QString id; // 16 characters
    QString chapter;
    int type = 0;
    Body stem;
    Origin origin;
};

struct Question {
    QString id;      // derived: 12 characters, or a case id + "-" + part number
    QString chapter; // A10
    int type = 0;    // A13
    Body stem;
    QVector<Body> options; // A, B, ... (choice types only)
    QString answer;        // A2
    int optionCount = 0;   // A2_1
    QStringList links;     // ftids, in K3.. order
    Body explanation;      // jx, may be empty
    int caseIndex = -1;    // index into Bank::cases for a part of a multi-part question
    int order = 0;         // xx: position within its chapter
    QStringList alike;     // ids of questions meant to read alike (the likeness check spares them)
    Origin origin;
};

struct BankInfo {
    QString product = QStringLiteral("QIMING000001");
    int planAmount = 50;
    int planMinutes = 60;
    int examAfterMonths = 6;
    int examSeconds = 7200;
    int leastMark = -1; // -1: not given
    Origin origin;
};

struct Bank {
    BankInfo info;
    QVector<Chapter> chapters; // in display order
    QVector<QuestionType> types;
    QVector<LawGroup> groups;
    QVector<Law> laws;
    QVector<Article> articles;
    QVector<CaseStem> cases;
    QVector<Question> questions;
};

// One complaint about the sources.
struct Problem {
    Origin origin;
    QString message;
    QString toString() const { return origin.isEmpty() ? message : origin + QStringLiteral(": ") + message; }
};
using Problems = QVector<Problem>;

} // namespace qiming::bankbuild
