#include "bank_lock.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <future>
#include <mutex>
#include <optional>
#include <utility>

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

// The salt and stored hash of a bank, empty when it has none.
struct Lock {
    QByteArray salt;
    QString hash;
};

Lock lockOf(const Database& db)
{
    if (!db.hasTable(QStringLiteral("tab_lock")))
        return {};
    const auto rows = db.rows(QStringLiteral("SELECT salt, hash FROM tab_lock LIMIT 1"));
    if (rows.isEmpty())
        return {};
    return {QByteArray::fromHex(rows[0].value(0).toString().toLatin1()), rows[0].value(1).toString()};
}

// The one hash worked out ahead: the salt it was made with and the hash.
struct Prehash {
    QString password;
    std::shared_future<std::pair<QByteArray, QString>> result;
};
std::mutex prehashMutex;
std::optional<Prehash> prehashed;

QString hashWithPrehash(const QByteArray& salt, const QString& password)
{
    std::optional<Prehash> ahead;
    {
        const std::lock_guard<std::mutex> lock(prehashMutex);
        ahead = std::exchange(prehashed, std::nullopt);
    }
    if (ahead && ahead->password == password) {
        const auto& [aheadSalt, hash] = ahead->result.get();
        if (!aheadSalt.isEmpty() && aheadSalt == salt)
            return hash;
    }
    return hashOf(salt, password);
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
    const Lock lock = lockOf(db);
    if (lock.hash.isEmpty())
        return false;
    // The salt and hash just read decide; a hash worked out ahead only counts for this salt.
    return hashWithPrehash(lock.salt, password) == lock.hash;
}

void prehashBankPassword(const QString& path, const QString& password)
{
    auto result = std::async(std::launch::async, [path, password]() -> std::pair<QByteArray, QString> {
        QByteArray salt;
        try {
            Database db;
            db.open(path, Database::OpenMode::ReadOnly);
            salt = lockOf(db).salt;
        } catch (const DbError&) {
            return {}; // the connection will say what is wrong
        }
        if (salt.isEmpty())
            return {};
        return {salt, hashOf(salt, password)};
    });
    const std::lock_guard<std::mutex> lock(prehashMutex);
    prehashed = Prehash{password, result.share()};
}

} // namespace qiming
