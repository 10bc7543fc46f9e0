#include "point_selection.h"

#include "question_rules.h"

namespace qiming {

QVector<CatalogueEntry> readCatalogueEntries(const Database& db)
{
    QVector<CatalogueEntry> entries;
    for (const QVariantList& row : db.rows(QStringLiteral("select id, n from tab_fgmc where len(id) = 6 or len(id)=2")))
        entries.push_back({row[0].toString(), row[1].toString()});
    return entries;
}

QVector<Article> readArticles(const Database& db, const QString& entryId)
{
    QVector<Article> articles;
    for (const QVariantList& row : db.rows(QStringLiteral("select ftid, sn from tab_rule where id = ?"), {entryId}))
        articles.push_back({row[0].toString(), row[1].toString()});
    return articles;
}

SelectionVerdict checkSelection(int linked, int ticked)
{
    if (ticked == 0)
        return SelectionVerdict::NothingTicked;
    return linked + ticked <= kMaxSelectedPoints ? SelectionVerdict::Accepted : SelectionVerdict::TooMany;
}

QString selectionMessage(SelectionVerdict verdict, int linked)
{
    switch (verdict) {
    case SelectionVerdict::NothingTicked:
        return QStringLiteral("请选择对应考点，退出请按关闭按钮！");
    case SelectionVerdict::TooMany:
        return QStringLiteral("对应考点最多不能超过7条，已有考点") + QString::number(linked) + QStringLiteral("条！");
    case SelectionVerdict::Accepted:
        break;
    }
    return {};
}

} // namespace qiming
