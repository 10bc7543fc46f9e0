#include "content_version.h"

#include "database.h"

#include <QDateTime>

namespace qiming {

QString contentVersion(const Database& db)
{
    if (!db.hasTable(QStringLiteral("tab_content")))
        return {};
    return db.scalar(QStringLiteral("SELECT version FROM tab_content LIMIT 1")).toString();
}

void stampContentVersion(Database& db, const QString& version)
{
    Transaction tx(db);
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS tab_content (version TEXT NOT NULL)"));
    db.exec(QStringLiteral("DELETE FROM tab_content"));
    db.exec(QStringLiteral("INSERT INTO tab_content (version) VALUES (?)"), {version});
    tx.commit();
}

QString newContentVersion()
{
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd.HHmmsszzz"));
}

} // namespace qiming
