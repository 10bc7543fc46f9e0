// The question entry window and the question editor, driven as the user drives them.

#include "maintenance_fixture.h"

#include "maintenance/law_selection.h"
#include "maintenance/question_editor_window.h"
#include "maintenance/question_entry_window.h"
#include "maintenance/question_windows.h"
#include "practice/chapter_browser.h"
#include "practice/practice_window.h"
#include "richtext/rtf.h"
#include "store/data_module.h"
#include "ui/action_button.h"
#include "ui/option_button.h"
#include "ui/numeric_display.h"
#include "ui/rich_text_editor.h"
#include "ui/rich_text_viewer.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTest>
#include <QTextCursor>

using namespace qiming;
using namespace qiming::testing;

namespace {

const char* const kKey1 = "US03010111500001"; // chapter 030101, type 11, 5 options, sequence 1

class QuestionWindows : public MaintenanceFixture {
protected:
    // Answers the law selection dialog: picks an entry, clicks the given lines, presses "确定".
    void pickArticles(const QString& entry, QVector<int> rows)
    {
        onDialog = [entry, rows](QDialog& d) {
            auto* select = qobject_cast<TFrmSelectFG*>(&d);
            EXPECT_NE(select, nullptr);
            if (!select)
                return 0;
            select->show();
            select->ComboBox1->setCurrentIndex(select->ComboBox1->findText(entry));
            select->ComboBox1Change();
            for (int row : rows) {
                QListWidgetItem* item = select->CheckListBox1->item(row);
                item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
            }
            select->epEfButton1Click();
            return select->result();
        };
    }

    // Replaces a box's text as typing does (the box then counts as changed).
    static void type(RichTextEditor* box, const QString& text, bool html = false)
    {
        QTextCursor c(box->document());
        c.select(QTextCursor::Document);
        if (html)
            c.insertHtml(text);
        else
            c.insertText(text);
    }

    static void chooseType(TFrmInPut& w, const QString& name)
    {
        w.ComboBox1->setCurrentIndex(w.ComboBox1->findText(name));
        w.ComboBox1Change();
    }

    // Opens the data module's question and text queries on one question, as the practice
    // window holds them.
    void openQuestion(const QString& key)
    {
        Dataset& q = DM1->Cn1Query_tm;
        q.close();
        q.setSql("select a1,a2,a2_1,k3,k4,k5,k6,k7,k8,k9,k10,k11,k12,a10,a13,a14,e1,e2,e2_1,e3,e4,f1,xx,csbs,ecount "
                 "from tab_answ where a1=?",
                 {key}, "tab_answ");
        q.open();
        DM1->cn1query_nr.setSql("select * from tab_exer where a1 =?", {key});
        DM1->cn1query_nr.open();
    }
};

} // namespace

TEST_F(QuestionWindows, EntryRefusesMissingFieldsInOrder)
{
    TFrmInPut w;
    w.setChapterCode("030101");
    w.show();
    w.Re1->setPlainText("   \n  ");
    w.epBtn_SaveClick();
    w.Re1->setPlainText("题干");
    w.epBtn_SaveClick();
    w.Edit1->setText("B");
    w.ComboBox1->setCurrentIndex(-1);
    w.epBtn_SaveClick();
    EXPECT_EQ(messages, (QStringList{"提示|请填写试题内容！", "提示|请填写试题答案！", "提示|请选择题型！"}));
    EXPECT_EQ(count("select count(*) from tab_answ where a1 like 'US%'"), 0);
    EXPECT_EQ(w.savedCount(), 0);
}

TEST_F(QuestionWindows, EntrySavesAQuestionWithItsPointsAndStartsAfresh)
{
    TFrmInPut w;
    w.setChapterCode("030101");
    w.show();
    EXPECT_EQ(w.windowTitle(), "试题录入");
    EXPECT_EQ(w.Re1->geometry(), QRect(59, 80, 566, 225));
    EXPECT_EQ(w.Re2->geometry(), QRect(59, 341, 566, 225));
    EXPECT_EQ(w.SpeedButton1->pos(), QPoint(810, 480));
    EXPECT_EQ(w.SE_Num->value(), 5);
    EXPECT_EQ(w.ComboBox1->currentText(), "单选题");
    EXPECT_FALSE(w.Lb_cap->isVisible());

    w.Re1->setHtml("<p><b>加粗</b>的题干</p>");
    w.Re2->setPlainText("解析");
    QTest::keyClicks(w.Edit1, "abd");
    EXPECT_EQ(w.Edit1->text(), "ABD");

    pickArticles("总则编", {0});
    w.BtnAddFgClick();
    EXPECT_EQ(processValues().LinkedPointCount, 0);
    // The linked article, clicked off and on, comes back as a choice and is skipped; the
    // next ticked article is still taken.
    pickArticles("总则编", {0, 0, 1});
    w.BtnAddFgClick();
    EXPECT_EQ(processValues().LinkedPointCount, 1);
    ASSERT_EQ(w.ListBox1->count(), 2);
    EXPECT_EQ(w.ListBox1->item(0)->text(), "总则编[第一条]");
    EXPECT_EQ(w.ListBox1->item(1)->text(), "总则编[第二条]");

    w.epBtn_SaveClick();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(", ").toStdString();
    const auto row = bank.db().rows("select a2, a2_1, a10, a13, k3, k4, f1 from tab_answ where a1=?", {kKey1});
    ASSERT_EQ(row.size(), 1);
    EXPECT_EQ(row[0][0].toString(), "ABD");
    EXPECT_EQ(row[0][4].toString(), "010001000001");
    EXPECT_EQ(row[0][5].toString(), "010001000002");
    EXPECT_EQ(row[0][6].toInt(), 2);
    // The stem is stored as RTF and keeps its bold run.
    const QByteArray stem = bank.db().scalar("select a15 from tab_exer where a1=?", {kKey1}).toByteArray();
    EXPECT_TRUE(stem.startsWith("{\\rtf"));
    EXPECT_TRUE(stem.contains("\\b"));
    EXPECT_EQ(count("select c3 from tab_kmmc where c1='0301'"), 4);

    EXPECT_EQ(w.savedCount(), 1);
    EXPECT_TRUE(w.Re1->isEmpty());
    EXPECT_TRUE(w.Re2->isEmpty());
    EXPECT_TRUE(w.Edit1->text().isEmpty());
    EXPECT_EQ(w.ListBox1->count(), 0);

    // The next question gets the next sequence number.
    w.Re1->setPlainText("第二题");
    w.Edit1->setText("A");
    w.SE_Num->setValue(3);
    chooseType(w, "多选题");
    w.Edit1->setText("AC");
    w.epBtn_SaveClick();
    EXPECT_EQ(count("select count(*) from tab_answ where a1='US03010114300002'"), 1);
    EXPECT_EQ(count("select count(*) from tab_exer where a1='US03010114300002' and jx is null"), 1);
    EXPECT_EQ(w.savedCount(), 2);
}

TEST_F(QuestionWindows, EntrySubjectiveTypeLocksTheAnswerUntilSaved)
{
    TFrmInPut w;
    w.setChapterCode("030102");
    w.show();
    w.Edit1->setText("B");
    chooseType(w, "简答");
    EXPECT_EQ(w.SE_Num->value(), 1);
    EXPECT_EQ(w.Edit1->text(), "1");
    EXPECT_FALSE(w.SE_Num->isEnabled());
    EXPECT_FALSE(w.Edit1->isEnabled());

    w.Re1->setPlainText("论述题干");
    w.epBtn_SaveClick();
    EXPECT_EQ(count("select count(*) from tab_answ where a1='US03010272100001' and a2='1' and a2_1=1"), 1);
    // After the save both boxes are enabled; clearing keeps that; choosing the type locks again.
    EXPECT_TRUE(w.SE_Num->isEnabled());
    EXPECT_TRUE(w.Edit1->isEnabled());
    w.epBtn_ClearClick();
    EXPECT_TRUE(w.Edit1->isEnabled());
    EXPECT_EQ(w.ComboBox1->currentText(), "单选题");
    chooseType(w, "简答");
    EXPECT_FALSE(w.Edit1->isEnabled());
    chooseType(w, "单选题"); // another type clears the answer
    EXPECT_TRUE(w.Edit1->isEnabled());
    EXPECT_TRUE(w.Edit1->text().isEmpty());
}

TEST_F(QuestionWindows, EntryRefusesTheTenThousandthQuestionAndReportsAFailedSave)
{
    bank.db().exec("insert into tab_answ (a1) values ('US0301011149999')");
    TFrmInPut w;
    w.setChapterCode("030101");
    w.show();
    w.Re1->setPlainText("题干");
    w.Edit1->setText("A");
    w.epBtn_SaveClick();
    EXPECT_EQ(messages, QStringList{"提示|最多只能录入9999道题！"});
    EXPECT_EQ(icons.value(0), QMessageBox::Warning);

    messages.clear();
    bank.db().exec("delete from tab_answ where a1='US0301011149999'");
    bank.db().execScript("CREATE TRIGGER no_count BEFORE UPDATE ON tab_kmmc BEGIN SELECT RAISE(ABORT, 'no'); END;");
    w.epBtn_SaveClick();
    EXPECT_EQ(messages, QStringList{"提示|保存试题出现错误！"});
    EXPECT_EQ(count("select count(*) from tab_answ where a1 like 'US%'"), 0);
    EXPECT_EQ(count("select count(*) from tab_exer where a1 like 'US%'"), 0);
    EXPECT_EQ(w.Re1->plainText(), "题干"); // the form keeps its content
    EXPECT_EQ(w.savedCount(), 0);
}

TEST_F(QuestionWindows, SmallScreenLayouts)
{
    processValues().ScreenMode = "800";
    TFrmInPut entry;
    EXPECT_EQ(entry.size(), QSize(762, 480));
    for (QWidget* child : entry.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(entry.rect().contains(child->geometry())) << child->objectName().toStdString();

    openQuestion("030101000001");
    TfrmTedit editor;
    editor.show();
    EXPECT_EQ(editor.size(), QSize(780, 490));
    EXPECT_EQ(editor.ListBox1->geometry(), QRect(471, 194, 282, 191));
    EXPECT_EQ(editor.RxDBRichEdit2->geometry(), QRect(16, 294, 445, 155));
    EXPECT_EQ(editor.SpeedButton4->pos(), QPoint(471, 428));
    EXPECT_EQ(editor.SpeedButton3->pos(), QPoint(571, 428));
    EXPECT_EQ(editor.SpeedButton2->pos(), QPoint(670, 428));
    EXPECT_EQ(editor.SE_Num->x(), 606);
    for (QWidget* child : editor.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(editor.rect().contains(child->geometry())) << child->objectName().toStdString();
    editor.SpeedButton3Click();
}

TEST_F(QuestionWindows, EditorShowsTheQuestionAndSavesItInPlace)
{
    bank.db().exec("update tab_exer set a15=? where a1='030101000001'",
                   {QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 SimSun;}}\\f0\\fs24 kept {\\b as} stored}")});
    openQuestion("030101000001");
    TfrmTedit w;
    w.show();
    EXPECT_EQ(w.windowTitle(), "试题修改");
    EXPECT_FALSE(w.showsCase());
    EXPECT_FALSE(w.RxDBRichEdit3->isVisible());
    EXPECT_EQ(w.RxDBRichEdit1->y(), w.RxDBRichEdit3->y()); // the stem takes the case box's place
    EXPECT_EQ(w.RxDBRichEdit1->plainText(), "kept as stored");
    EXPECT_EQ(w.RxDBRichEdit2->plainText(), "解析一");
    EXPECT_EQ(w.SE_Num->value(), 4);
    EXPECT_EQ(w.Edit1->text(), "B");
    EXPECT_EQ(w.ComboBox1->currentText(), "单选题");
    EXPECT_TRUE(w.ComboBox1->isEditable());
    EXPECT_EQ(w.ListBox1->count(), 2);
    EXPECT_EQ(w.ListBox1->item(1)->text(), "物权编第二百零五条");

    // A type change keeps the answer; the explanation is rewritten with its formatting.
    w.ComboBox1->setCurrentText("多选题");
    EXPECT_EQ(w.Edit1->text(), "B");
    w.Edit1->setText("BC");
    type(w.RxDBRichEdit2, "新<i>解析</i>", true);
    w.ListBox1->setCurrentRow(0);
    QTest::keyClick(w.ListBox1, Qt::Key_Delete);
    EXPECT_EQ(w.ListBox1->count(), 1);
    w.SpeedButton4Click();
    EXPECT_TRUE(prompts.isEmpty()) << prompts.join(", ").toStdString();
    EXPECT_TRUE(w.saved());
    EXPECT_FALSE(w.isVisible());

    const auto row = bank.db().rows("select a2, a13, k3, k4, ecount from tab_answ where a1='030101000001'");
    EXPECT_EQ(row[0][0].toString(), "BC");
    EXPECT_EQ(row[0][1].toInt(), 14);
    EXPECT_EQ(row[0][2].toString(), "010002000001");
    EXPECT_EQ(row[0][3].toString(), "");
    EXPECT_EQ(row[0][4].toInt(), 1);
    // The untouched stem keeps its bytes; the explanation is RTF with its italic run.
    EXPECT_EQ(bank.db().scalar("select a15 from tab_exer where a1='030101000001'").toByteArray(),
              QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 SimSun;}}\\f0\\fs24 kept {\\b as} stored}"));
    const QByteArray jx = bank.db().scalar("select jx from tab_exer where a1='030101000001'").toByteArray();
    EXPECT_TRUE(jx.startsWith("{\\rtf"));
    EXPECT_TRUE(jx.contains("\\i"));
    // The practice window's rows hold what the bank holds.
    EXPECT_EQ(DM1->Cn1Query_tm.text("a2"), "BC");
    EXPECT_EQ(DM1->Cn1Query_tm.integer("ecount"), 1);
    EXPECT_EQ(DM1->Cn1Query_tm.text("k4"), "");
    EXPECT_EQ(DM1->cn1query_nr.value("jx").toByteArray(), jx);
    // The unlinked article loses this question; the one still linked keeps its count.
    EXPECT_EQ(count("select q from tab_rule where ftid='010001000001'"), 1);
    EXPECT_EQ(count("select q from tab_rule where ftid='010002000001'"), 1);

    // Saving again raises the edit count again.
    TfrmTedit again;
    again.show();
    again.SpeedButton4Click();
    EXPECT_EQ(count("select ecount from tab_answ where a1='030101000001'"), 2);
}

TEST_F(QuestionWindows, EditorCaseTextSubjectiveTypesAndUnknownTypeNames)
{
    bank.db().execScript(
        "INSERT INTO tab_answ (A1, A2, A2_1, A10, A13) VALUES ('0301010000011234-1', '0', 1, '030101', 72);"
        "INSERT INTO tab_exer (A1, A15) VALUES ('0301010000011234-1', '小题');"
        "INSERT INTO tab_title (A1, A15) VALUES ('0301010000011234', '案情');");
    openQuestion("0301010000011234-1");
    TfrmTedit w;
    w.show();
    EXPECT_TRUE(w.showsCase());
    EXPECT_TRUE(w.RxDBRichEdit3->isVisible());
    EXPECT_EQ(w.RxDBRichEdit3->plainText(), "案情");
    EXPECT_EQ(w.RxDBRichEdit1->plainText(), "小题");
    // A subjective type: option count 1 and answer "1", both locked.
    EXPECT_EQ(w.ComboBox1->currentText(), "简答");
    EXPECT_EQ(w.Edit1->text(), "1");
    EXPECT_FALSE(w.Edit1->isEnabled());
    EXPECT_FALSE(w.SE_Num->isEnabled());

    type(w.RxDBRichEdit3, "新案情");
    w.SpeedButton4Click();
    EXPECT_EQ(count("select count(*) from tab_answ where a1='0301010000011234-1' and a2='1' and a2_1=1"), 1);
    EXPECT_EQ(richtext::toPlainText(bank.db().scalar("select A15 from tab_title where A1='0301010000011234'").toByteArray()),
              "新案情");

    TfrmTedit typed;
    typed.show();
    typed.ComboBox1->setEditText("自拟题型");
    EXPECT_TRUE(typed.Edit1->isEnabled()); // not subjective: unlocked, answer kept
    EXPECT_EQ(typed.Edit1->text(), "1");
    typed.SpeedButton4Click();
    EXPECT_EQ(count("select a13 from tab_answ where a1='0301010000011234-1'"), 0);
    EXPECT_EQ(count("select ecount from tab_answ where a1='0301010000011234-1'"), 2);
}

TEST_F(QuestionWindows, EditorFailureLeavesTheRowsAsTheyWere)
{
    // The question's row fails after its stem was written.
    bank.db().execScript("CREATE TRIGGER no_save BEFORE UPDATE ON tab_answ BEGIN SELECT RAISE(ABORT, 'no'); END;");
    openQuestion("030101000001");
    TfrmTedit w;
    w.show();
    w.Edit1->setText("D");
    type(w.RxDBRichEdit1, "改过的题干");
    w.SpeedButton4Click();
    EXPECT_EQ(prompts, QStringList{"错误|保存试题出现错误！"});
    EXPECT_TRUE(w.isVisible()); // the user may cancel or try again
    EXPECT_FALSE(w.saved());
    EXPECT_EQ(bank.db().scalar("select a2 from tab_answ where a1='030101000001'").toString(), "B");
    EXPECT_EQ(bank.db().scalar("select a15 from tab_exer where a1='030101000001'").toString(), "题干一");
    EXPECT_EQ(count("select ecount from tab_answ where a1='030101000001'"), 0);
    EXPECT_EQ(DM1->Cn1Query_tm.text("a2"), "B");
    EXPECT_EQ(DM1->Cn1Query_tm.state(), Dataset::State::Browse);
    w.SpeedButton3Click();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(QuestionWindows, EditorListFullOfPointsRefusesMore)
{
    bank.db().exec("update tab_answ set k3='010003000001', k4='010003000002', k5='010003000003', k6='010003000004', "
                   "k7='010003000005', k8='010003000006', k9='010003000007', k10='010003000008', "
                   "k11='010003000009', k12='010003000010' where a1='030101000001'");
    openQuestion("030101000001");
    TfrmTedit w;
    w.show();
    ASSERT_EQ(w.ListBox1->count(), 10);
    EXPECT_EQ(w.ListBox1->item(9)->text(), "合同编第470条");
    w.BtnAddFgClick();
    EXPECT_EQ(messages, QStringList{"提示|试题对应知识点最多为10条！\n如果要去掉知识点，请选中要\n"
                                    "去掉的知识点，再按键盘上的\n[Delete]键！"});
    // With a line removed the dialog opens, but its own limit of seven still holds.
    w.ListBox1->setCurrentRow(9);
    QTest::keyClick(w.ListBox1, Qt::Key_Delete);
    pickArticles("合同编", {11});
    messages.clear();
    w.BtnAddFgClick();
    EXPECT_EQ(messages, QStringList{"提示|对应考点最多不能超过7条，已有考点9条！"});
    EXPECT_EQ(w.ListBox1->count(), 9);
    // Nothing selected: Delete does nothing.
    w.ListBox1->clearSelection();
    QTest::keyClick(w.ListBox1, Qt::Key_Delete);
    EXPECT_EQ(w.ListBox1->count(), 9);
    w.SpeedButton3Click();
}

TEST_F(QuestionWindows, OpenedFromTheBrowserAndThePracticeWindow)
{
    writePictures();

    // The browser's "试题录入" opens the entry window on its chapter and adds what was saved.
    TFrmkmmc browser(nullptr, questionOpeners());
    browser.show();
    ASSERT_TRUE(DM1->Cn1Table_kmmc.locate("C1", "030102"));
    const int total = browser.epNum_all->value();
    onDialog = [](QDialog& d) {
        auto& entry = dynamic_cast<TFrmInPut&>(d);
        EXPECT_EQ(entry.Lb_cap->text(), "试题录入 [第二节 诚信原则]");
        EXPECT_EQ(entry.chapterCode(), "030102");
        for (const char* stem : {"一", "二"}) {
            entry.Re1->setPlainText(QString::fromUtf8(stem));
            entry.Edit1->setText("A");
            entry.epBtn_SaveClick();
        }
        entry.epBtn_CloseClick();
        return 0;
    };
    ASSERT_TRUE(browser.SpeedButton5->isEnabled());
    browser.SpeedButton5->click();
    EXPECT_EQ(browser.epNum_all->value(), total + 2);
    EXPECT_EQ(count("select count(*) from tab_answ where a10='030102' and f1=2"), 2);
    browser.close();

    // "修改本题" opens the editor on the question shown; the countdown runs again afterwards
    // and the practice window shows the stem as saved.
    const QString query =
        "select a1,a2,a2_1,k3,k4,k5,k6,k7,k8,k9,k10,k11,k12,a10,a13,a14,e1,e2,e2_1,e3,e4,f1,xx,csbs,ecount "
        "from tab_answ where a10='030101' order by a1";
    TFrmLxxt practice(nullptr, PracticeVariant::chapterPractice(), questionOpeners().editor);
    ASSERT_TRUE(practice.OpenPracticeSet(query));
    practice.show();
    ASSERT_TRUE(practice.epEfTrBtn11->isEnabled());
    onDialog = [](QDialog& d) {
        auto& editor = dynamic_cast<TfrmTedit&>(d);
        editor.show();
        EXPECT_EQ(editor.Edit1->text(), "B");
        editor.SpeedButton3Click();
        return 0;
    };
    practice.epEfTrBtn11Click();
    EXPECT_TRUE(practice.countdownTimer().isActive());
    EXPECT_EQ(count("select ecount from tab_answ where a1='030101000001'"), 0);

    onDialog = [](QDialog& d) {
        auto& editor = dynamic_cast<TfrmTedit&>(d);
        editor.show();
        type(editor.RxDBRichEdit1, "新题干");
        editor.SE_Num->setValue(3);
        editor.SpeedButton4Click();
        return 0;
    };
    practice.epEfTrBtn11Click();
    EXPECT_TRUE(practice.countdownTimer().isActive());
    EXPECT_EQ(practice.Panel1->Re1->toPlainText(), "新题干");
    EXPECT_EQ(practice.Label24->text(), "本题被您修改过");
    // The answer page follows the saved option count at once.
    EXPECT_TRUE(practice.singleOptions[2]->isVisibleTo(&practice));
    EXPECT_FALSE(practice.singleOptions[3]->isVisibleTo(&practice));
    EXPECT_EQ(count("select ecount from tab_answ where a1='030101000001'"), 1);
    practice.close();
}
