#include "bank_lock.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace qiming {

namespace {

constexpr int kRounds = 20000; // slows guessing without slowing start-up noticeably

QString hashOf(const QByteArray& salt, const QString& password)
{
    QByteArray digest = salt + password.toUtf8();
    for (int i = 0; i < kRounds; ++i)
        digest = QCryptographicHash::hash(salt + digest, QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toHex());
}

} // namespace

QString defaultBankPassword()
{
    return QStringLiteral("qmdbpass0000k7wz2x9r");
}

void lockBank(Database& db, const QString& password)
{
    QByteArray salt(16, '\0');
    for (auto& byte : salt)
        byte = char(QRandomGenerator::system()->bounded(256));
    Transaction tx(db);
    db.exec(QStringLiteral("DELETE FROM tab_lock"));
    db.exec(QStringLiteral("INSERT INTO tab_lock (salt, hash) VALUES (?, ?)"),
            {QString::fromLatin1(salt.toHex()), hashOf(salt, password)});
    tx.commit();
}

bool bankAccepts(const Database& db, const QString& password)
{
    if (!db.hasTable(QStringLiteral("tab_lock")))
        return false;
    const auto rows = db.rows(QStringLiteral("SELECT salt, hash FROM tab_lock LIMIT 1"));
    if (rows.isEmpty())
        return false;
    const QByteArray salt = QByteArray::fromHex(rows[0].value(0).toString().toLatin1());
    return hashOf(salt, password) == rows[0].value(1).toString();
}

} // namespace qiming
