#include "single_instance.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>

namespace qiming {

namespace {
const QByteArray kRaiseRequest = QByteArrayLiteral("raise\n");
constexpr int kConnectTimeoutMs = 500;
} // namespace

QString SingleInstance::defaultName()
{
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("LOGNAME");
    // One copy per user and desktop session (a user logged in on two displays may run two).
    // The name becomes a file name in the temporary folder: keep it short and plain.
    const QByteArray key = user.toUtf8() + '@' + qgetenv("DISPLAY") + '@' + qgetenv("WAYLAND_DISPLAY");
    const QByteArray tag = QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(12);
    return QStringLiteral("qiming-") + QString::fromLatin1(tag);
}

SingleInstance::SingleInstance(const QString& name, QObject* parent) : QObject(parent), name_(name) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::activateRunningInstance()
{
    if (tellRunningInstance())
        return true;
    if (listen())
        return false;
    // Lost a race with a copy starting at the same moment, or a stale socket is in the way.
    if (tellRunningInstance())
        return true;
    QLocalServer::removeServer(name_);
    listen();
    return false;
}

bool SingleInstance::isListening() const
{
    return server_ && server_->isListening();
}

bool SingleInstance::tellRunningInstance()
{
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (!socket.waitForConnected(kConnectTimeoutMs))
        return false;
    socket.write(kRaiseRequest);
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
    return server_->isListening() || server_->listen(name_);
}

void SingleInstance::readRequest(QLocalSocket* socket)
{
    while (socket->canReadLine()) {
        if (socket->readLine() == kRaiseRequest)
            emit activationRequested();
    }
}

} // namespace qiming
