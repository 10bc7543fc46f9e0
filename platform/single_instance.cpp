#include "single_instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

namespace qiming {

namespace {
// One request is the raise line, then one line per command, then the end line.
const QByteArray kRaiseRequest = QByteArrayLiteral("raise\n");
const QByteArray kCommandPrefix = QByteArrayLiteral("command ");
constexpr int kConnectTimeoutMs = 500;
} // namespace

QString SingleInstance::nameFor(const QString& bankPath)
{
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("LOGNAME");
    QFileInfo bank(bankPath);
    const QString where = bank.exists() ? bank.canonicalFilePath() : bank.absoluteFilePath();
    // The name becomes a file name in the temporary folder: keep it short and plain.
    const QByteArray key = user.toUtf8() + '@' + where.toUtf8();
    const QByteArray tag = QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(12);
    return QStringLiteral("qiming-") + QString::fromLatin1(tag);
}

SingleInstance::SingleInstance(const QString& name, QObject* parent) : QObject(parent), name_(name) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::isListening() const
{
    return server_ && server_->isListening();
}

bool SingleInstance::tellRunningInstance(const QStringList& commands)
{
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (!socket.waitForConnected(kConnectTimeoutMs))
        return false;
    QByteArray request = kRaiseRequest;
    for (const QString& c : commands) {
        QString line = c;
        line.remove(QLatin1Char('\n'));
        request += kCommandPrefix + line.toUtf8() + '\n';
    }
    socket.write(request);
    const bool sent = socket.waitForBytesWritten(kConnectTimeoutMs);
    socket.disconnectFromServer();
    return sent;
}

bool SingleInstance::listen()
{
    if (!server_) {
        server_ = new QLocalServer(this);
        server_->setSocketOptions(QLocalServer::UserAccessOption);
        connect(server_, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket* socket = server_->nextPendingConnection()) {
                connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
                connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
                // The request may have come in together with the connection.
                readRequest(socket);
            }
        });
    }
    if (server_->isListening() || server_->listen(name_))
        return true;
    // Only the holder of the bank's lock listens, so a socket in the way is a dead copy's.
    QLocalServer::removeServer(name_);
    return server_->listen(name_);
}

void SingleInstance::readRequest(QLocalSocket* socket)
{
    while (socket->canReadLine()) {
        const QByteArray line = socket->readLine();
        if (line == kRaiseRequest)
            emit activationRequested();
        else if (line.startsWith(kCommandPrefix) && line.endsWith('\n'))
            emit commandRequested(QString::fromUtf8(line.mid(kCommandPrefix.size()).chopped(1)));
    }
}

BankGuard::BankGuard(const QString& bankPath) : lock_(lockPathFor(bankPath))
{
    // Held for the whole run, however long: only a dead holder's lock is taken over.
    lock_.setStaleLockTime(0);
}

bool BankGuard::tryLock()
{
    return lock_.isLocked() || lock_.tryLock(0);
}

bool BankGuard::lockFileUnwritable() const
{
    // A missing or read-only folder, or a full disk; LockFailedError means another copy holds it.
    return lock_.error() == QLockFile::PermissionError || lock_.error() == QLockFile::UnknownError;
}

StartVerdict claimBank(SingleInstance& instance, BankGuard& guard, const QStringList& commands, int waitMs)
{
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        if (instance.tellRunningInstance(commands))
            return StartVerdict::HandedOver;
        if (guard.tryLock()) {
            instance.listen();
            return StartVerdict::Run;
        }
        if (guard.lockFileUnwritable())
            return StartVerdict::LockFailed;
        if (deadline.hasExpired())
            return StartVerdict::BankInUse;
        QThread::msleep(100);
    }
}

} // namespace qiming
