// One copy per user: a second copy finds the first and asks it to raise its window.

#include "platform/activate_window.h"
#include "platform/desktop.h"
#include "platform/single_instance.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QUuid>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using qiming::SingleInstance;

QString uniqueName()
{
    return QStringLiteral("qiming-test-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

TEST(SingleInstance, ASecondCopyFindsTheFirstAndAsksItToComeForward)
{
    const QString name = uniqueName();
    SingleInstance first(name);
    EXPECT_FALSE(first.activateRunningInstance());
    EXPECT_TRUE(first.isListening());
    QSignalSpy asked(&first, &SingleInstance::activationRequested);

    SingleInstance second(name);
    EXPECT_TRUE(second.activateRunningInstance());
    EXPECT_FALSE(second.isListening());
    EXPECT_TRUE(asked.wait(2000));
    EXPECT_EQ(asked.count(), 1);

    SingleInstance other(uniqueName());
    EXPECT_FALSE(other.activateRunningInstance());
}

TEST(SingleInstance, TheNameIsPerUser)
{
    const QByteArray user = qgetenv("USER");
    const QString mine = SingleInstance::defaultName();
    qputenv("USER", user + "-someone-else");
    EXPECT_NE(SingleInstance::defaultName(), mine);
    qputenv("USER", user);
    EXPECT_EQ(SingleInstance::defaultName(), mine);
}

TEST(SingleInstance, AFreshCopyTakesOverWhatACrashedCopyLeftBehind)
{
    const QString name = uniqueName();
    QFile leftOver(QDir::temp().filePath(name));
    ASSERT_TRUE(leftOver.open(QIODevice::WriteOnly));
    leftOver.close();

    SingleInstance next(name);
    EXPECT_FALSE(next.activateRunningInstance());
    EXPECT_TRUE(next.isListening());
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
    ASSERT_FALSE(first.activateRunningInstance());
    QWidget main;
    main.show();
    main.showMinimized();
    ASSERT_TRUE(main.isMinimized());
    qiming::activateOnRequest(first, &main);
    QSignalSpy asked(&first, &SingleInstance::activationRequested);

    SingleInstance second(name);
    ASSERT_TRUE(second.activateRunningInstance());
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
