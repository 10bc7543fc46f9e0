#pragma once
// The law catalogue as the law browser shows it: entries with their counters as grid text,
// the search over entry names, the key threshold of an entry, the article list lines and
// counter note, and the question set of one article.

#include <QString>
#include <QStringList>

#include <vector>

namespace qiming {

class Dataset;

// One catalogue entry as a grid row: its name, its four counters as cells, its id.
struct CatalogueRow {
    QString name;
    QStringList cells; // q, q1, q2, q4
    QString id;
};

constexpr int kCounterCellWidth = 9;

// A counter as a grid cell: blanks on the left up to nine characters; longer text unpadded.
QString counterCell(const QString& value);

// The header of the name column, pushed towards the middle by blanks.
QString nameHeader(bool small);
// The headers of the four counter columns.
QStringList counterHeaders();

// Opens `query` on the whole catalogue in `bh` order and returns its rows.
std::vector<CatalogueRow> readCatalogue(Dataset& query);

// The 1-based row whose name contains the search text (blanks around it ignored); 0 for none,
// for an empty or all-blank text and for an empty list. Always the first match.
int findCatalogueRow(const QStringList& names, const QString& search);

// Entries with an id of one or two characters are laws or groups of laws, without articles.
bool isGroupEntry(const QString& id);

// How many articles entry `id` has (opened in `query`).
qint64 articleCount(Dataset& query, const QString& id);

// An article is a key article when its question count reaches the entry's questions per
// article (at least 1). `questionCell` is the entry's question count as the grid shows it;
// any failure, an unreadable cell included, gives 1.
int keyThreshold(qint64 questions, qint64 articles);
int keyThreshold(const QString& questionCell, Dataset& countQuery, const QString& id);

// Opens `articles` on the articles of entry `id` in `ftid` order, every article listed.
void openEntryArticles(Dataset& articles, const QString& id);
// Lists only the articles with at least `threshold` questions.
void filterKeyArticles(Dataset& articles, int threshold);

// A line of the article list: the title without trailing blanks and, when the article has
// questions, their count in brackets.
QString articleLine(const QString& title, qint64 questions);
// The article title a list line was made from: the line without its count.
QString articleTitle(const QString& line, qint64 questions);
// Whether a line stands for an article with questions to practise.
bool lineHasQuestions(const QString& line, qint64 questions);

// The note under the article text: its counters, or the advice to read it anyway.
QString counterNote(qint64 questions, qint64 done, qint64 answers, qint64 wrong);
QString readAnywayNote();
QString counterNote(const Dataset& articles); // the current article's

// The `ftid` of the article titled `title` in entry `id` (opened in `query`); empty when none.
QString articleIdFor(Dataset& query, const QString& title, const QString& id);

// The question set of one article: every question that lists it among k3..k12. The article's
// ftid binds to the one placeholder.
QString rulePracticeSql();

} // namespace qiming
