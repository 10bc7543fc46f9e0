#include "search_query.h"

#include "store/database.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <algorithm>

namespace qiming {

namespace {

// The filters over tab_answ a, bound as ?2 .. ?5; the fragment is ?1 and the limit ?6.
const QString kFilters = QStringLiteral(
    " and (?2 = '' or substr(a.A10, 1, length(?2)) = ?2) and (?3 = 0 or a.A13 = ?3)"
    " and (?4 = 0 or a.E4 < 0) and (?5 = 0 or ifnull(a.A14, '') <> '')");

bool isIndexed(const QString& fragment)
{
    return fragment.toUcs4().size() >= kIndexedFragment;
}

// The fragment as an FTS5 phrase: the trigram tokenizer then finds it anywhere in a column.
QString phrase(const QString& fragment)
{
    QString quoted = fragment;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString likePattern(const QString& fragment)
{
    QString escaped = fragment;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

QVariantList bindings(const QVariant& pattern, const SearchFilter& f, int limit)
{
    return {pattern, f.subject, f.type, f.onlyWrong ? 1 : 0, f.onlyNoted ? 1 : 0, limit};
}

QString linkedToArticles()
{
    QStringList terms;
    for (int k = 3; k <= 12; ++k)
        terms << QStringLiteral("a.K%1 COLLATE BINARY in (select value from json_each(?7))").arg(k);
    return QLatin1Char('(') + terms.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

QString plainLine(QString text)
{
    text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QChar::LineSeparator, QLatin1Char(' ')).replace(QChar::ParagraphSeparator, QLatin1Char(' '));
    return text;
}

} // namespace

QStringList searchTerms(const QString& text)
{
    // Pasted text may carry NULs and other control characters: they are dropped, while tabs
    // and line breaks separate fragments like blanks.
    QStringList terms;
    QString term;
    const auto flush = [&] {
        if (!term.trimmed().isEmpty())
            terms << term.trimmed();
        term.clear();
    };
    bool quoted = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QChar(0x201C) || c == QChar(0x201D)) {
            quoted = !quoted;
            flush(); // a quote ends the fragment before it: "a b"c is two fragments
        } else if (c.isSpace()) {
            if (quoted)
                term += QLatin1Char(' ');
            else
                flush();
        } else if (c.category() != QChar::Other_Control && c.category() != QChar::Other_Format) {
            term += c;
        }
    }
    flush();
    terms.removeDuplicates();
    return terms;
}

namespace {

// Every term found in one field: the index's MATCH for the long ones (one FTS expression),
// LIKE over `likeColumns` for the short ones. Placeholders are numbered from `next` on, and
// their values appended to `values`. Gives the FTS condition and the LIKE conditions apart,
// since a MATCH must name its table.
struct TermConditions {
    QString match;       // the FTS5 expression for the indexed terms; empty if none
    QStringList likes;   // one condition per short term
};

TermConditions termConditions(const QStringList& terms, const QStringList& likeColumns, QVariantList& values,
                              int next)
{
    TermConditions c;
    QStringList phrases;
    for (const QString& t : terms) {
        if (isIndexed(t)) {
            phrases << phrase(t);
            continue;
        }
        QStringList any;
        for (const QString& column : likeColumns)
            any << QStringLiteral("%1 like ?%2 escape '\\'").arg(column).arg(next);
        values << likePattern(t);
        ++next;
        c.likes << QLatin1Char('(') + any.join(QStringLiteral(" or ")) + QLatin1Char(')');
    }
    c.match = phrases.join(QStringLiteral(" AND "));
    return c;
}

} // namespace

QStringList searchIds(const Database& db, const QString& text, const SearchFilter& filter, int limit, bool* more,
                      QVector<HitField>* fields)
{
    const QStringList terms = searchTerms(text);
    QStringList ids;
    QSet<QString> seen;
    bool over = false;
    auto take = [&](const QVector<QVariantList>& rows, HitField field) {
        for (const QVariantList& r : rows) {
            const QString id = r.value(0).toString();
            if (seen.contains(id.toUpper()))
                continue;
            if (ids.size() == limit) {
                over = true;
                return;
            }
            seen.insert(id.toUpper());
            ids << id;
            if (fields)
                *fields << field;
        }
    };
    if (terms.isEmpty() || limit <= 0) {
        if (more)
            *more = false;
        return ids;
    }
    const int want = limit + 1; // one more tells that the list goes on
    // ?1 .. ?7 are the fixed ones (?1 and ?7 unused as NULL where a query has no use for them);
    // the terms' own values follow from ?8.
    const int firstTerm = 8;
    auto fixed = [&](const QVariant& seventh = QVariant()) {
        QVariantList values = bindings(QVariant(), filter, want);
        values << seventh;
        return values;
    };
    auto where = [](const TermConditions& c, const QString& matchTable) {
        QStringList all;
        if (!c.match.isEmpty())
            all << matchTable + QStringLiteral(" match ?1");
        all << c.likes;
        return all.join(QStringLiteral(" and "));
    };

    {
        QVariantList values = fixed();
        const TermConditions c =
            termConditions(terms, {QStringLiteral("s.stem"), QStringLiteral("s.expl")}, values, firstTerm);
        values[0] = c.match.isEmpty() ? QVariant() : QVariant(c.match);
        take(db.rows(QStringLiteral("select k.a1 from search_text s join search_key k on k.id = s.rowid "
                                    "join tab_answ a on a.A1 = k.a1 where ?7 is null and ") +
                         where(c, QStringLiteral("search_text")) + kFilters + QStringLiteral(" limit ?6"),
                     values),
             HitField::Stem);
    }
    if (!over) {
        // Notes are never indexed: every term through LIKE.
        QVariantList values = fixed();
        QStringList likes;
        for (const QString& t : terms) {
            values << likePattern(t);
            likes << QStringLiteral("a.A14 like ?%1 escape '\\'").arg(values.size());
        }
        take(db.rows(QStringLiteral("select a.A1 from tab_answ a where ?1 is null and ?7 is null and a.A14 <> '' and ") +
                         likes.join(QStringLiteral(" and ")) + kFilters + QStringLiteral(" limit ?6"),
                     values),
             HitField::Note);
    }
    if (!over) {
        QVariantList ruleValues;
        const TermConditions c = termConditions(terms, {QStringLiteral("body")}, ruleValues, 2);
        ruleValues.prepend(c.match.isEmpty() ? QVariant() : QVariant(c.match));
        QJsonArray articles;
        for (const QVariantList& r : db.rows(QStringLiteral("select ftid from search_rule where ") +
                                                 where(c, QStringLiteral("search_rule")),
                                             ruleValues))
            articles.append(r.value(0).toString());
        if (!articles.isEmpty()) {
            // ?1 stays in the text (as NULL) so the filters keep their numbers.
            take(db.rows(QStringLiteral("select a.A1 from tab_answ a where ?1 is null and ") + linkedToArticles() +
                             kFilters + QStringLiteral(" order by a.A1 limit ?6"),
                         fixed(QString::fromUtf8(QJsonDocument(articles).toJson(QJsonDocument::Compact)))),
                 HitField::Article);
        }
    }
    if (more)
        *more = over;
    return ids;
}

QString snippetHtml(const QString& text, const QString& fragment, int context)
{
    const QString line = plainLine(text);
    const int at = fragment.isEmpty() ? -1 : int(line.indexOf(fragment, 0, Qt::CaseInsensitive));
    if (at < 0)
        return line.left(context * 2).toHtmlEscaped() + (line.size() > context * 2 ? QStringLiteral("…") : QString());
    const int from = std::max(0, at - context);
    const int to = std::min(int(line.size()), at + int(fragment.size()) + context);
    return (from > 0 ? QStringLiteral("…") : QString()) + line.mid(from, at - from).toHtmlEscaped() +
           QStringLiteral("<b>") + line.mid(at, fragment.size()).toHtmlEscaped() + QStringLiteral("</b>") +
           line.mid(at + fragment.size(), to - at - fragment.size()).toHtmlEscaped() +
           (to < line.size() ? QStringLiteral("…") : QString());
}

QVector<FilterChoice> subjectChoices(const Database& db)
{
    QVector<FilterChoice> choices;
    for (const QVariantList& r : db.rows(QStringLiteral("select C1, C2 from tab_kmmc where length(C1) = 1 order by bh")))
        choices.push_back({r.value(0).toString(), r.value(1).toString()});
    return choices;
}

QVector<FilterChoice> typeChoices(const Database& db)
{
    QVector<FilterChoice> choices;
    QSet<int> seen;
    for (int s = 1; s <= 5; ++s) {
        const QString table = QStringLiteral("tab_tx%1").arg(s);
        if (!db.hasTable(table))
            continue;
        for (const QVariantList& r : db.rows(QStringLiteral("select A1, B1 from %1 order by A1").arg(table))) {
            const int code = r.value(0).toInt();
            if (code == 0 || seen.contains(code))
                continue;
            seen.insert(code);
            choices.push_back({QString::number(code), r.value(1).toString()});
        }
    }
    std::sort(choices.begin(), choices.end(),
              [](const FilterChoice& a, const FilterChoice& b) { return a.code.toInt() < b.code.toInt(); });
    return choices;
}

SearchResult searchQuestions(const Database& db, const QString& text, const SearchFilter& filter, int limit,
                             int snippetContext)
{
    const QStringList terms = searchTerms(text);
    SearchResult result;
    result.indexed = std::any_of(terms.begin(), terms.end(), isIndexed);
    // The snippet shows the first fragment; every hit holds it in the field it was found by.
    const QString fragment = terms.value(0);
    QVector<HitField> fields;
    const QStringList ids = searchIds(db, text, filter, limit, &result.more, &fields);
    if (ids.isEmpty())
        return result;

    QHash<int, QString> typeNames;
    for (const FilterChoice& t : typeChoices(db))
        typeNames.insert(t.code.toInt(), t.name);
    for (int i = 0; i < ids.size(); ++i) {
        const QVariantList row =
            db.rows(QStringLiteral("select a.A1, a.A10, a.A13, a.E4, a.A14, a.F1, "
                                   "(select C2 from tab_kmmc where C1 = a.A10), "
                                   "(select C2 from tab_kmmc where C1 = substr(a.A10, 1, 1)), "
                                   "s.stem, s.expl, a.K3, a.K4, a.K5, a.K6, a.K7, a.K8, a.K9, a.K10, a.K11, a.K12 "
                                   "from tab_answ a left join search_key k on k.a1 = a.A1 "
                                   "left join search_text s on s.rowid = k.id where a.A1 = ?"),
                    {ids[i]})
                .value(0);
        SearchHit hit;
        hit.id = row.value(0).toString();
        // Parts of one case share their stem: only the number after the dash tells them apart.
        if (const qsizetype dash = hit.id.lastIndexOf(QLatin1Char('-')); dash > 0)
            hit.part = hit.id.mid(dash + 1).toInt();
        hit.chapter = row.value(1).toString();
        hit.typeName = typeNames.value(row.value(2).toInt(), row.value(2).toString());
        hit.wrong = row.value(3).toInt() < 0;
        const QString note = row.value(4).toString();
        hit.noted = !note.isEmpty();
        hit.discarded = row.value(5).toInt() == 1;
        hit.chapterName = row.value(6).toString();
        hit.subjectName = row.value(7).toString();
        const QString stem = row.value(8).toString(), explanation = row.value(9).toString();
        hit.field = fields.value(i);
        QString source;
        if (hit.field == HitField::Stem) {
            // One query looked in both columns: the snippet comes from the one that has it.
            const bool inStem = stem.contains(fragment, Qt::CaseInsensitive);
            hit.field = inStem || !explanation.contains(fragment, Qt::CaseInsensitive) ? HitField::Stem
                                                                                        : HitField::Explanation;
            source = hit.field == HitField::Stem ? stem : explanation;
        } else if (hit.field == HitField::Note) {
            source = note;
        } else {
            for (int k = 10; k < 20 && source.isEmpty(); ++k) {
                const QString ftid = row.value(k).toString();
                if (ftid.isEmpty())
                    continue;
                const QString body =
                    db.scalar(QStringLiteral("select body from search_rule where ftid = ?"), {ftid}).toString();
                if (body.contains(fragment, Qt::CaseInsensitive))
                    source = body;
            }
        }
        hit.snippet = snippetHtml(source, fragment, snippetContext);
        result.hits.push_back(hit);
    }
    return result;
}

IdListSet idListPracticeSet(const QStringList& ids)
{
    QJsonArray list;
    for (const QString& id : ids)
        list.append(id);
    // Each id between bars, so instr() gives its place in the list as the sort key.
    return {QStringLiteral("select a1,a2,a2_1,k3,k4,k5,k6,k7,k8,k9,k10,k11,k12,a10,a13,a14,e1,e2,e2_1,e3,e4,f1,xx,"
                           "csbs,ecount from tab_answ where a1 in (select value from json_each(?1)) "
                           "order by instr(?2, '|' || a1 || '|')"),
            {QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)),
             QLatin1Char('|') + ids.join(QLatin1Char('|')) + QLatin1Char('|')}};
}

} // namespace qiming
