#include "law_catalogue.h"

#include "store/dataset.h"

#include <limits>

namespace qiming {

namespace {

// Titles are stored with trailing blanks.
QString trimmedRight(const QString& text)
{
    int end = int(text.size());
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

} // namespace

QString counterCell(const QString& value)
{
    return value.rightJustified(kCounterCellWidth, QLatin1Char(' '));
}

QString nameHeader(bool small)
{
    return QString(small ? 19 : 29, QLatin1Char(' ')) + QStringLiteral("考 点 名 称");
}

QStringList counterHeaders()
{
    return {QStringLiteral("  题  数"), QStringLiteral(" 已做题数"), QStringLiteral(" 已做道次"),
            QStringLiteral(" 做错道次")};
}

std::vector<CatalogueRow> readCatalogue(Dataset& query)
{
    query.close();
    query.setSql(QStringLiteral("select * from tab_fgmc order by bh"));
    query.open();
    const int name = query.fieldIndex(QStringLiteral("n")), id = query.fieldIndex(QStringLiteral("id"));
    const int counters[] = {query.fieldIndex(QStringLiteral("q")), query.fieldIndex(QStringLiteral("q1")),
                            query.fieldIndex(QStringLiteral("q2")), query.fieldIndex(QStringLiteral("q4"))};
    std::vector<CatalogueRow> rows;
    rows.reserve(size_t(query.recordCount()));
    for (int r = 0; r < query.recordCount(); ++r) {
        CatalogueRow row;
        row.name = query.valueAt(r, name).toString();
        for (int f : counters)
            row.cells << counterCell(query.valueAt(r, f).toString());
        row.id = query.valueAt(r, id).toString();
        rows.push_back(std::move(row));
    }
    return rows;
}

int findCatalogueRow(const QStringList& names, const QString& search)
{
    const QString text = search.trimmed();
    if (text.isEmpty())
        return 0;
    for (int i = 0; i < names.size(); ++i) {
        if (names.at(i).contains(text))
            return i + 1;
    }
    return 0;
}

bool isGroupEntry(const QString& id)
{
    const qsizetype length = id.trimmed().size();
    return length == 1 || length == 2;
}

qint64 articleCount(Dataset& query, const QString& id)
{
    query.close();
    query.setSql(QStringLiteral("select count(*) as icou1 from tab_rule where (id = ?)"), {id});
    query.open();
    return query.integer(QStringLiteral("icou1"));
}

int keyThreshold(qint64 questions, qint64 articles)
{
    const qint64 perArticle = articles > 0 ? questions / articles : 0;
    if (perArticle <= 0)
        return 1;
    return int(std::min<qint64>(perArticle, std::numeric_limits<int>::max()));
}

int keyThreshold(const QString& questionCell, Dataset& countQuery, const QString& id)
{
    bool readable = false;
    const qint64 questions = questionCell.trimmed().toLongLong(&readable);
    if (!readable)
        return 1;
    try {
        return keyThreshold(questions, articleCount(countQuery, id));
    } catch (const DbError&) {
        return 1;
    }
}

void openEntryArticles(Dataset& articles, const QString& id)
{
    articles.close();
    articles.clearFilter();
    articles.setSql(QStringLiteral("select * from tab_rule where id=? order by ftid"), {id});
    articles.open();
}

void filterKeyArticles(Dataset& articles, int threshold)
{
    const int q = articles.fieldIndex(QStringLiteral("q"));
    articles.setFilter(QStringLiteral("q >=") + QString::number(threshold), [q, threshold](const Dataset& d, int row) {
        const QVariant& v = d.raw(row, q);
        return v.isValid() && v.toLongLong() >= threshold;
    });
}

QString articleLine(const QString& title, qint64 questions)
{
    const QString line = trimmedRight(title);
    return questions > 0 ? line + QLatin1Char('(') + QString::number(questions) + QLatin1Char(')') : line;
}

QString articleTitle(const QString& line, qint64 questions)
{
    // Only the count the list appended is cut: a title may hold brackets of its own.
    const QString trimmed = trimmedRight(line);
    const QString count = QLatin1Char('(') + QString::number(questions) + QLatin1Char(')');
    if (questions > 0 && trimmed.endsWith(count))
        return trimmed.chopped(count.size());
    return trimmed;
}

bool lineHasQuestions(const QString& line, qint64 questions)
{
    return questions > 0 && trimmedRight(line).contains(QLatin1Char('('));
}

QString readAnywayNote()
{
    return QStringLiteral("虽然针对该内容的习题没有，您仍要仔细阅读！");
}

QString counterNote(qint64 questions, qint64 done, qint64 answers, qint64 wrong)
{
    if (questions <= 0)
        return readAnywayNote();
    return QStringLiteral("相关题数：%1题  已做题数：%2题  已做道次：%3次  做错道次：%4次")
        .arg(questions)
        .arg(done)
        .arg(answers)
        .arg(wrong);
}

QString counterNote(const Dataset& articles)
{
    return counterNote(articles.integer(QStringLiteral("q")), articles.integer(QStringLiteral("q1")),
                       articles.integer(QStringLiteral("q2")), articles.integer(QStringLiteral("q4")));
}

QString articleIdFor(Dataset& query, const QString& title, const QString& id)
{
    query.close();
    query.setSql(QStringLiteral("select * from tab_rule where Rtrim(sn)=? and id=?"), {title, id.trimmed()});
    query.open();
    return query.isEmpty() ? QString() : query.text(QStringLiteral("ftid"));
}

QString rulePracticeSql()
{
    // "? in (k3, ..., k12)", which compares exactly, written as one indexed term per slot; in
    // table order as the scan it replaces gave.
    QStringList terms;
    for (int k = 3; k <= 12; ++k)
        terms << QStringLiteral("k%1 collate binary = ?1").arg(k);
    return QStringLiteral("select a1,a2,a2_1,k3,k4,k5,k6,k7,k8,k9,k10,k11,k12,a10,a13,a14,e1,e2,e2_1,e3,e4,f1, csbs "
                          "from tab_answ where ") +
           terms.join(QStringLiteral(" or ")) + QStringLiteral(" order by rowid");
}

} // namespace qiming
