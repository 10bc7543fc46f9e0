#include "practice_fixture.h"

#include "laws/law_browser.h"
#include "laws/law_detail.h"
#include "practice/rule_practice_window.h"
#include "ui/action_button.h"
#include "ui/image_button.h"
#include "ui/rich_text_viewer.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

using namespace qiming;
using namespace qiming::testing;

namespace {

// Catalogue rows in bh order:
//   0 01 民法典 | 1 010001 总则编 | 2 010002 物权编 | 3 010003 合同编 (q 7, 3 articles)
//   4 010004 人格权编 (articles without questions) | 5 010005 婚姻家庭编 (no articles)
//   6 010006 继承编 (q 0) | 7 02 刑事法律 (counters of 3, 5, 9 and 10 digits)
const char* const kLawsSql = R"SQL(
INSERT INTO tab_fgmc (id, n, bh, q, q1, q2, q4) VALUES
 ('010003', '合同编', 4, 7, 0, 0, 0), ('010004', '人格权编', 5, 0, 0, 0, 0),
 ('010005', '婚姻家庭编', 6, 0, 0, 0, 0), ('010006', '继承编', 7, 0, 0, 0, 0),
 ('02', '刑事法律', 8, 123, 12345, 123456789, 1234567890);
INSERT INTO tab_rule (ftid, id, sn, n, q, q1, q2, q4) VALUES
 ('010003000001', '010003', '第四百六十四条', '合同是民事主体之间设立、变更、终止民事法律关系的协议。', 5, 0, 0, 0),
 ('010003000002', '010003', '第四百六十五条(甲''乙)  ', '依法成立的合同，受法律保护。', 2, 0, 0, 0),
 ('010003000003', '010003', '第四百六十六条', '当事人对合同条款的理解有争议的……', 1, 0, 0, 0),
 ('010004000001', '010004', '第九百八十九条', '本编调整因人格权的享有和保护产生的民事关系。', 0, 0, 0, 0),
 ('010004000002', '010004', '第九百九十条(人格权)', '人格权是民事主体享有的……', 0, 0, 0, 0),
 ('010006000001', '010006', '第一千一百一十九条', '本编调整因继承产生的民事关系。', 2, 0, 0, 0),
 ('010006000002', '010006', '第一千一百二十条', '国家保护自然人的继承权。', 0, 0, 0, 0);
INSERT INTO tab_answ (A1, A2, A2_1, K3, K4, A10, A13, E2, E3, E4, F1, xx, ecount) VALUES
 ('030102000002', 'A', 4, '010003000002', NULL, '030102', 11, NULL, 0, 0, 0, 2, 0),
 ('030102000003', 'B', 4, '', '010003000002', '030102', 11, 'zero', 1, 0, 1, 3, 0);
INSERT INTO tab_exer (A1, A15, jx) VALUES ('030102000002', '题干四', NULL), ('030102000003', '题干五', NULL);
)SQL";

constexpr int kGroupRow = 0, kGeneralRow = 1, kContractRow = 3, kPersonalityRow = 4, kMarriageRow = 5,
              kInheritanceRow = 6, kCriminalRow = 7;

struct LawBrowserTest {
    PracticeFixture f;
    std::unique_ptr<TfrmLawsFaGui> w;

    explicit LawBrowserTest(const QString& screenMode = "1024") : f(TestBank::sampleSql() + kLawsSql)
    {
        processValues().ScreenMode = screenMode;
        w = std::make_unique<TfrmLawsFaGui>();
        w->show();
    }
    ~LawBrowserTest()
    {
        if (w->isVisible())
            w->close();
    }
    QTableWidget& grid() { return *w->m_grid; }
    QString cell(int row, int column) { return grid().item(row, column)->text(); }
    QListWidget& list() { return *w->detail()->m_LBmenu; }
    QStringList lines()
    {
        QStringList l;
        for (int i = 0; i < list().count(); ++i)
            l << list().item(i)->text();
        return l;
    }
    QString note() { return w->detail()->m_pNote->text(); }
    void open(int row)
    {
        grid().setCurrentCell(row, 0);
        w->m_btnSelectClick();
    }
    void search(const QString& text)
    {
        w->m_editFind->setText(text);
        w->m_btnFind->click();
    }
};

} // namespace

TEST(LawBrowser, CatalogueGridInBothLayouts)
{
    const struct {
        const char* mode;
        QSize size;
        int nameWidth, blanks, headerHeight;
    } cases[] = {{"1024", {900, 599}, 554, 29, 36}, {"800", {760, 504}, 410, 19, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        LawBrowserTest t(c.mode);
        TfrmLawsFaGui& w = *t.w;
        // The window is kept within the screen (the offscreen one is 800 x 600).
        EXPECT_EQ(w.size(), c.size.boundedTo(w.screen()->availableGeometry().size()));
        EXPECT_EQ(w.m_Ltiltle->text(), "考点目录");
        QTableWidget& g = t.grid();
        EXPECT_EQ(g.columnWidth(0), c.nameWidth);
        for (int col = 1; col < 5; ++col)
            EXPECT_EQ(g.columnWidth(col), 80);
        EXPECT_EQ(g.horizontalHeaderItem(0)->text(), QString(c.blanks, ' ') + "考 点 名 称");
        EXPECT_EQ(g.horizontalHeaderItem(2)->text(), " 已做题数");
        EXPECT_EQ(g.horizontalHeader()->height(), c.headerHeight);
        EXPECT_EQ(g.rowHeight(3), 30);

        ASSERT_EQ(g.rowCount(), 8);
        EXPECT_EQ(w.entryIds(), (QStringList{"01", "010001", "010002", "010003", "010004", "010005", "010006", "02"}));
        EXPECT_EQ(t.cell(kContractRow, 0), "合同编");
        EXPECT_EQ(t.cell(kContractRow, 1), "        7");
        EXPECT_EQ(t.cell(kCriminalRow, 1), "      123");
        EXPECT_EQ(t.cell(kCriminalRow, 2), "    12345");
        EXPECT_EQ(t.cell(kCriminalRow, 3), "123456789");
        EXPECT_EQ(t.cell(kCriminalRow, 4), "1234567890");

        g.setCurrentCell(kCriminalRow, 3);
        EXPECT_EQ(g.toolTip(), "刑事法律");

        EXPECT_TRUE(w.m_grid->isVisibleTo(&w));
        EXPECT_FALSE(w.m_btnMost->isEnabled());
        EXPECT_FALSE(w.m_btnQuestion->isEnabled());
        EXPECT_FALSE(w.m_btnBack->isVisibleTo(&w));
        EXPECT_EQ(w.m_btnExit->geometry(), QRect(652, 14, 75, 22));
        EXPECT_EQ(w.m_editFind->geometry(), QRect(8, 14, 180, 22));
    }
}

TEST(LawBrowser, SearchStartsAtTheFirstRowEveryTime)
{
    LawBrowserTest t;
    QTableWidget& g = t.grid();
    t.search("编");
    EXPECT_EQ(g.currentRow(), kGeneralRow);
    t.search("编");
    EXPECT_EQ(g.currentRow(), kGeneralRow);
    g.setCurrentCell(kInheritanceRow, 0);
    t.search(" 编 ");
    EXPECT_EQ(g.currentRow(), kGeneralRow);

    // Blanks only, or no match: the selection stays.
    t.search("   ");
    EXPECT_EQ(g.currentRow(), kGeneralRow);
    t.search("宪法");
    EXPECT_EQ(g.currentRow(), kGeneralRow);

    // Enter in the search box searches too.
    t.w->m_editFind->setText("合同");
    QTest::keyClick(t.w->m_editFind, Qt::Key_Return);
    EXPECT_EQ(g.currentRow(), kContractRow);
    EXPECT_EQ(g.toolTip(), "合同编");
}

TEST(LawBrowser, GroupEntriesAreNotOpened)
{
    LawBrowserTest t;
    for (int row : {kGroupRow, kCriminalRow}) {
        t.open(row);
        EXPECT_EQ(t.f.prompts.takeFirst(), "提示|请选择具体章节!");
        EXPECT_EQ(t.w->detail(), nullptr);
        EXPECT_TRUE(t.w->m_grid->isVisibleTo(t.w.get()));
    }
    // A double click goes the same way.
    QTableWidget& g = t.grid();
    g.setCurrentCell(kGroupRow, 0);
    emit g.doubleClicked(g.model()->index(kGroupRow, 0));
    EXPECT_EQ(t.f.prompts, QStringList{"提示|请选择具体章节!"});
}

TEST(LawBrowser, OpeningAnEntryShowsItsArticles)
{
    LawBrowserTest t;
    TfrmLawsFaGui& w = *t.w;
    t.open(kGeneralRow);
    ASSERT_NE(w.detail(), nullptr);
    EXPECT_EQ(w.keyThreshold(), 1); // 3 questions over 2 articles
    EXPECT_EQ(w.m_Ltiltle->text(), "总则编");
    EXPECT_FALSE(w.m_grid->isVisibleTo(&w));
    EXPECT_FALSE(w.m_editFind->isVisibleTo(&w));
    EXPECT_FALSE(w.m_btnFind->isVisibleTo(&w));
    EXPECT_FALSE(w.m_btnSelect->isVisibleTo(&w));
    EXPECT_TRUE(w.m_btnBack->isVisibleTo(&w));
    EXPECT_TRUE(w.m_btnMost->isEnabled());
    EXPECT_EQ(w.detail()->geometry(), QRect(QPoint(0, 0), w.m_pMuLu->size()));
    EXPECT_EQ(t.list().width(), 388);

    EXPECT_EQ(t.lines(), (QStringList{"第一条(2)", "第二条(1)"}));
    EXPECT_EQ(t.list().currentRow(), 0);
    EXPECT_EQ(w.detail()->Re->toPlainText(), "为了保护民事主体的合法权益……");
    EXPECT_EQ(t.note(), "相关题数：2题  已做题数：0题  已做道次：0次  做错道次：0次");
    EXPECT_TRUE(w.m_btnQuestion->isEnabled());

    t.list().setCurrentRow(1);
    EXPECT_EQ(w.detail()->Re->toPlainText(), "民法调整平等主体……");
    EXPECT_EQ(t.note(), "相关题数：1题  已做题数：0题  已做道次：0次  做错道次：0次");
}

TEST(LawBrowser, AnArticleOpenedBeforeTheWindowShowsIsLaidOutAsFromTheCatalogue)
{
    // As the mastery map opens it: the article chosen first, the window shown after.
    for (const char* mode : {"1024", "800"}) {
        SCOPED_TRACE(mode);
        LawBrowserTest shown(mode);
        shown.open(kContractRow);
        QTest::qWait(20);
        auto& d = *shown.w->detail();
        const QRect text = d.Re->geometry(), note = d.m_pNote->geometry();

        TfrmLawsFaGui early;
        ASSERT_TRUE(early.openArticle("010003", "010003000002"));
        early.show();
        QTest::qWait(20);
        auto& e = *early.detail();
        EXPECT_EQ(e.m_LBmenu->currentRow(), 1);
        EXPECT_EQ(e.m_LBmenu->width(), 388);
        EXPECT_EQ(e.Re->geometry(), text);
        EXPECT_EQ(e.m_pNote->geometry(), note);
        EXPECT_GT(e.Re->height(), 300);
        early.close();
    }
}

TEST(LawBrowser, KeyArticlesReachTheQuestionsPerArticle)
{
    const struct {
        int row;
        int threshold;
        QStringList keyLines;
        QStringList allLines;
    } cases[] = {
        // q = 7 over 3 articles: threshold 2.
        {kContractRow,
         2,
         {"第四百六十四条(5)", "第四百六十五条(甲'乙)(2)"},
         {"第四百六十四条(5)", "第四百六十五条(甲'乙)(2)", "第四百六十六条(1)"}},
        // q = 0: threshold 1, every article with a question.
        {kInheritanceRow, 1, {"第一千一百一十九条(2)"}, {"第一千一百一十九条(2)", "第一千一百二十条"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        LawBrowserTest t;
        TfrmLawsFaGui& w = *t.w;
        t.open(c.row);
        EXPECT_EQ(w.keyThreshold(), c.threshold);
        EXPECT_EQ(t.lines(), c.allLines);
        t.list().setCurrentRow(1);

        w.m_btnMost->click();
        EXPECT_EQ(t.lines(), c.keyLines);
        EXPECT_EQ(w.keyFilter(), 1);
        EXPECT_EQ(w.m_btnMost->text(), "全部(&A)");
        EXPECT_EQ(t.list().currentRow(), 0);
        EXPECT_EQ(DM1->m_queryDetail.recNo(), 1);
        EXPECT_EQ(w.detail()->Re->toPlainText(), DM1->m_queryDetail.text("n"));
        EXPECT_TRUE(w.m_btnQuestion->isEnabled());

        w.m_btnMost->click();
        EXPECT_EQ(t.lines(), c.allLines);
        EXPECT_EQ(w.keyFilter(), 0);
        EXPECT_EQ(w.m_btnMost->text(), "重点(&M)");
        EXPECT_TRUE(t.f.messages.isEmpty());
    }
}

TEST(LawBrowser, EntryWhoseArticlesHaveNoQuestions)
{
    LawBrowserTest t;
    TfrmLawsFaGui& w = *t.w;
    t.open(kPersonalityRow);
    EXPECT_EQ(t.lines(), (QStringList{"第九百八十九条", "第九百九十条(人格权)"}));
    for (int line : {0, 1}) {
        t.list().setCurrentRow(line);
        EXPECT_EQ(t.note(), "虽然针对该内容的习题没有，您仍要仔细阅读！");
        EXPECT_FALSE(w.m_btnQuestion->isEnabled());
    }
    w.m_btnMost->click();
    EXPECT_EQ(t.f.messages, QStringList{"提示|此考点暂无重点内容！"});
    EXPECT_EQ(w.m_btnMost->text(), "重点(&M)");
    EXPECT_EQ(w.keyFilter(), 0);
    EXPECT_EQ(t.lines(), (QStringList{"第九百八十九条", "第九百九十条(人格权)"}));
    EXPECT_EQ(DM1->m_queryDetail.filterText(), "");
    EXPECT_EQ(w.detail()->Re->toPlainText(), "本编调整因人格权的享有和保护产生的民事关系。");
}

TEST(LawBrowser, EntryWithoutArticlesStaysOpenAndEmpty)
{
    LawBrowserTest t;
    TfrmLawsFaGui& w = *t.w;
    t.open(kMarriageRow);
    EXPECT_EQ(t.f.messages, QStringList{"提示|找不到考点!"});
    ASSERT_NE(w.detail(), nullptr);
    EXPECT_EQ(t.list().count(), 0);
    EXPECT_EQ(w.m_Ltiltle->text(), "婚姻家庭编");
    EXPECT_FALSE(w.m_btnQuestion->isEnabled());
    w.m_btnQuestion->click();
    EXPECT_TRUE(t.f.prompts.isEmpty());
    w.m_btnBack->click();
    EXPECT_EQ(w.detail(), nullptr);
    EXPECT_TRUE(w.m_grid->isVisibleTo(&w));
    EXPECT_EQ(t.grid().currentRow(), kMarriageRow);
}

TEST(LawBrowser, PracticeOnAnArticleAndBackToGrownCounters)
{
    LawBrowserTest t;
    TfrmLawsFaGui& w = *t.w;
    t.open(kGeneralRow);
    w.m_btnMost->click(); // back to "重点(&M)" is part of returning
    ASSERT_EQ(w.m_btnMost->text(), "全部(&A)");
    t.list().setCurrentRow(0);

    QStringList seen;
    t.f.onModal = [&](QDialog& d) {
        auto* rule = qobject_cast<TFrmRuleLxxt*>(&d);
        if (!rule)
            return 0;
        seen << rule->epLabel2->text() << rule->windowTitle() << QString::number(w.isVisible());
        d.show();
        seen << rule->Lb_ts->text();
        QTest::keyClick(&d, Qt::Key_B); // 030101000001, right
        rule->epEfTrBtn2Click();
        d.close();
        return 0;
    };
    w.m_btnQuestion->click();
    EXPECT_EQ(seen, (QStringList{"第一条", "", "0", "2"}));
    EXPECT_TRUE(t.f.prompts.isEmpty());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(t.list().currentRow(), 0);
    EXPECT_TRUE(w.m_btnQuestion->isEnabled());
    // The article's note has its new counters at once.
    EXPECT_EQ(t.note(), "相关题数：2题  已做题数：1题  已做道次：1次  做错道次：0次");
    EXPECT_EQ(w.detail()->Re->toPlainText(), "为了保护民事主体的合法权益……");

    w.m_btnBack->click();
    EXPECT_EQ(t.grid().currentRow(), kGeneralRow);
    EXPECT_EQ(w.m_Ltiltle->text(), "考 点 目 录");
    EXPECT_EQ(w.m_btnMost->text(), "重点(&M)");
    EXPECT_EQ(w.keyFilter(), 0);
    EXPECT_FALSE(w.m_btnMost->isEnabled());
    EXPECT_EQ(w.detail(), nullptr);
    EXPECT_EQ(w.entryIds().size(), 8);
    EXPECT_EQ(t.cell(kGeneralRow, 1), "        3");
    EXPECT_EQ(t.cell(kGeneralRow, 2), "        1");
    EXPECT_EQ(t.cell(kGeneralRow, 3), "        1");
    EXPECT_EQ(t.cell(kGeneralRow, 4), "        0");
    EXPECT_EQ(t.cell(kGroupRow, 3), "        1");
}

TEST(LawBrowser, PracticeOnATitleWithBracketsTakesDiscardedQuestionsToo)
{
    LawBrowserTest t;
    TfrmLawsFaGui& w = *t.w;
    t.open(kContractRow);
    t.list().setCurrentRow(1);
    ASSERT_EQ(t.list().currentItem()->text(), "第四百六十五条(甲'乙)(2)");

    QStringList seen;
    t.f.onModal = [&](QDialog& d) {
        auto* rule = qobject_cast<TFrmRuleLxxt*>(&d);
        if (!rule)
            return 0;
        d.show();
        seen << rule->epLabel2->text() << rule->Lb_ts->text();
        rule->fcBG_th->press(1);
        seen << DM1->Cn1Query_tm.text("a1") << rule->Label21->text();
        d.close();
        return 0;
    };
    w.m_btnQuestion->click();
    EXPECT_EQ(seen, (QStringList{"第四百六十五条(甲'乙)", "2", "030102000003", "本题已被您作废！"}));
    EXPECT_TRUE(t.f.prompts.isEmpty());
}

TEST(LawBrowser, ArticleWithoutQuestionsInTheBankAndExit)
{
    LawBrowserTest t;
    TfrmLawsFaGui& w = *t.w;
    t.open(kContractRow);
    // The article counts five questions, but no question links it.
    w.m_btnQuestion->click();
    EXPECT_EQ(t.f.prompts, QStringList{"提示|恭喜你，习题已做完！"});
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(t.list().currentRow(), 0);
    EXPECT_TRUE(w.m_btnQuestion->isEnabled());
    EXPECT_EQ(t.note(), "相关题数：5题  已做题数：0题  已做道次：0次  做错道次：0次");

    w.m_btnExit->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(w.entryIds().isEmpty());
    EXPECT_FALSE(DM1->m_queryDetail.isOpen());
    EXPECT_EQ(DM1->m_queryDetail.filterText(), "");
}
