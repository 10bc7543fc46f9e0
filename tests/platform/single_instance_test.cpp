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
#include <QSysInfo>
#include <QTemporaryDir>
#include <QUuid>
#include <QWidget>

#include <gtest/gtest.h>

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
    QFile leftOver(QDir::temp().filePath(name));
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
    const QString socket = QDir::temp().filePath(name);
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
