#include "question_points.h"

#include "store/dataset.h"

namespace qiming {

std::optional<QStringList> loadQuestionPointKeys(Dataset& query, const QString& questionId)
{
    query.setSql(QStringLiteral("select k3,k4,k5,k6,k7,k8,k9,k10,k11,k12 from tab_answ where a1=?"), {questionId});
    query.open();
    if (query.isEmpty())
        return std::nullopt;
    QStringList keys;
    for (int k = 3; k <= 12; ++k) {
        const QString key = query.text(QStringLiteral("k%1").arg(k));
        if (!key.isEmpty())
            keys << key;
    }
    return keys;
}

void openArticles(Dataset& query, const QStringList& keys)
{
    QVariantList values;
    for (const QString& key : keys)
        values << key;
    query.setSql(QStringLiteral("select id,n,sn from tab_rule where ftid in") +
                     Database::placeholders(int(values.size())),
                 values);
    query.open();
    query.first();
}

QString catalogueName(Dataset& query, const QString& id)
{
    query.setSql(QStringLiteral("select * from tab_fgmc where id=?"), {id});
    query.open();
    return query.text(QStringLiteral("n"));
}

QString articleEntryId(Dataset& query, const QString& title)
{
    query.setSql(QStringLiteral("select * from tab_rule where sn=?"), {title});
    query.open();
    return query.text(QStringLiteral("id"));
}

} // namespace qiming
