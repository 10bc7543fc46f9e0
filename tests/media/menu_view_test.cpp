// The main menu: its description file, and every command reached by keyboard and mouse.

#include "ui/menu_view.h"

#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPaintEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <limits>
#include <set>

namespace {

using qiming::MenuDescription;
using qiming::MenuView;

const std::set<QString> kCommands = {
    "ksdg", "zsd",  "lx",    "lx2", "lx3",  "lx4",  "lx5",   "szjh",  "szks",  "rz",    "tj",    "sj",    "music", "sztime",
    "fg",   "lxfs", "help", "about", "quit", "cj", "mnks", "mnks2", "mnks3", "mnks4", "mnks5",
    "fx",
    "ss",   "zwd",  "ctb",
};

QString shippedMenu()
{
    return QDir(qEnvironmentVariable("QIMING_PROGRAM_DIR")).filePath(QStringLiteral("pic/menu.json"));
}

std::set<QString> asSet(const QStringList& list)
{
    return std::set<QString>(list.begin(), list.end());
}

TEST(MenuDescription, TheShippedMenuOffersEveryCommand)
{
    const auto menu = MenuDescription::load(shippedMenu());
    ASSERT_TRUE(menu.has_value());
    EXPECT_EQ(asSet(menu->commands()), kCommands);
    EXPECT_EQ(menu->title, QStringLiteral("启明学堂"));
}

TEST(MenuDescription, BrokenDescriptionsDoNotLoad)
{
    const char* cases[] = {
        "",
        "{ not json",
        "[]",
        R"({"pages": []})",
        R"({"pages": [{"caption": "A", "key": "A"}]})",                                         // no buttons
        R"({"pages": [{"caption": "A", "key": "A", "buttons": [{"caption": "x", "key": "1"}]}]})", // no command
        R"({"pages": [{"caption": "A", "key": "AB", "buttons": [{"caption": "x", "command": "lx", "key": "1"}]}]})",
        R"({"pages": [{"caption": "A", "key": "A", "buttons": [{"caption": "x", "command": "lx", "key": "1"},
                                                              {"caption": "y", "command": "lx2", "key": "1"}]}]})",
        R"({"pages": [{"caption": "A", "key": "A", "buttons": [{"caption": "x", "command": "lx", "key": "1"}]},
                      {"caption": "B", "key": "a", "buttons": [{"caption": "y", "command": "rz", "key": "1"}]}]})",
    };
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("menu.json"));
    for (const char* text : cases) {
        QString error;
        EXPECT_FALSE(MenuDescription::parse(QByteArray(text), &error).has_value()) << text;
        EXPECT_FALSE(error.isEmpty()) << text;
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        f.close();
        EXPECT_FALSE(MenuView::canLoad(file)) << text;
    }
    EXPECT_FALSE(MenuView::canLoad(dir.filePath(QStringLiteral("missing.json"))));
    EXPECT_TRUE(MenuView::canLoad(shippedMenu()));
}

class MenuViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view.resize(1024, 768);
        ASSERT_TRUE(view.load(shippedMenu()));
        view.show();
        view.activateWindow(); // in front, as a new window on a desktop
        view.setFocus();
        menu = view.description();
    }

    // A fresh start on the first group, focus in the rail.
    void restart()
    {
        ASSERT_TRUE(view.load(shippedMenu()));
    }

    MenuView view;
    MenuDescription menu;
};

TEST_F(MenuViewTest, AGroupLetterThenAButtonDigitSendsItsCommand)
{
    QSignalSpy sent(&view, &MenuView::command);
    for (const auto& page : menu.pages) {
        for (const auto& button : page.buttons) {
            restart();
            QTest::keyClick(&view, page.key.toLower().toLatin1());
            QTest::keyClick(&view, button.key.toLatin1());
            ASSERT_FALSE(sent.isEmpty()) << page.caption.toStdString() << " " << button.caption.toStdString();
            EXPECT_EQ(sent.takeLast().at(0).toString(), button.command);
            EXPECT_TRUE(sent.isEmpty());
        }
    }
}

TEST_F(MenuViewTest, ArrowKeysAndEnterReachEveryCommand)
{
    QSignalSpy sent(&view, &MenuView::command);
    QStringList reached;
    for (int p = 0; p < menu.pages.size(); ++p) {
        for (int b = 0; b < menu.pages[p].buttons.size(); ++b) {
            restart();
            for (int i = 0; i < p; ++i)
                QTest::keyClick(&view, Qt::Key_Down);
            ASSERT_EQ(view.currentPage(), p);
            EXPECT_TRUE(sent.isEmpty()) << "choosing a group sends nothing";
            QTest::keyClick(&view, Qt::Key_Right);
            ASSERT_EQ(view.focusedButton(), 0);
            // Buttons stand in rows; the columns are the buttons that share the first row.
            int columns = 1;
            while (columns < menu.pages[p].buttons.size() &&
                   view.buttonGeometry(columns).top() == view.buttonGeometry(0).top())
                ++columns;
            for (int c = 0; c < b % columns; ++c)
                QTest::keyClick(&view, Qt::Key_Right);
            for (int row = 0; row < b / columns; ++row)
                QTest::keyClick(&view, Qt::Key_Down);
            ASSERT_EQ(view.focusedButton(), b);
            QTest::keyClick(&view, Qt::Key_Return);
            ASSERT_EQ(sent.size(), 1);
            EXPECT_EQ(sent.takeFirst().at(0).toString(), menu.pages[p].buttons[b].command);
            reached << menu.pages[p].buttons[b].command;
        }
    }
    EXPECT_EQ(asSet(reached), kCommands);
}

TEST_F(MenuViewTest, TabWalksThroughEveryButtonOfEveryGroup)
{
    std::set<std::pair<int, int>> visited;
    int total = 0;
    for (const auto& page : menu.pages)
        total += int(page.buttons.size());
    for (int i = 0; i < total + int(menu.pages.size()); ++i) {
        QTest::keyClick(&view, Qt::Key_Tab);
        if (view.focusedButton() >= 0)
            visited.insert({view.currentPage(), view.focusedButton()});
    }
    EXPECT_EQ(int(visited.size()), total);
    EXPECT_EQ(view.currentPage(), 0) << "the walk comes round to the first group";

    QTest::keyClick(&view, Qt::Key_Backtab); // back onto the last button of the last group
    EXPECT_EQ(view.currentPage(), int(menu.pages.size()) - 1);
    EXPECT_EQ(view.focusedButton(), int(menu.pages.last().buttons.size()) - 1);
}

TEST_F(MenuViewTest, EscapeAndLeftReturnToTheGroups)
{
    QTest::keyClick(&view, 'm');
    EXPECT_EQ(view.currentPage(), 1);
    EXPECT_EQ(view.focusedButton(), 0);
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_EQ(view.focusedButton(), -1);
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(view.focusedButton(), 0);
    QTest::keyClick(&view, Qt::Key_Left);
    EXPECT_EQ(view.focusedButton(), -1);
    EXPECT_EQ(view.currentPage(), 1);
    QTest::keyClick(&view, Qt::Key_Up);
    QTest::keyClick(&view, Qt::Key_Up);
    EXPECT_EQ(view.currentPage(), int(menu.pages.size()) - 1) << "the rail wraps round";
}

TEST_F(MenuViewTest, ClickingAGroupThenAButtonSendsItsCommand)
{
    QSignalSpy sent(&view, &MenuView::command);
    for (int p = 0; p < menu.pages.size(); ++p) {
        QTest::mouseClick(&view, Qt::LeftButton, {}, view.railItemGeometry(p).center());
        EXPECT_EQ(view.currentPage(), p);
        EXPECT_TRUE(sent.isEmpty());
        for (int b = 0; b < menu.pages[p].buttons.size(); ++b) {
            QTest::mouseClick(&view, Qt::LeftButton, {}, view.buttonGeometry(b).center());
            ASSERT_EQ(sent.size(), 1);
            EXPECT_EQ(sent.takeFirst().at(0).toString(), menu.pages[p].buttons[b].command);
        }
    }
    // A press that ends outside the button is no click.
    QTest::mousePress(&view, Qt::LeftButton, {}, view.buttonGeometry(0).center());
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(sent.isEmpty());
}

TEST_F(MenuViewTest, FitsBothScreenLayouts)
{
    for (const QSize size : {QSize(1024, 768), QSize(800, 600), QSize(1280, 1024)}) {
        view.resize(size);
        for (int p = 0; p < menu.pages.size(); ++p) {
            view.setCurrentPage(p);
            EXPECT_TRUE(view.rect().contains(view.railItemGeometry(p)));
            for (int b = 0; b < menu.pages[p].buttons.size(); ++b) {
                const QRect r = view.buttonGeometry(b);
                EXPECT_TRUE(view.rect().contains(r)) << size.width() << " page " << p << " button " << b;
                EXPECT_GE(r.height(), size.height() / 12) << "buttons stay large enough to hit";
                for (int other = 0; other < b; ++other)
                    EXPECT_FALSE(r.intersects(view.buttonGeometry(other)));
            }
        }
    }
}

// A new size is painted at once without the background's cached pictures, which are made just
// after that frame: the frames that follow add only the faint drifting lights and swells.
TEST_F(MenuViewTest, TheFirstFrameAtANewSizeShowsTheWholeMenu)
{
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view)); // the focus ring stays as it is
    for (const QSize size : {QSize(800, 600), QSize(1024, 768)}) {
        view.resize(size);
        const QImage first = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QTest::qWait(50);
        const QImage cached = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (qEnvironmentVariableIsSet("QIMING_KEEP_FRAMES")) {
            first.save(QStringLiteral("first-%1.png").arg(size.width()));
            cached.save(QStringLiteral("cached-%1.png").arg(size.width()));
        }
        ASSERT_EQ(first.size(), cached.size());
        // Between the header with the twinkling star and the rolling swells.
        int worst = 0;
        for (int y = size.height() * 17 / 100; y < size.height() * 77 / 100; ++y) {
            for (int x = 0; x < size.width(); ++x) {
                const QRgb a = first.pixel(x, y), b = cached.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b))});
            }
        }
        EXPECT_LE(worst, 20) << size.width(); // a light adds 16 at most
    }
}

TEST_F(MenuViewTest, TheCountdownShowsOnlyForAKnownDate)
{
    view.setAnimated(false); // a still picture
    const auto grab = [&] { return view.grab().toImage(); };
    view.setDaysToExam(-1);
    const QImage hidden = grab();
    view.setDaysToExam(86);
    EXPECT_EQ(view.daysToExam(), 86);
    const QImage shown = grab();
    view.setDaysToExam(-7);
    EXPECT_EQ(view.daysToExam(), -1);
    // The countdown sits at the top right, left of the morning star.
    const QRect corner(600, 30, 300, 80);
    EXPECT_NE(hidden.copy(corner), shown.copy(corner));
    EXPECT_EQ(hidden.copy(QRect(0, 200, 1024, 400)), shown.copy(QRect(0, 200, 1024, 400)))
        << "nothing else changes";
}

TEST_F(MenuViewTest, AnUnloadableFileLeavesAnEmptyMenu)
{
    QSignalSpy sent(&view, &MenuView::command);
    EXPECT_FALSE(view.load(QStringLiteral("/no/such/menu.json")));
    QTest::keyClick(&view, 'l');
    QTest::keyClick(&view, '1');
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_TRUE(sent.isEmpty());
}

// Paint events as the view receives them: how many, and the smallest area one repainted.
struct PaintSpy : QObject {
    int count = 0;
    qint64 smallest = std::numeric_limits<qint64>::max();
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) {
            qint64 area = 0;
            for (const QRect& r : static_cast<QPaintEvent*>(e)->region())
                area += qint64(r.width()) * r.height();
            smallest = std::min(smallest, area);
            ++count;
        }
        return false;
    }
};

bool eventually(const std::function<bool()>& done)
{
    QDeadlineTimer deadline(5000);
    while (!done() && !deadline.hasExpired())
        QTest::qWait(20);
    return done();
}

TEST_F(MenuViewTest, AtRestOnlyTheDriftIsRepaintedAndNothingUnderAModalWindow)
{
    PaintSpy spy;
    view.installEventFilter(&spy);
    ASSERT_TRUE(view.isTicking());
    // Idle frames repaint the swells and the star, not the whole screen.
    ASSERT_TRUE(eventually([&] { return spy.count >= 6; }));
    EXPECT_LT(spy.smallest, qint64(view.width()) * view.height() / 3);

    // A modal window in front stops the frames; back in front, they resume.
    QDialog dialog;
    dialog.setModal(true);
    dialog.show();
    EXPECT_TRUE(eventually([&] { return !view.isTicking(); }));
    const int painted = spy.count;
    QTest::qWait(300);
    EXPECT_EQ(spy.count, painted);
    dialog.hide();
    view.activateWindow();
    EXPECT_TRUE(eventually([&] { return view.isTicking(); }));

    view.hide();
    EXPECT_FALSE(view.isTicking());
    view.show();
    view.activateWindow();
    EXPECT_TRUE(eventually([&] { return view.isTicking(); }));

}

// In front of the menu stands another window that has the focus, as another program's does:
// no frames then; in front again, they resume.
TEST_F(MenuViewTest, BehindAnotherWindowTheMenuMakesNoFrames)
{
    ASSERT_TRUE(eventually([&] { return view.isTicking() && view.isActiveWindow(); }));
    {
        QWidget other;
        other.show();
        other.activateWindow();
        ASSERT_TRUE(eventually([&] { return other.isActiveWindow(); }));
        EXPECT_TRUE(eventually([&] { return !view.isTicking(); }));
    }
    view.activateWindow();
    EXPECT_TRUE(eventually([&] { return view.isTicking(); }));
}

} // namespace
