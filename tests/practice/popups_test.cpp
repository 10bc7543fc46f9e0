#include "practice_fixture.h"

#include "laws/answer_points.h"
#include "practice/explanation_popup.h"
#include "practice/notes_popup.h"
#include "practice/practice_sets.h"
#include "practice/practice_window.h"
#include "ui/action_button.h"
#include "ui/option_button.h"
#include "ui/rich_text_viewer.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

using namespace qiming;
using namespace qiming::testing;

namespace {

const QString kQ1 = QStringLiteral("030101000001");

Dataset& openAll(PracticeFixture& f)
{
    loadPracticeSet(f.bank.db(), DM1->Cn1Query_tm, "select * from tab_answ order by a1");
    return DM1->Cn1Query_tm;
}

} // namespace

TEST(NotesPopup, PostsOnCloseAndTellsWhetherANoteIsThere)
{
    PracticeFixture f;
    Dataset& q = openAll(f);
    const struct {
        const char* typed; // nullptr: closed untouched
        QVariant stored;
        bool hasText;
    } cases[] = {
        {nullptr, QVariant(), false}, // NULL stays NULL, the row is still posted
        {"先看第二条", QString("先看第二条"), true},
        {nullptr, QString("先看第二条"), true},
        {"   ", QString("   "), false}, // stored as typed
    };
    for (const auto& c : cases) {
        processValues().NoteHasText = !c.hasText;
        TFrmBj popup;
        popup.BindNote(q, "A14");
        EXPECT_EQ(q.state(), Dataset::State::Edit);
        if (c.typed)
            popup.DBMemo1->setPlainText(QString::fromUtf8(c.typed));
        popup.show();
        popup.epEfTrBtn1->click();
        EXPECT_EQ(q.state(), Dataset::State::Browse);
        EXPECT_EQ(f.scalar("SELECT A14 FROM tab_answ WHERE A1=?", {kQ1}), c.stored) << (c.typed ? c.typed : "-");
        EXPECT_EQ(processValues().NoteHasText, c.hasText) << (c.typed ? c.typed : "-");
    }
}

TEST(NotesPopup, AFailedPostIsReportedAndLeavesTheFlag)
{
    PracticeFixture f;
    Dataset& q = openAll(f);
    f.bank.db().execScript(
        "CREATE TRIGGER refuse BEFORE UPDATE ON tab_answ BEGIN SELECT RAISE(ABORT, 'locked'); END;");
    processValues().NoteHasText = true;
    TFrmBj popup;
    popup.BindNote(q, "A14");
    popup.DBMemo1->setPlainText("   ");
    popup.close();
    EXPECT_TRUE(processValues().NoteHasText);
    ASSERT_EQ(f.prompts.size(), 1);
    EXPECT_TRUE(f.prompts[0].startsWith("错误|"));
    EXPECT_EQ(q.state(), Dataset::State::Browse);
}

TEST(ExplanationPopup, FollowsTheRowReadOnly)
{
    PracticeFixture f;
    Dataset& nr = DM1->cn1query_nr;
    nr.setSql("select * from tab_exer order by A1");
    nr.open();
    TFrmJx popup;
    popup.BindRichText(nr, "jx");
    popup.show();
    EXPECT_TRUE(popup.Re->isReadOnly());
    EXPECT_EQ(popup.Re->toPlainText(), "解析一");
    nr.moveTo(2); // jx NULL
    EXPECT_EQ(popup.Re->toPlainText(), "");
    nr.moveTo(3);
    EXPECT_EQ(popup.Re->toPlainText(), "解析三");
    // A field the row lacks leaves it empty.
    TFrmJx other;
    other.BindRichText(nr, "no_such_field");
    EXPECT_EQ(other.Re->toPlainText(), "");
}

TEST(AnswerPoints, ListsTheLinkedArticlesAndTheirLaws)
{
    PracticeFixture f;
    f.bank.db().exec("UPDATE tab_answ SET K3='', K4=NULL, K5='010002000001', K6='', K7='010001000002' WHERE A1=?",
                     {kQ1});
    TfrmAnswFagui w;
    EXPECT_FALSE(w.LoadQuestionPoints("no such question"));
    f.bank.db().exec("UPDATE tab_answ SET K3=NULL WHERE A1='030102000001'");
    EXPECT_FALSE(w.LoadQuestionPoints("030102000001"));

    ASSERT_TRUE(w.LoadQuestionPoints(kQ1));
    EXPECT_EQ(w.m_listbox, (QStringList{"010002000001", "010001000002"}));
    w.show();
    ASSERT_EQ(w.ListBox1->count(), 2);
    EXPECT_EQ(w.ListBox1->currentRow(), 0);
    const int first = w.ListBox1->item(0)->text() == "第二条" ? 0 : 1;
    w.ListBox1->setCurrentRow(first);
    EXPECT_EQ(w.Re->toPlainText(), "民法调整平等主体……");
    EXPECT_EQ(w.epLabel1->text(), "总则编");
    w.ListBox1->setCurrentRow(1 - first);
    EXPECT_EQ(w.Re->toPlainText(), "本编调整因物的归属和利用产生的民事关系。");
    EXPECT_EQ(w.epLabel1->text(), "物权编");
    EXPECT_EQ(w.ListBox1->width(), 401);
    EXPECT_EQ(w.epEfTrBtn1->geometry(), QRect(567, 5, 75, 25));

    w.epEfTrBtn1->click();
    EXPECT_FALSE(w.isVisible());
}

TEST(AnswerPoints, SmallLayout)
{
    PracticeFixture f;
    processValues().ScreenMode = "800";
    TfrmAnswFagui w;
    ASSERT_TRUE(w.LoadQuestionPoints(kQ1));
    w.show();
    EXPECT_EQ(w.size(), QSize(657, 421));
    EXPECT_EQ(w.ListBox1->width(), 185);
    EXPECT_EQ(w.epEfTrBtn1->parentWidget()->y(), 385);
    w.close();
}

TEST(PracticeWindowPopups, NotesExplanationAndPointsFromTheWindow)
{
    PracticeFixture f;
    TFrmLxxt w;
    ASSERT_TRUE(w.OpenPracticeSet(practiceSetSql(PracticeSet::New, "0301")));
    w.show();
    ASSERT_EQ(DM1->Cn1Query_tm.text("a1"), kQ1);
    EXPECT_FALSE(w.epEfTrBtn4->isEnabled());
    EXPECT_FALSE(w.epEfTrBtn9->isEnabled());

    QStringList seen;
    f.onModal = [&](QDialog& d) {
        if (auto* bj = qobject_cast<TFrmBj*>(&d))
            bj->DBMemo1->setPlainText("记住");
        if (auto* jx = qobject_cast<TFrmJx*>(&d))
            seen << "jx:" + jx->Re->toPlainText();
        if (auto* points = qobject_cast<TfrmAnswFagui*>(&d)) {
            d.show();
            seen << QString("points:%1").arg(points->ListBox1->count());
        }
        d.close();
        return 0;
    };
    w.epEfTrBtn5->click();
    EXPECT_EQ(w.epEfTrBtn5->text(), "有内容");
    EXPECT_EQ(f.scalar("SELECT A14 FROM tab_answ WHERE A1=?", {kQ1}).toString(), "记住");

    w.singleOptions[1]->click();
    w.epEfTrBtn3->click();
    ASSERT_TRUE(w.epEfTrBtn4->isEnabled());
    ASSERT_TRUE(w.epEfTrBtn9->isEnabled());
    w.epEfTrBtn4->click();
    w.epEfTrBtn9->click();
    EXPECT_EQ(seen, (QStringList{"jx:解析一", "points:2"}));
    EXPECT_TRUE(w.isVisible());
    w.close();
}
