#include "practice_fixture.h"

#include "practice/chapter_browser.h"
#include "practice/practice_window.h"
#include "ui/action_button.h"
#include "ui/dataset_grid.h"
#include "ui/numeric_display.h"
#include "ui/option_button.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace qiming;
using namespace qiming::testing;

namespace {

// Moves the browser's cursor to a chapter, as a click in the grid would.
void pick(const QString& code)
{
    ASSERT_TRUE(DM1->Cn1Table_kmmc.locate("C1", code)) << code.toStdString();
}

} // namespace

TEST(ChapterBrowser, GridAndStatistics)
{
    PracticeFixture f;
    TFrmkmmc w;
    w.show();
    Dataset& chapters = DM1->Cn1Table_kmmc;
    EXPECT_EQ(chapters.recordCount(), 5); // the "xx" row is hidden
    EXPECT_FALSE(chapters.locate("C1", "xx"));
    EXPECT_EQ(w.DBGrid1->model()->headerData(0, Qt::Horizontal).toString(), "章节名称");
    EXPECT_EQ(w.DBGrid1->model()->headerData(5, Qt::Horizontal).toString(), "综合成绩");
    EXPECT_EQ(w.DBGrid1->model()->headerData(6, Qt::Horizontal).toString(), "待复习");
    EXPECT_EQ(w.DBGrid1->model()->columnCount(), 7);
    EXPECT_EQ(w.DBGrid1->geometry(), QRect(33, 101, 733, 379));
    // Sections only: 2 + 1 questions; nothing answered, so the score keeps its text.
    EXPECT_EQ(w.epNum_all->value(), 3);
    EXPECT_EQ(w.epNum_ok->value(), 0);
    EXPECT_EQ(w.Lb_fs->text(), "分数");

    f.bank.db().exec("UPDATE tab_kmmc SET C3=9000, D1=30, D2=4 WHERE C1='030101'");
    f.bank.db().exec("UPDATE tab_kmmc SET C3=1500, D1=50000, D2=12000 WHERE C1='030102'");
    f.bank.db().exec("UPDATE tab_kmmc SET D1=999, D2=999 WHERE C1='0301'"); // not a section
    w.FormShow();
    EXPECT_EQ(w.epNum_all->value(), 10000); // 10500, capped
    EXPECT_EQ(w.epNum_ok->value(), 50030);  // not capped
    EXPECT_EQ(w.epNum_Err->value(), 12004);
    EXPECT_EQ(w.Lb_fs->text(), "76.01");
    f.bank.db().exec("UPDATE tab_kmmc SET D1=0, D2=0");
    w.FormShow();
    EXPECT_EQ(w.Lb_fs->text(), "76.01"); // kept when nothing is answered

    // Due reviews per chapter, its sections included; none shows as blank.
    f.bank.db().exec("INSERT INTO tab_fx (A1, stability, difficulty, last_review, due, reps, lapses) VALUES "
                     "('030101000001', 1, 5, '2026-03-01', '2026-03-02', 1, 0), "
                     "('030102000001', 1, 5, '2026-03-01', '2026-03-07', 1, 0), "
                     "('030101000002', 1, 5, '2026-03-07', '2026-03-08', 1, 0)"); // tomorrow
    w.FormShow();
    auto dueShown = [&](const QString& code) {
        EXPECT_TRUE(chapters.locate("C1", code));
        return w.DBGrid1->model()->index(chapters.recNo() - 1, 6).data().toString();
    };
    EXPECT_EQ(dueShown("0301"), "2");
    EXPECT_EQ(dueShown("030101"), "1");
    EXPECT_EQ(dueShown("030102"), "1");
    EXPECT_EQ(dueShown("03"), "2");
    f.bank.db().exec("DELETE FROM tab_fx");
    w.FormShow();
    EXPECT_EQ(dueShown("0301"), "");
    w.close();
    EXPECT_FALSE(chapters.isOpen());
}

TEST(ChapterBrowser, RefusesSubjectsAndPartsAndReportsEmptySets)
{
    PracticeFixture f;
    TFrmkmmc w;
    w.show();
    for (const char* code : {"0", "03"}) {
        pick(code);
        w.epEfButton1Click(1);
        EXPECT_EQ(w.rememberedChapter(), code);
    }
    EXPECT_EQ(f.messages, (QStringList{"提示|请选择具体章节目录！", "提示|请选择具体章节目录！"}));
    EXPECT_TRUE(f.prompts.isEmpty());

    pick("030102");
    w.epEfButton1Click(2);
    w.epEfButton1Click(3);
    f.bank.db().exec("UPDATE tab_answ SET E2='A'");
    w.epEfButton1Click(1);
    w.DBGrid1DblClick();
    EXPECT_EQ(f.prompts, (QStringList{"提示|本章节下没有错题！", "提示|本章节习题还未曾做过！",
                                      "提示|恭喜，习题已做完！", "提示|恭喜，习题已做完！"}));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(DM1->Cn1Table_kmmc.text("C1"), "030102");
    w.close();
}

TEST(ChapterBrowser, PractiseAChapterAndComeBackToIt)
{
    PracticeFixture f;
    TFrmkmmc w;
    w.show();
    pick("0301");
    bool browserHidden = false;
    QString query;
    f.onModal = [&](QDialog& d) {
        auto* practice = qobject_cast<TFrmLxxt*>(&d);
        if (!practice)
            return 0;
        browserHidden = !w.isVisible();
        query = practice->practiceQuery();
        d.show();
        // Answer the first question (a2 "B") wrongly, the second (a2 "A") rightly, then close.
        practice->singleOptions[0]->click();
        practice->epEfTrBtn2->click();
        practice->singleOptions[0]->click();
        d.close();
        return 0;
    };
    w.epEfButton1Click(1);
    EXPECT_TRUE(browserHidden);
    EXPECT_TRUE(query.contains("(A10 >= '0301' and A10 < '0302')"));
    EXPECT_TRUE(w.isVisible());
    // The cursor is back on the chapter, with the new totals beside it.
    EXPECT_EQ(DM1->Cn1Table_kmmc.text("C1"), "0301");
    EXPECT_EQ(w.epNum_ok->value(), 2);
    EXPECT_EQ(w.epNum_Err->value(), 1);
    EXPECT_EQ(w.Lb_fs->text(), "50.00");
    EXPECT_EQ(f.scalar("SELECT C4 || '/' || D1 || '/' || D2 || '/' || C6 FROM tab_kmmc WHERE C1='0301'").toString(),
              "2/2/1/50.00");
    EXPECT_EQ(f.scalar("SELECT q1 || '/' || q2 || '/' || q4 FROM tab_rule WHERE ftid='010001000001'").toString(),
              "1/1/1");
    EXPECT_EQ(f.scalar("SELECT count(*) FROM tab_rz").toInt(), 1);

    // The wrong question is now the chapter's wrong set; the review set holds both.
    f.onModal = [&](QDialog& d) {
        d.show();
        if (qobject_cast<TFrmLxxt*>(&d))
            query = QString::number(DM1->Cn1Query_tm.recordCount());
        d.close();
        return 0;
    };
    w.epEfButton1Click(2);
    EXPECT_EQ(query, "1");
    w.epEfButton1Click(3);
    EXPECT_EQ(query, "2");

    // Enter on the row goes the way of a double-click: the chapter's new questions.
    QStringList opened;
    f.onModal = [&](QDialog& d) {
        if (auto* practice = qobject_cast<TFrmLxxt*>(&d))
            opened << practice->practiceQuery();
        d.close();
        return 0;
    };
    w.DBGrid1DblClick();
    QTest::keyClick(w.DBGrid1, Qt::Key_Return);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_TRUE(opened[0].contains("(A10 >= '0301' and A10 < '0302')"));
    EXPECT_EQ(opened[1], opened[0]);
    QTest::keyClick(&w, Qt::Key_Escape); // as "关闭"
    EXPECT_FALSE(w.isVisible());
}

TEST(ChapterBrowser, SmallLayoutAndTheDisabledEntryButton)
{
    PracticeFixture f;
    processValues().ScreenMode = "800";
    TFrmkmmc w;
    w.show();
    EXPECT_EQ(w.size(), QSize(761, 480));
    EXPECT_EQ(w.DBGrid1->geometry(), QRect(25, 136, 596, 176));
    EXPECT_EQ(w.epNum_ok->geometry(), QRect(650, 193, 90, 30));
    EXPECT_EQ(w.SpeedButton3->geometry().topLeft(), QPoint(255, 393));
    EXPECT_EQ(w.SpeedButton6->geometry().topLeft(), QPoint(549, 387));
    EXPECT_FALSE(w.SpeedButton5->isEnabled());
    w.close();
}
