#include "mastery.h"

#include "laws/law_catalogue.h"
#include "store/database.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace qiming {

double accuracyOf(qint64 answers, qint64 wrong)
{
    if (answers <= 0)
        return 0;
    const qint64 right = answers - std::clamp<qint64>(wrong, 0, answers);
    return double(right) * 100.0 / double(answers);
}

MasteryLevel masteryLevel(qint64 answers, qint64 wrong)
{
    if (answers <= 0)
        return MasteryLevel::Unpractised;
    const double a = accuracyOf(answers, wrong);
    if (a < 60.0)
        return MasteryLevel::Weak;
    return a <= 85.0 ? MasteryLevel::Fair : MasteryLevel::Strong;
}

int LawMastery::withQuestions() const
{
    return int(std::count_if(articles.begin(), articles.end(), [](const ArticleMastery& a) { return a.questions > 0; }));
}

int LawMastery::covered() const
{
    return int(std::count_if(articles.begin(), articles.end(), [](const ArticleMastery& a) { return a.answers > 0; }));
}

qint64 LawMastery::answers() const
{
    qint64 n = 0;
    for (const ArticleMastery& a : articles)
        n += std::max<qint64>(a.answers, 0);
    return n;
}

qint64 LawMastery::wrong() const
{
    qint64 n = 0;
    for (const ArticleMastery& a : articles)
        n += std::clamp<qint64>(a.wrong, 0, std::max<qint64>(a.answers, 0));
    return n;
}

QVector<LawMastery> readMastery(const Database& db)
{
    QVector<LawMastery> laws;
    QHash<QString, int> byId;
    for (const QVariantList& r :
         db.rows(QStringLiteral("select id, n, q from tab_fgmc where length(id) > 2 order by bh, id"))) {
        const QString id = r.value(0).toString().trimmed();
        if (id.isEmpty() || byId.contains(id.toUpper()))
            continue;
        byId.insert(id.toUpper(), int(laws.size()));
        LawMastery law;
        law.id = id;
        law.name = r.value(1).toString().trimmed();
        laws.push_back(law);
    }
    QHash<QString, qint64> lawQuestions;
    for (const QVariantList& r : db.rows(QStringLiteral("select id, ifnull(q,0) from tab_fgmc")))
        lawQuestions.insert(r.value(0).toString().trimmed().toUpper(), r.value(1).toLongLong());
    for (const QVariantList& r : db.rows(QStringLiteral(
             "select ftid, id, sn, ifnull(q,0), ifnull(q1,0), ifnull(q2,0), ifnull(q4,0) from tab_rule order by ftid"))) {
        const auto law = byId.constFind(r.value(1).toString().trimmed().toUpper());
        if (law == byId.constEnd())
            continue;
        ArticleMastery a;
        a.ftid = r.value(0).toString();
        a.title = r.value(2).toString().trimmed();
        a.questions = r.value(3).toLongLong();
        a.done = r.value(4).toLongLong();
        a.answers = r.value(5).toLongLong();
        a.wrong = r.value(6).toLongLong();
        laws[*law].articles.push_back(a);
    }
    laws.erase(std::remove_if(laws.begin(), laws.end(), [](const LawMastery& l) { return l.articles.isEmpty(); }),
               laws.end());
    for (LawMastery& law : laws) {
        const int threshold = keyThreshold(lawQuestions.value(law.id.toUpper()), law.articles.size());
        for (ArticleMastery& a : law.articles)
            a.key = a.questions > 0 && a.questions >= threshold;
    }
    return laws;
}

QVector<ArticleMastery> weakestArticles(const QVector<LawMastery>& laws)
{
    QVector<ArticleMastery> ranked, unpractised;
    for (const LawMastery& law : laws)
        for (const ArticleMastery& a : law.articles) {
            if (a.questions <= 0)
                continue;
            if (a.answers >= kWeakMinimumAnswers)
                ranked.push_back(a);
            else if (a.answers <= 0 && a.key)
                unpractised.push_back(a);
        }
    std::stable_sort(ranked.begin(), ranked.end(), [](const ArticleMastery& x, const ArticleMastery& y) {
        if (x.accuracy() != y.accuracy())
            return x.accuracy() < y.accuracy();
        return x.answers > y.answers;
    });
    return ranked + unpractised;
}

QStringList weakQuestionIds(const Database& db, const QVector<LawMastery>& laws, int size)
{
    QStringList ids;
    QSet<QString> seen;
    if (size <= 0)
        return ids;
    QStringList terms;
    for (int k = 3; k <= 12; ++k)
        terms << QStringLiteral("k%1 collate binary = ?1").arg(k);
    const QString sql = QStringLiteral("select a1 from tab_answ where (") + terms.join(QStringLiteral(" or ")) +
                        QStringLiteral(") and ifnull(f1,0) <> 1 order by rowid");
    for (const ArticleMastery& a : weakestArticles(laws)) {
        for (const QVariantList& r : db.rows(sql, {a.ftid})) {
            const QString id = r.value(0).toString();
            if (seen.contains(id.toUpper()))
                continue;
            seen.insert(id.toUpper());
            ids << id;
            if (ids.size() >= size)
                return ids;
        }
    }
    return ids;
}

} // namespace qiming
