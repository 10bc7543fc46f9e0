#include "single_instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <memory>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace qiming {

namespace {
// One request is the raise line, then one line per command, then the end line.
const QByteArray kRaiseRequest = QByteArrayLiteral("raise\n");
const QByteArray kCommandPrefix = QByteArrayLiteral("command ");
constexpr int kConnectTimeoutMs = 500;

// A real folder (not a link to one) that this user owns and no one else may enter.
bool isPrivateFolder(const QByteArray& path)
{
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

// Whether the process at the other end of a connected socket runs as this user.
bool peerIsThisUser(int fd)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
}

// False when the path does not fit a socket address.
bool socketAddress(const QString& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    const QByteArray file = QFile::encodeName(path);
    if (file.isEmpty() || file.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, file.constData(), size_t(file.size()));
    return true;
}
} // namespace

QString SingleInstance::socketFolder()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.startsWith('/') && isPrivateFolder(runtime))
        return QFile::decodeName(runtime);
    // No session folder: one of the user's own in the temporary folder. A folder there that is
    // not theirs alone (made by someone else first, or a link) is not used at all.
    const QByteArray own = QFile::encodeName(QDir::tempPath()) + "/qiming-" + QByteArray::number(::getuid());
    if (::mkdir(own.constData(), S_IRWXU) != 0 && errno != EEXIST)
        return {};
    return isPrivateFolder(own) ? QFile::decodeName(own) : QString();
}

QString SingleInstance::nameFor(const QString& bankPath)
{
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("LOGNAME");
    QFileInfo bank(bankPath);
    const QString where = bank.exists() ? bank.canonicalFilePath() : bank.absoluteFilePath();
    // The name becomes a file name: keep it short and plain.
    const QByteArray key = user.toUtf8() + '@' + where.toUtf8();
    const QByteArray tag = QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(12);
    return QStringLiteral("qiming-") + QString::fromLatin1(tag);
}

SingleInstance::SingleInstance(const QString& name, QObject* parent) : QObject(parent), name_(name)
{
    const QString folder = socketFolder();
    if (!folder.isEmpty())
        path_ = folder + QLatin1Char('/') + name;
}

SingleInstance::~SingleInstance()
{
    if (listener_ < 0)
        return;
    ::close(listener_);
    QFile::remove(path_);
}

bool SingleInstance::isListening() const
{
    return listener_ >= 0;
}

bool SingleInstance::tellRunningInstance(const QStringList& commands)
{
    sockaddr_un address;
    if (!socketAddress(path_, address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const auto closeSocket = qScopeGuard([fd] { ::close(fd); });
    timeval timeout{0, kConnectTimeoutMs * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    // Refused at once when no copy listens, also on a socket file a crashed copy left behind.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return false;
    // The commands, and this copy's ending, are for a copy of this user's only.
    if (!peerIsThisUser(fd))
        return false;
    QByteArray request = kRaiseRequest;
    for (const QString& c : commands) {
        QString line = c;
        line.remove(QLatin1Char('\n'));
        request += kCommandPrefix + line.toUtf8() + '\n';
    }
    for (qsizetype sent = 0; sent < request.size();) {
        const ssize_t n = ::send(fd, request.constData() + sent, size_t(request.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

bool SingleInstance::listen()
{
    if (listener_ >= 0)
        return true;
    if (path_.isEmpty())
        return false; // no private folder for the socket
    if (bindListener(path_))
        return true;
    // Only the holder of the bank's lock listens, so a socket in the way is a dead copy's.
    QFile::remove(path_);
    return bindListener(path_);
}

bool SingleInstance::bindListener(const QString& path)
{
    sockaddr_un address;
    if (!socketAddress(path, address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return false;
    }
    // Only this user's copies may connect.
    if (::chmod(address.sun_path, S_IRUSR | S_IWUSR) != 0 || ::listen(fd, 8) != 0) {
        ::close(fd);
        QFile::remove(path);
        return false;
    }
    listener_ = fd;
    auto* incoming = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    connect(incoming, &QSocketNotifier::activated, this, [this] { acceptConnections(); });
    return true;
}

void SingleInstance::acceptConnections()
{
    for (;;) {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            return; // none waiting
        // Only this user's copies are heard, whatever the socket file's mode was when it was made.
        if (!peerIsThisUser(fd)) {
            ::close(fd);
            continue;
        }
        auto* reading = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
        auto received = std::make_shared<QByteArray>();
        connect(reading, &QSocketNotifier::activated, this, [this, reading, fd, received] {
            char chunk[4096];
            for (;;) {
                const ssize_t n = ::read(fd, chunk, sizeof chunk);
                if (n > 0) {
                    received->append(chunk, n);
                    continue;
                }
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                    readRequests(*received); // the request may come in pieces
                    return;
                }
                break; // the other copy has said all it had to say
            }
            reading->setEnabled(false);
            reading->deleteLater();
            ::close(fd);
            readRequests(*received);
        });
    }
}

void SingleInstance::readRequests(QByteArray& received)
{
    for (qsizetype end = received.indexOf('\n'); end >= 0; end = received.indexOf('\n')) {
        const QByteArray line = received.left(end + 1);
        received.remove(0, end + 1);
        if (line == kRaiseRequest)
            emit activationRequested();
        else if (line.startsWith(kCommandPrefix))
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
