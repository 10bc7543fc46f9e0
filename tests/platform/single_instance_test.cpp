// One writer per bank: a second copy hands its commands to the first or is refused.

#include "platform/activate_window.h"
#include "platform/desktop.h"
#include "platform/single_instance.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QProcess>
#include <QScopeGuard>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QUuid>
#include <QWidget>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using qiming::BankGuard;
using qiming::claimBank;
using qiming::SingleInstance;
using qiming::StartVerdict;

QString uniqueName()
{
    return QStringLiteral("qiming-test-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

TEST(SingleInstance, ASecondCopyHandsItsCommandsToTheFirst)
{
    const QString name = uniqueName();
    SingleInstance first(name);
    EXPECT_FALSE(first.tellRunningInstance());
    ASSERT_TRUE(first.listen());
    QSignalSpy asked(&first, &SingleInstance::activationRequested);
    QSignalSpy commands(&first, &SingleInstance::commandRequested);

    SingleInstance second(name);
    EXPECT_TRUE(second.tellRunningInstance({"zjlx", "ks1"}));
    EXPECT_FALSE(second.isListening());
    EXPECT_TRUE(asked.wait(2000));
    for (int i = 0; i < 20 && commands.count() < 2; ++i)
        commands.wait(100);
    EXPECT_EQ(asked.count(), 1);
    ASSERT_EQ(commands.count(), 2);
    EXPECT_EQ(commands.at(0).at(0).toString(), "zjlx");
    EXPECT_EQ(commands.at(1).at(0).toString(), "ks1");

    SingleInstance other(uniqueName());
    EXPECT_FALSE(other.tellRunningInstance());
}

TEST(SingleInstance, TheNameIsPerUserAndBankNotPerDisplay)
{
    const QByteArray user = qgetenv("USER");
    const QByteArray display = qgetenv("DISPLAY");
    const QString mine = SingleInstance::nameFor("/tmp/a/QIMING000001.mdb");
    EXPECT_NE(SingleInstance::nameFor("/tmp/b/QIMING000001.mdb"), mine);
    qputenv("DISPLAY", display + "7");
    EXPECT_EQ(SingleInstance::nameFor("/tmp/a/QIMING000001.mdb"), mine);
    qputenv("USER", user + "-someone-else");
    EXPECT_NE(SingleInstance::nameFor("/tmp/a/QIMING000001.mdb"), mine);
    qputenv("USER", user);
    qputenv("DISPLAY", display);
}

TEST(SingleInstance, AFreshCopyTakesOverWhatACrashedCopyLeftBehind)
{
    const QString name = uniqueName();
    QFile leftOver(SingleInstance::socketFolder() + "/" + name);
    ASSERT_TRUE(leftOver.open(QIODevice::WriteOnly));
    leftOver.close();

    SingleInstance next(name);
    EXPECT_FALSE(next.tellRunningInstance());
    EXPECT_TRUE(next.listen());
    EXPECT_TRUE(next.isListening());
}

// The socket is the user's own, and it goes with the copy that listened on it.
TEST(SingleInstance, OnlyTheUserReachesTheSocketAndItGoesWithTheCopy)
{
    const QString name = uniqueName();
    const QString socket = SingleInstance::socketFolder() + "/" + name;
    {
        SingleInstance first(name);
        ASSERT_TRUE(first.listen());
        const QFileInfo file(socket);
        ASSERT_TRUE(file.exists());
        EXPECT_EQ(file.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                  QFile::Permissions());
    }
    EXPECT_FALSE(QFileInfo::exists(socket));
    SingleInstance later(name);
    EXPECT_FALSE(later.tellRunningInstance());
}

// The sockets live in a folder only the user may enter: the session's runtime folder, else a
// folder of their own; a folder that is shared, someone else's or a link is never used.
TEST(SingleInstance, TheSocketLivesInAFolderOnlyTheUserMayEnter)
{
    const QByteArray runtimeBefore = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray tmpBefore = qgetenv("TMPDIR");
    const auto restore = qScopeGuard([&] {
        for (const auto& [name, before] : {std::pair{"XDG_RUNTIME_DIR", runtimeBefore}, std::pair{"TMPDIR", tmpBefore}}) {
            if (before.isNull())
                qunsetenv(name);
            else
                qputenv(name, before);
        }
    });
    QTemporaryDir root;
    const QString runtime = root.path() + "/run";
    ASSERT_TRUE(QDir().mkpath(runtime));
    ASSERT_TRUE(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    const QString tmp = root.path() + "/tmp";
    ASSERT_TRUE(QDir().mkpath(tmp));
    qputenv("TMPDIR", QFile::encodeName(tmp));
    const QString own = tmp + "/qiming-" + QString::number(::getuid());
    const auto mode = [](const QString& path) {
        struct stat st {};
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };

    {
        SingleInstance first(uniqueName());
        ASSERT_TRUE(first.listen());
        EXPECT_EQ(QFileInfo(first.socketPath()).absolutePath(), runtime);
        EXPECT_TRUE(QFileInfo::exists(first.socketPath()));
    }

    // A runtime folder others may enter is not the user's alone: the own folder is used, and
    // made private.
    ASSERT_TRUE(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                   QFile::ReadOther | QFile::WriteOther | QFile::ExeOther));
    for (const bool set : {true, false}) {
        SCOPED_TRACE(set ? "shared runtime folder" : "no runtime folder");
        if (!set)
            qunsetenv("XDG_RUNTIME_DIR");
        EXPECT_EQ(SingleInstance::socketFolder(), own);
        EXPECT_EQ(mode(own), 0700);
        SingleInstance first(uniqueName());
        ASSERT_TRUE(first.listen());
        EXPECT_EQ(QFileInfo(first.socketPath()).absolutePath(), own);
        SingleInstance second(first.name());
        EXPECT_TRUE(second.tellRunningInstance());
    }

    // A fallback folder that others may enter, or a link someone put in its place, is refused:
    // no socket at all, and the lock beside the bank alone decides.
    ASSERT_TRUE(QDir(own).removeRecursively());
    const QString elsewhere = root.path() + "/elsewhere";
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(QFile::setPermissions(elsewhere, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    ASSERT_TRUE(QFile::link(elsewhere, own));
    EXPECT_EQ(SingleInstance::socketFolder(), QString());
    SingleInstance linked(uniqueName());
    EXPECT_FALSE(linked.listen());
    EXPECT_FALSE(linked.tellRunningInstance());
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
    QFile::remove(own);
    ASSERT_TRUE(QDir().mkdir(own));
    ASSERT_EQ(::chmod(QFile::encodeName(own).constData(), 0777), 0);
    EXPECT_EQ(SingleInstance::socketFolder(), QString());
}

// A listener that runs as another user never hears this user's commands, and the starting copy
// does not take it for a running copy of its own.
TEST(SingleInstance, TheStartingCopyHandsOverOnlyToItsOwnUser)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to listen as another user";
    const QString name = uniqueName();
    SingleInstance probe(name);
    ASSERT_FALSE(probe.socketPath().isEmpty());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(probe.socketPath());
    ASSERT_LT(size_t(path.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Bound here, then listening as "nobody": the credentials a client sees are the listener's.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::setuid(65534) != 0 || ::listen(fd, 4) != 0)
            ::_exit(1);
        (void)!::write(ready[1], "x", 1);
        for (;;) {
            const int c = ::accept(fd, nullptr, nullptr);
            if (c >= 0)
                ::close(c);
        }
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    SingleInstance starting(name);
    EXPECT_FALSE(starting.tellRunningInstance({"quit"}));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    QFile::remove(probe.socketPath());
}

TEST(BankGuard, OneCopyPerBankWhateverTheDisplay)
{
    QTemporaryDir dir;
    const QString bank = dir.path() + "/QIMING000001.mdb";
    const QString name = uniqueName();

    SingleInstance first(name);
    BankGuard firstGuard(bank);
    ASSERT_EQ(claimBank(first, firstGuard, {}), StartVerdict::Run);
    EXPECT_TRUE(firstGuard.isLocked());
    EXPECT_TRUE(first.isListening());
    QSignalSpy commands(&first, &SingleInstance::commandRequested);

    // A copy that reaches the running one hands over its command and ends.
    SingleInstance second(name);
    BankGuard secondGuard(bank);
    EXPECT_EQ(claimBank(second, secondGuard, {"fgll"}, 200), StartVerdict::HandedOver);
    EXPECT_TRUE(commands.wait(2000));
    EXPECT_FALSE(secondGuard.isLocked());

    // One that cannot reach it (another socket name: another display's or user's) is refused:
    // the lock beside the bank decides, not the socket.
    SingleInstance elsewhere(uniqueName());
    BankGuard elsewhereGuard(bank);
    EXPECT_EQ(claimBank(elsewhere, elsewhereGuard, {}, 200), StartVerdict::BankInUse);
    EXPECT_FALSE(elsewhereGuard.isLocked());
    EXPECT_FALSE(elsewhere.isListening());

    // Another bank is another lock.
    SingleInstance onOtherBank(uniqueName());
    BankGuard otherGuard(dir.path() + "/other.mdb");
    EXPECT_EQ(claimBank(onOtherBank, otherGuard, {}, 200), StartVerdict::Run);
}

TEST(BankGuard, ALockLeftByADeadCopyIsTakenOver)
{
    QTemporaryDir dir;
    const QString bank = dir.path() + "/QIMING000001.mdb";
    QProcess gone;
    gone.start("true");
    ASSERT_TRUE(gone.waitForStarted());
    const qint64 deadPid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished());
    QFile lock(BankGuard::lockPathFor(bank));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(QByteArray::number(deadPid) + "\nqiming\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    lock.close();

    SingleInstance next(uniqueName());
    BankGuard guard(bank);
    EXPECT_EQ(claimBank(next, guard, {}, 200), StartVerdict::Run);
}

TEST(BankGuard, AFolderWhereNoLockCanBeWrittenIsSaidSoAtOnce)
{
    QTemporaryDir dir;
    // A folder that could not be made (its parent is read-only) ...
    SingleInstance next(uniqueName());
    BankGuard guard(dir.path() + "/missing/QIMING000001.mdb");
    EXPECT_EQ(claimBank(next, guard, {}, 5000), StartVerdict::LockFailed);
    EXPECT_FALSE(next.isListening());
    // ... or a read-only one (root writes there anyway).
    if (::geteuid() != 0) {
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        BankGuard readOnly(dir.path() + "/QIMING000001.mdb");
        EXPECT_EQ(claimBank(next, readOnly, {}, 5000), StartVerdict::LockFailed);
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

TEST(ActivateWindow, RaisesTheOpenModalWindowElseTheMainWindow)
{
    QWidget main;
    main.show();
    main.showMinimized();
    ASSERT_TRUE(main.isMinimized());
    EXPECT_EQ(qiming::windowToActivate(&main), &main);
    qiming::activateProgramWindow(&main);
    EXPECT_FALSE(main.isMinimized());

    QDialog modal(&main);
    modal.setModal(true);
    modal.show();
    EXPECT_EQ(qiming::windowToActivate(&main), &modal);
    modal.hide();
    EXPECT_EQ(qiming::windowToActivate(&main), &main);
}

TEST(ActivateWindow, ARequestFromASecondCopyRestoresTheMainWindow)
{
    const QString name = uniqueName();
    SingleInstance first(name);
    ASSERT_TRUE(first.listen());
    QWidget main;
    main.show();
    main.showMinimized();
    ASSERT_TRUE(main.isMinimized());
    qiming::activateOnRequest(first, &main);
    QSignalSpy asked(&first, &SingleInstance::activationRequested);

    SingleInstance second(name);
    ASSERT_TRUE(second.tellRunningInstance());
    ASSERT_TRUE(asked.wait(2000));
    EXPECT_FALSE(main.isMinimized());
}

TEST(Desktop, ShowDesktopMinimisesEveryVisibleWindow)
{
    QWidget a, b, hidden;
    a.show();
    b.show();
    qiming::showDesktop();
    EXPECT_TRUE(a.isMinimized());
    EXPECT_TRUE(b.isMinimized());
    EXPECT_FALSE(hidden.isVisible());
}

} // namespace
