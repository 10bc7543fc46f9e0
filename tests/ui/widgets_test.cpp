#include "test_bank.h"

#include "ui/action_button.h"
#include "ui/answer_pad.h"
#include "ui/focus_chain.h"
#include "ui/option_button.h"
#include "ui/question_text.h"
#include "ui/rich_text_viewer.h"
#include "ui/clock_label.h"
#include "ui/dataset_grid.h"
#include "ui/gauge.h"
#include "ui/image_button.h"
#include "ui/numeric_display.h"
#include "ui/menu_view.h"
#include "ui/modal.h"
#include "ui/skin_dialog.h"
#include "ui/style.h"
#include "ui/wait_cursor.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace qiming;

TEST(ImageButtonGroup, ExactlyOneButtonIsPressed)
{
    ImageButtonGroup group(2);
    group.resize(100, 60);
    for (int i = 0; i < 4; ++i)
        group.addButton(QString::number(i), i * 10);
    group.button(3)->setEnabled(false);
    group.show();
    QSignalSpy changed(&group, &ImageButtonGroup::changed);

    EXPECT_EQ(group.pressedIndex(), -1);
    QTest::mouseClick(group.button(1), Qt::LeftButton);
    QTest::mouseClick(group.button(2), Qt::LeftButton);
    QTest::mouseClick(group.button(2), Qt::LeftButton); // pressing the pressed one changes nothing
    QTest::mouseClick(group.button(3), Qt::LeftButton); // disabled
    ASSERT_EQ(changed.size(), 2);
    EXPECT_EQ(changed[1][0].toInt(), 2);
    EXPECT_EQ(group.pressedButton()->tag(), 20);
    int down = 0;
    for (int i = 0; i < group.count(); ++i)
        down += group.button(i)->isChecked() ? 1 : 0;
    EXPECT_EQ(down, 1);

    // Pressing from code always announces the change, also for the pressed button.
    group.press(2);
    EXPECT_EQ(changed.size(), 3);
    group.release();
    EXPECT_EQ(group.pressedButton(), nullptr);
    EXPECT_FALSE(group.button(2)->isChecked());
    EXPECT_EQ(changed.size(), 3);
}

TEST(FocusChain, TabGoesRowByRowLeftToRight)
{
    SkinDialog d(SkinDialog::Frame::Borderless);
    d.placeOnScreen(400, 300);
    // Made in an order unlike the layout; tops a few pixels apart still form one row.
    auto* close = new ActionButton("关闭", &d, "close");
    close->setGeometry(300, 250, 60, 24);
    auto* right = new ActionButton("右", &d, "right");
    right->setGeometry(200, 24, 60, 24);
    auto* list = new QComboBox(&d);
    list->setEditable(true); // its editor stays its own business
    list->setGeometry(20, 120, 150, 24);
    auto* left = new ActionButton("左", &d, "left");
    left->setGeometry(20, 20, 60, 24);
    auto* pictures = new ImageButtonGroup(2, &d);
    pictures->setGeometry(300, 118, 64, 64);
    for (int i = 0; i < 4; ++i)
        pictures->addButton(QString::number(i + 1), i + 1);
    pictures->press(1);
    ImageButton* picture = pictures->button(1); // a group is one stop: its pressed button
    orderTabsByLayout(&d);

    const QVector<QWidget*> expected{left, right, list, picture, close};
    QVector<QWidget*> seen;
    for (QWidget* w = left; seen.size() < expected.size(); w = w->nextInFocusChain())
        if (expected.contains(w))
            seen << w;
    EXPECT_EQ(seen, expected);
    // Buttons take the focus from Tab, never from a click, which leaves the window's keys alone.
    EXPECT_EQ(close->focusPolicy(), Qt::TabFocus);
    EXPECT_EQ(picture->focusPolicy(), Qt::TabFocus);
    EXPECT_EQ(pictures->button(0)->focusPolicy(), Qt::NoFocus);

    // Within the group the arrows press the neighbour, which takes the focus along.
    d.show();
    picture->setFocus();
    pictures->button(3)->setEnabled(false);
    QSignalSpy changed(pictures, &ImageButtonGroup::changed);
    QTest::keyClick(picture, Qt::Key_Down); // below is disabled: nothing further that way
    EXPECT_EQ(pictures->pressedIndex(), 1);
    QTest::keyClick(picture, Qt::Key_Left);
    EXPECT_EQ(pictures->pressedIndex(), 0);
    EXPECT_EQ(pictures->button(0)->focusPolicy(), Qt::TabFocus);
    EXPECT_EQ(picture->focusPolicy(), Qt::NoFocus);
    QTest::keyClick(pictures->button(0), Qt::Key_Down);
    EXPECT_EQ(pictures->pressedIndex(), 2);
    EXPECT_EQ(changed.count(), 2);
}

TEST(ScreenReaders, PaintedControlsTellWhatTheyShow)
{
    // Question buttons: the number and what the shown picture stands for.
    QPixmap up(8, 8), right(8, 8), down(8, 8);
    up.fill(Qt::white);
    right.fill(Qt::green);
    down.fill(Qt::blue);
    ImageButton b("7");
    b.setPictures(up, down);
    EXPECT_EQ(b.accessibleName(), ""); // no state names: the caption speaks for itself
    b.setStateNames({{up.cacheKey(), "未做"}, {right.cacheKey(), "对"}});
    EXPECT_EQ(b.accessibleName(), "7，未做");
    b.setUpPicture(right);
    EXPECT_EQ(b.accessibleName(), "7，对");
    b.setChecked(true); // the down picture names nothing: the up picture's state stands
    EXPECT_EQ(b.accessibleName(), "7，对");
    b.setStateNames({{down.cacheKey(), "已做"}});
    EXPECT_EQ(b.accessibleName(), "7，已做");

    // Options: letter and text from the question's own lines, in any of the usual punctuations.
    AnswerPad pad;
    pad.describeOptions("下列哪项正确？\nA．罪刑法定原则\n B. 适用刑法人人平等\nC、罪责刑相适应\n另起一行");
    EXPECT_EQ(pad.singleOptions[0]->accessibleName(), "A：罪刑法定原则");
    EXPECT_EQ(pad.multiOptions[1]->accessibleName(), "B：适用刑法人人平等");
    EXPECT_EQ(pad.singleOptions[2]->accessibleName(), "C：罪责刑相适应");
    EXPECT_EQ(pad.singleOptions[3]->accessibleName(), "D");
    pad.setPage(SubjectivePage); // the keys for 会 and 不会 are told where the page is
    EXPECT_TRUE(pad.toolTip().contains("“会”（H 键）") && pad.toolTip().contains("“不会”（B 键）")) << pad.toolTip().toStdString();

    Gauge g;
    g.setProgress(42);
    EXPECT_EQ(g.accessibleName(), "42%");
    NumericDisplay n;
    n.setValue(536);
    EXPECT_EQ(n.accessibleName(), "536");
}

TEST(QuestionTextSize, FollowersChangeAtOnceAndTheSettingIsKept)
{
    QuestionTextSize& size = QuestionTextSize::instance();
    const int before = size.level();
    size.setLevel(QuestionTextSize::kDefaultLevel);
    RichTextViewer stem;
    stem.setFont(style::songFont(16));
    stem.followQuestionTextSize();
    RichTextViewer other; // not question text
    stem.showValue(QStringLiteral("甲乙丙"));
    EXPECT_EQ(stem.font().pixelSize(), 16);

    size.setLevel(3); // 特大
    EXPECT_EQ(stem.font().pixelSize(), 24);
    EXPECT_EQ(stem.toPlainText(), "甲乙丙"); // shown again at the new size
    EXPECT_EQ(other.font().pixelSize(), 16);
    EXPECT_EQ(QSettings("qiming", "qiming").value("ui/questionText").toInt(), 3);
    size.setLevel(0); // 小
    EXPECT_EQ(stem.font().pixelSize(), 14);
    EXPECT_EQ(QuestionTextSize::captions(), (QStringList{"小", "中", "大", "特大"}));
    size.setLevel(before);
}

TEST(ActionButton, CaptionColoursFollowTheState)
{
    ActionButton b("完成");
    b.show();
    EXPECT_EQ(b.captionColor(), QColor(0, 0, 0));
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(&b, &enter);
    EXPECT_EQ(b.captionColor(), QColor(0, 0, 255));
    b.setEnabled(false);
    EXPECT_EQ(b.captionColor(), QColor(128, 128, 128));
}

TEST(Gauge, HoldsOneHundredSteps)
{
    Gauge g;
    g.setProgress(150);
    EXPECT_EQ(g.progress(), 100);
    g.setProgress(-3);
    EXPECT_EQ(g.progress(), 0);
}

TEST(ClockLabel, CountsFromZeroWithUnpaddedHours)
{
    ClockLabel clock;
    clock.restart();
    EXPECT_EQ(clock.text(), "0:00:00");
    EXPECT_TRUE(clock.isRunning());
    for (int i = 0; i < 3661; ++i)
        clock.tick();
    EXPECT_EQ(clock.text(), "1:01:01");
    clock.stop();
    EXPECT_FALSE(clock.isRunning());
    clock.restart();
    EXPECT_EQ(clock.elapsedSeconds(), 0);
}

TEST(NumericDisplay, FiveDigitsWidenForLargerCounts)
{
    NumericDisplay d;
    d.setValue(10000);
    EXPECT_EQ(d.digitCount(), 5);
    EXPECT_EQ(d.intValue(), 10000);
    d.setValue(123456);
    EXPECT_EQ(d.digitCount(), 6);
    EXPECT_EQ(d.intValue(), 123456);
}

TEST(DatasetGrid, SelectionAndCurrentRowFollowEachOther)
{
    qiming::testing::TestBank bank(qiming::testing::TestBank::sampleSql());
    Dataset& set = bank.dm().Cn1Table_kmmc;
    set.open();
    DatasetGrid grid(set, {{"C2", "章节名称"}, {"C3", "习题数目"}});
    grid.show();
    set.moveTo(3);
    EXPECT_EQ(grid.currentIndex().row(), 2);
    grid.selectRow(4);
    EXPECT_EQ(set.recNo(), 5);
    EXPECT_EQ(grid.model()->data(grid.model()->index(4, 0)).toString(), set.text("C2"));
}

namespace {
class CountingDialog : public SkinDialog {
public:
    CountingDialog() : SkinDialog(Frame::Borderless) {}
    int closeQueries = 0;

protected:
    void closeQuery() override { ++closeQueries; }
};
} // namespace

TEST(SkinDialog, EveryWayOfClosingRunsTheCloseStepOnce)
{
    {
        CountingDialog d;
        d.show();
        QTest::keyClick(&d, Qt::Key_Escape);
        d.close();
        EXPECT_EQ(d.closeQueries, 1);
        EXPECT_FALSE(d.isVisible());
    }
    {
        CountingDialog d; // never shown
        d.close();
        EXPECT_EQ(d.closeQueries, 1);
    }
}

TEST(SkinDialog, HidingKeepsTheModalLoopAndPlacingStaysOnScreen)
{
    CountingDialog d;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    d.placeOnScreen(area.width() + 200, 300);
    EXPECT_EQ(d.width(), area.width());
    EXPECT_TRUE(area.contains(d.geometry()));

    bool stillRunning = false;
    QTimer::singleShot(0, &d, [&] {
        d.hideKeepingModal();
        QTimer::singleShot(0, &d, [&] {
            stillRunning = true; // exec() did not return when the dialog was hidden
            d.show();
            d.close();
        });
    });
    d.exec();
    EXPECT_TRUE(stillRunning);
    EXPECT_EQ(d.closeQueries, 1);
}

TEST(SkinDialog, WindowTopsNeverCutTheMenusTextLines)
{
    // The menu's clear lines: under the page heading and its note, under the header, the top.
    const QRect large(0, 0, 1024, 768), small(0, 0, 800, 600);
    EXPECT_EQ(MenuView::clearTops(large), (QVector<int>{282, 128, 0}));
    EXPECT_EQ(MenuView::clearTops(small), (QVector<int>{221, 100, 0}));
    const struct {
        QRect screen;
        int height, top;
    } cases[] = {
        {large, 110, 282}, {large, 250, 282}, {large, 486, 282}, {large, 487, 128},
        {large, 599, 128}, {large, 700, 0},   {small, 250, 221}, {small, 379, 221},
        {small, 380, 100}, {small, 504, 0},   {small, 600, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MenuView::windowTop(c.screen, c.screen, c.height), c.top)
            << c.screen.width() << " " << c.height;
    // A panel at the top of the screen leaves less room: no clear line above the area is used.
    EXPECT_EQ(MenuView::windowTop(large, QRect(0, 30, 1024, 738), 700), 30);

    // A window is placed by that rule, centred across.
    CountingDialog d;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    d.placeOnScreen(460, 250);
    EXPECT_EQ(d.y(), MenuView::windowTop(QGuiApplication::primaryScreen()->geometry(), area, 250));
    EXPECT_EQ(d.x(), area.center().x() - 230);
}

TEST(ModalSeam, WindowsAreUsedWithTheNormalCursor)
{
    const auto cursorShape = [] {
        const QCursor* c = QGuiApplication::overrideCursor();
        return c ? int(c->shape()) : -1;
    };
    // The menu's busy cursor and a browser's own one around opening a practice window.
    QList<int> seen;
    {
        WaitCursor menu;
        {
            WaitCursor browser;
            QDialog window;
            QTimer::singleShot(0, &window, [&] {
                seen << cursorShape();
                window.accept();
            });
            const modal::ExecHook unanswered = modal::setExecHook(nullptr);
            modal::exec(window); // the real modal loop
            modal::setExecHook(unanswered);
            seen << cursorShape();

            auto previous = modal::setExecHook([&](QDialog&) {
                seen << cursorShape();
                return 0;
            });
            QDialog answered;
            modal::exec(answered);
            modal::setExecHook(previous);
        }
        seen << cursorShape(); // both busy cursors came back: the menu's is still up
    }
    EXPECT_EQ(seen, (QList<int>{-1, int(Qt::WaitCursor), -1, int(Qt::WaitCursor)}));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
