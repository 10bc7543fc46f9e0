// The three windows driven as a user would: search as you type and practise from a result,
// the mastery map's cells, the drill and the article view, the wrong-question book's export.

#include "../practice/practice_fixture.h"

#include "laws/law_browser.h"
#include "laws/law_detail.h"
#include "platform/desktop.h"
#include "practice/rule_practice_window.h"
#include "search/mastery_window.h"
#include "search/search_index.h"
#include "search/search_window.h"
#include "search/wrong_book_window.h"
#include "ui/action_button.h"
#include "ui/option_button.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace qiming;
using namespace qiming::testing;

namespace {

// 25 single-choice questions whose stems all hold "共同的片段", answer "B".
QString searchSql()
{
    QString sql = TestBank::sampleSql() + PracticeFixture::questionsSql(25, "030109", 11);
    sql += "INSERT INTO tab_kmmc (C1, C1_1, C2, C3, bh) VALUES ('030109', '第九节', '第九节 综合', 25, 9);\n";
    sql += "UPDATE tab_exer SET A15 = '共同的片段 第' || A1 WHERE A1 LIKE '030109%';\n";
    return sql;
}

void typeAndWait(TFrmSs& w, const QString& text)
{
    w.m_editFind->setText(text);
    EXPECT_TRUE(w.debounce().isActive()) << "results wait until typing pauses";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.debounce().isActive(); }, 2000));
    QCoreApplication::processEvents();
}

} // namespace

TEST(SearchWindow, BuildsTheIndexOnFirstUseShowsResultsAsYouTypeAndPractisesFromTheChosenOne)
{
    PracticeFixture f(searchSql());
    TFrmSs w;
    w.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return hasSearchIndex(f.bank.db()); }, 2000));

    typeAndWait(w, "共同的片段");
    ASSERT_EQ(w.m_grid->rowCount(), 25);
    EXPECT_EQ(w.m_lbStatus->text(), "找到 25 题。");
    EXPECT_EQ(w.m_grid->item(0, 2)->text(), "单选题");
    auto* snippet = qobject_cast<QLabel*>(w.m_grid->cellWidget(0, 3));
    ASSERT_NE(snippet, nullptr);
    EXPECT_TRUE(snippet->text().contains("共同的片段</b>"));

    // The 23rd result, chosen and opened with Enter: the practice window walks the results
    // from it, and its answer counts as in chapter practice.
    const QString chosen = w.m_grid->item(22, 0)->text();
    const QString next = w.m_grid->item(23, 0)->text();
    QString shown, afterNext;
    int record = 0;
    f.onModal = [&](QDialog& d) {
        auto* practice = qobject_cast<TFrmLxxt*>(&d);
        if (!practice)
            return 0;
        d.show();
        record = practice->CurrentRecord;
        shown = DM1->Cn1Query_tm.text("a1");
        practice->singleOptions[1]->click(); // "B": right
        practice->epEfTrBtn2->click();
        afterNext = DM1->Cn1Query_tm.text("a1");
        d.close();
        return 0;
    };
    w.m_grid->setCurrentCell(22, 0);
    QTest::keyClick(w.m_grid, Qt::Key_Return);
    EXPECT_EQ(shown, chosen);
    EXPECT_EQ(record, 23);
    EXPECT_EQ(afterNext, next);
    EXPECT_EQ(f.scalar("SELECT E2 || '/' || E3 || '/' || E4 FROM tab_answ WHERE A1=?", {chosen}).toString(), "B/1/0");
    EXPECT_EQ(f.scalar("SELECT C4 || '/' || D1 || '/' || ifnull(D2,0) FROM tab_kmmc WHERE C1='030109'").toString(),
              "1/1/0");
    EXPECT_EQ(f.scalar("SELECT A2 || '/' || B1 FROM tab_rz").toString(), "1/1");
    EXPECT_TRUE(w.isVisible()) << "the search window is back";

    // A double click opens the result clicked.
    const QString second = w.m_grid->item(1, 0)->text();
    w.m_grid->scrollToTop();
    const QPoint cell = w.m_grid->visualItemRect(w.m_grid->item(1, 0)).center();
    QTest::mouseClick(w.m_grid->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(w.m_grid->viewport(), Qt::LeftButton, {}, cell);
    EXPECT_EQ(shown, second);
    EXPECT_EQ(record, 2);

    // Filters narrow the list as they change.
    w.m_chkWrong->setChecked(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.debounce().isActive(); }, 2000));
    QCoreApplication::processEvents();
    EXPECT_EQ(w.m_grid->rowCount(), 0);
    EXPECT_EQ(w.m_lbStatus->text(), "没有找到含“共同的片段”的题目。");
    w.m_chkWrong->setChecked(false);
    w.m_cbType->setCurrentIndex(w.m_cbType->findText("多选题"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.debounce().isActive(); }, 2000));
    QCoreApplication::processEvents();
    EXPECT_EQ(w.m_grid->rowCount(), 0);
    w.close();
}

TEST(SearchWindow, BothLayoutsFitTheirScreens)
{
    PracticeFixture f;
    for (const char* mode : {"800", "1024"}) {
        processValues().ScreenMode = mode;
        TFrmSs w;
        const QSize limit = QString(mode) == "800" ? QSize(800, 600) : QSize(1024, 768);
        EXPECT_LE(w.width(), limit.width()) << mode;
        EXPECT_LE(w.height(), limit.height()) << mode;
        TFrmZwd z;
        EXPECT_LE(z.width(), limit.width()) << mode;
        EXPECT_LE(z.height(), limit.height()) << mode;
    }
    processValues().ScreenMode = "1024";
}

TEST(MasteryWindow, ClickOpensTheArticleDoubleClickPractisesAndTheDrillOpensTheWeakest)
{
    PracticeFixture f;
    f.bank.db().exec("UPDATE tab_rule SET q1=1, q2=4, q4=3 WHERE ftid='010001000001'");
    TFrmZwd w;
    w.show();
    ASSERT_EQ(w.m_grid->laws().size(), 2);
    EXPECT_EQ(w.m_spSize->value(), 50);
    EXPECT_TRUE(w.m_lbSummary->text().contains("已练 1/3 条"));

    QString article;
    f.onModal = [&](QDialog& d) {
        auto* browser = qobject_cast<TfrmLawsFaGui*>(&d);
        if (browser && browser->detail() && browser->detail()->m_LBmenu->currentItem())
            article = browser->detail()->m_LBmenu->currentItem()->text();
        return 0;
    };
    // A click waits for the double-click interval before it opens the article.
    const QRect second = w.m_grid->cellRect(0, 1);
    QTest::mouseClick(w.m_grid, Qt::LeftButton, {}, second.center());
    EXPECT_TRUE(article.isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !article.isEmpty(); }, 3000));
    EXPECT_EQ(article, "第二条(1)");

    QStringList practised;
    f.onModal = [&](QDialog& d) {
        if (qobject_cast<TFrmLxxt*>(&d)) {
            d.show(); // shows every type of the set
            auto& q = DM1->Cn1Query_tm;
            for (int r = 1; r <= q.recordCount(); ++r) {
                q.moveTo(r);
                practised << q.text("a1");
            }
            d.close();
        }
        return 0;
    };
    QTest::mouseDClick(w.m_grid, Qt::LeftButton, {}, w.m_grid->cellRect(0, 0).center());
    EXPECT_EQ(practised, (QStringList{"030101000001", "030101000002"}));

    practised.clear();
    w.m_btnWeak->click();
    // 第一条 (25% right) first, then the never-practised key articles.
    EXPECT_EQ(practised, (QStringList{"030101000001", "030101000002", "030102000001"}));
    w.close();
}

TEST(WrongBookWindow, ExportsIntoTheDocumentsFolderOpensItAndSaysWhere)
{
    PracticeFixture f;
    // The documents folder of a home of the test's own, never the user's.
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    f.bank.db().exec("UPDATE tab_answ SET E2='C', E4=-3 WHERE A1='030101000001'");
    QString opened;
    const PathHandler previous = setDesktopOpener([&](const QString& path) {
        opened = path;
        return true;
    });
    TFrmCtb w;
    w.show();
    EXPECT_TRUE(w.m_lbCount->text().contains("共有 1 题"));
    w.m_cbSubject->setCurrentIndex(w.m_cbSubject->findData("0"));
    EXPECT_GE(w.m_cbChapter->findData("030101"), 0);
    EXPECT_LT(w.m_cbChapter->findData("030102"), 0) << "only chapters with wrong questions";
    w.m_rbPdf->setChecked(true);
    f.prompts.clear();
    const QString path = w.btnExportClick();
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(path.startsWith(wrongBookFolder()));
    EXPECT_TRUE(path.endsWith(".pdf"));
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(opened, path);
    ASSERT_FALSE(f.prompts.isEmpty());
    EXPECT_TRUE(f.prompts.last().contains(path));

    // No wrong question in the scope: nothing to export.
    f.bank.db().exec("UPDATE tab_answ SET E4=0");
    w.UpdateCount();
    EXPECT_FALSE(w.m_btnExport->isEnabled());
    EXPECT_EQ(w.m_lbCount->text(), "所选范围内没有错题。");
    EXPECT_TRUE(path.startsWith(home.path()));
    setDesktopOpener(previous);
    w.close();
    qputenv("HOME", oldHome);
    qputenv("XDG_CONFIG_HOME", oldConfig);
}
