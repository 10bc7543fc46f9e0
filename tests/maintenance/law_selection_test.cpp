// The law selection dialog: its two pages, ticks, pre-ticks and the seven-point limit.

#include "maintenance_fixture.h"

#include "maintenance/law_selection.h"
#include "ui/action_button.h"

#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStackedWidget>

using namespace qiming;
using namespace qiming::testing;

namespace {

class LawSelection : public MaintenanceFixture {
protected:
    // Picks an entry as the user does, by name.
    static void choose(TFrmSelectFG& d, const QString& name)
    {
        const int index = d.ComboBox1->findText(name);
        ASSERT_GE(index, 0) << name.toStdString();
        d.ComboBox1->setCurrentIndex(index);
        d.ComboBox1Change();
    }
    // A click on a line's tick box.
    static void click(TFrmSelectFG& d, int row)
    {
        QListWidgetItem* item = d.CheckListBox1->item(row);
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
    static QVector<bool> chosen(const TFrmSelectFG& d)
    {
        QVector<bool> result;
        for (const auto& c : d.choices())
            result << c.chosen;
        return result;
    }
};

} // namespace

TEST_F(LawSelection, FirstEntryLoadsWithoutTicksAndAnEmptyEntryRefusesOk)
{
    TFrmSelectFG d;
    d.setCallerMark(TFrmSelectFG::FromEntryWindow);
    d.setLinkedKeys({"010001000001"});
    d.show();
    EXPECT_EQ(d.windowTitle(), "欢迎");
    EXPECT_EQ(d.size(), QSize(528, 400));
    ASSERT_EQ(d.ComboBox1->count(), 4); // the group and three law entries
    EXPECT_EQ(d.ComboBox1->currentText(), "民法典");
    // The group owns no article: an empty list, and "确定" asks for a tick.
    EXPECT_EQ(d.CheckListBox1->count(), 0);
    d.epEfButton1->click();
    EXPECT_EQ(messages, QStringList{"提示|请选择对应考点，退出请按关闭按钮！"});
    EXPECT_TRUE(d.isVisible());
    d.epEfButton2->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
}

TEST_F(LawSelection, LimitCountsTheTicksSeenAgainstThePointsAlreadyLinked)
{
    processValues().LinkedPointCount = 3;
    TFrmSelectFG d;
    d.setCallerMark(TFrmSelectFG::FromEntryWindow);
    d.show();
    choose(d, "合同编");
    ASSERT_EQ(d.CheckListBox1->count(), 12);
    for (int row : {0, 2, 4, 6, 8})
        click(d, row);
    d.epEfButton1->click();
    EXPECT_EQ(messages, QStringList{"提示|对应考点最多不能超过7条，已有考点3条！"});
    EXPECT_EQ(icons.value(0), QMessageBox::Information);
    EXPECT_NE(d.result(), QDialog::Accepted);

    click(d, 8); // untick one: 3 + 4 passes
    d.epEfButton1->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.entryName(), "合同编");
    const auto choices = d.choices();
    ASSERT_EQ(choices.size(), 12);
    EXPECT_EQ(choices[2].key, "010003000003");
    EXPECT_EQ(choices[2].title, "第463条");
    EXPECT_EQ(chosen(d), (QVector<bool>{true, false, true, false, true, false, true, false, false, false, false,
                                        false}));
}

TEST_F(LawSelection, PreTickedArticlesCountButAreNotChosenUntilClicked)
{
    processValues().LinkedPointCount = 6;
    for (int mark : {int(TFrmSelectFG::FromEntryWindow), int(TFrmSelectFG::FromEditor)}) {
        messages.clear();
        TFrmSelectFG d;
        d.setCallerMark(mark);
        d.setLinkedKeys({"010001000001"});
        d.show();
        choose(d, "总则编");
        ASSERT_EQ(d.CheckListBox1->count(), 2);
        EXPECT_EQ(d.CheckListBox1->item(0)->checkState(), Qt::Checked);
        EXPECT_EQ(d.CheckListBox1->item(0)->text(), "第一条"); // trailing blanks dropped
        click(d, 1);
        // 6 linked + 2 seen ticked is too many, although only one is a new choice.
        d.epEfButton1->click();
        EXPECT_EQ(messages, QStringList{"提示|对应考点最多不能超过7条，已有考点6条！"});
        click(d, 1);
        d.epEfButton1->click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(chosen(d), (QVector<bool>{false, false}));
        // Off and on again makes the pre-ticked article a choice of the user's.
        click(d, 0);
        click(d, 0);
        EXPECT_EQ(chosen(d), (QVector<bool>{true, false}));
    }

    // Without a caller mark nothing is pre-ticked.
    TFrmSelectFG d;
    d.setLinkedKeys({"010001000001"});
    d.show();
    choose(d, "总则编");
    EXPECT_EQ(d.CheckListBox1->item(0)->checkState(), Qt::Unchecked);
}

TEST_F(LawSelection, SwitchingTheEntryDiscardsTheTicks)
{
    TFrmSelectFG d;
    d.setCallerMark(TFrmSelectFG::FromEntryWindow);
    d.show();
    choose(d, "合同编");
    click(d, 0);
    click(d, 1);
    choose(d, "总则编");
    choose(d, "合同编");
    for (int i = 0; i < d.CheckListBox1->count(); ++i)
        EXPECT_EQ(d.CheckListBox1->item(i)->checkState(), Qt::Unchecked);
    EXPECT_FALSE(chosen(d).contains(true));
    EXPECT_EQ(d.CheckListBox1->currentRow(), 0);
}

TEST_F(LawSelection, UsagePageShowsTheNotesLineByLine)
{
    TFrmSelectFG d;
    d.setPage(TFrmSelectFG::UsagePage);
    d.show();
    EXPECT_EQ(d.Notebook1->currentIndex(), 1);
    EXPECT_EQ(d.ComboBox1->count(), 0); // the catalogue is not read for the notes
    const QStringList lines = d.Memo1->toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 21);
    EXPECT_EQ(lines, TFrmSelectFG::usageLines());
    EXPECT_EQ(lines[0], "使用方法如下：");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[11], "   ");
    EXPECT_EQ(lines[12], "   这里的待选答案是A B C，共为3个，也就是我们这里的待选答案个数为3。");
    EXPECT_EQ(lines[19], "动填写1；");
    EXPECT_TRUE(d.Memo1->isReadOnly());
    // Each line fits the box, so the notes read as written.
    const QFontMetrics metrics(d.Memo1->font());
    for (const QString& line : lines)
        EXPECT_LE(metrics.horizontalAdvance(line), d.Memo1->viewport()->width() - 4) << line.toStdString();
    d.epEfButton3->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
}
