#pragma once
// One writer per bank. The copy that runs holds a lock file beside the bank (QLockFile) for as
// long as it runs, whatever display it is on, and listens on a local (Unix domain) socket in a
// folder only the user may enter (their session's runtime folder), named for the user and the
// bank. A later copy on the same bank hands its --command names to the running one, which raises
// its window and runs them, and ends without showing anything; each end checks that the other
// runs as the same user. When it cannot reach the running copy (another user's session, no
// private folder for the socket) it says the bank is in use and ends.

#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace qiming {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // The socket name for the current user and a bank.
    static QString nameFor(const QString& bankPath);
    // Where the sockets live: $XDG_RUNTIME_DIR when it is a folder of this user's alone, else
    // <temp>/qiming-<uid>, made private; empty when no private folder can be had.
    static QString socketFolder();

    explicit SingleInstance(const QString& name, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Asks a running copy to come forward and run commands; false when none answers.
    bool tellRunningInstance(const QStringList& commands = {});
    // Starts answering later copies, taking over a socket a crashed copy left behind.
    bool listen();

    bool isListening() const;
    QString name() const { return name_; }
    QString socketPath() const { return path_; } // empty without a private folder

signals:
    void activationRequested();
    void commandRequested(const QString& command);

private:
    // Plain sockets rather than Qt Network, whose libraries would be loaded at every start.
    bool bindListener(const QString& path);
    void acceptConnections();
    void readRequests(QByteArray& received);

    QString name_;
    QString path_;
    int listener_ = -1;
};

// The lock that makes one copy the bank's only writer. A lock left by a copy that has died is
// taken over; the lock is released when this object goes.
class BankGuard {
public:
    explicit BankGuard(const QString& bankPath);

    static QString lockPathFor(const QString& bankPath) { return bankPath + QStringLiteral(".lock"); }

    bool tryLock();
    bool isLocked() const { return lock_.isLocked(); }
    // True when the lock could not even be created (the bank's folder is read-only or missing,
    // or the disk is full).
    bool lockFileUnwritable() const;

private:
    QLockFile lock_;
};

enum class StartVerdict {
    Run,         // this copy holds the bank and listens
    HandedOver,  // a running copy took the commands; end quietly
    BankInUse,   // another copy holds the bank and cannot be reached; say so and end
    LockFailed,  // the lock file cannot be written; say the folder is read-only and end
};

// Decides whether this copy may run on the bank. A copy starting at the same moment as another
// may find the bank locked before the other listens, so it keeps trying to reach it for waitMs.
StartVerdict claimBank(SingleInstance& instance, BankGuard& guard, const QStringList& commands,
                       int waitMs = 3000);

} // namespace qiming
