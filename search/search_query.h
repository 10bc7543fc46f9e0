#pragma once
// Finding questions by a remembered fragment of their stem, options, explanation, note or of
// an article they rest on. Fragments of three or more characters go through the full-text
// index; shorter ones are matched with LIKE over the same indexed columns.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace qiming {

class Database;

// The shortest fragment the trigram index can find.
constexpr int kIndexedFragment = 3;

struct SearchFilter {
    QString subject;    // the code of a top-level node of the chapter tree; empty for all
    int type = 0;       // A13; 0 for any type
    bool onlyWrong = false;  // in the wrong set (E4 < 0)
    bool onlyNoted = false;  // with a note
};

enum class HitField { Stem, Explanation, Note, Article };

struct SearchHit {
    QString id;
    QString chapter;      // A10
    QString subjectName;  // the top-level node's name
    QString chapterName;
    QString typeName;
    HitField field = HitField::Stem;
    QString snippet;      // HTML: the text around the fragment, the fragment in bold
    int part = 0;         // the part's number in a multi-part case ("…-2" is 2); 0 for others
    bool wrong = false, noted = false, discarded = false;
};

struct SearchResult {
    QVector<SearchHit> hits;
    bool more = false;     // further questions match beyond the limit
    bool indexed = false;  // a fragment went through the full-text index (else all by LIKE)
};

// The fragments of a search text: blanks separate them, double quotes ("" or “”) keep a phrase
// with its blanks; control characters are dropped. Each fragment once, in the order typed.
QStringList searchTerms(const QString& text);

// The first `limit` questions matching every fragment of `text` (see searchTerms) within one
// field: stem hits first (stem and explanation count as one), then note and article hits, each
// question once. Needs the index (see search_index.h). A text without fragments finds nothing.
// Throws DbError.
SearchResult searchQuestions(const Database& db, const QString& fragment, const SearchFilter& filter,
                             int limit = 50, int snippetContext = 24);

// The matching questions' ids only, in the same order (for benchmarks and the practice set).
QStringList searchIds(const Database& db, const QString& fragment, const SearchFilter& filter, int limit,
                      bool* more = nullptr, QVector<HitField>* fields = nullptr);

// The text around the first occurrence of `fragment` (letter case ignored), about `context`
// characters either side, HTML-escaped with the fragment in <b>; lines joined by blanks.
QString snippetHtml(const QString& text, const QString& fragment, int context = 24);

// The subjects (top-level chapter nodes, code and name) and question types (code and name)
// the filters offer.
struct FilterChoice {
    QString code;
    QString name;
};
QVector<FilterChoice> subjectChoices(const Database& db);
QVector<FilterChoice> typeChoices(const Database& db);

// A practice set of the questions `ids` in that order: its SELECT text and the values bound
// to its placeholders, as the practice window opens them.
struct IdListSet {
    QString sql;
    QVariantList params;
};
IdListSet idListPracticeSet(const QStringList& ids);

} // namespace qiming
