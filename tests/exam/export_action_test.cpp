#include "exam_window_fixture.h"

#include "exam/export_action.h"
#include "store/schema.h"
#include "ui/action_button.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace qiming;
using namespace qiming::testing;

TEST(ExportAction, ReviewOffersTheDocumentAndReportsFailures)
{
    ExamWindowFixture f{QString()};
    Database& db = f.bank.db();
    db.exec(paperTableDdl("tab_exam1"));
    db.exec("insert into tab_cj (A1, A3, A3_1, A6, D2) values ('tab_exam1', '2026年03月07日科目甲[1]', 1, 1, '0:01:00')");
    db.exec("insert into tab_exam1 (A1, A2, A13, E2_1) values ('030101000001', 'B', 11, 'B')");

    TFrmExam::setPaperExporter(ExportPaper);
    auto w = f.review("tab_exam1", "2026年03月07日科目甲[1]", 1, "0:01:00");
    EXPECT_TRUE(w->epEfTrBtn10->isEnabled());

    const QString path = exportFilePath("2026年03月07日科目甲[1]");
    QFile::remove(path);
    ExportPaper(*w);
    EXPECT_GT(QFileInfo(path).size(), 0);
    EXPECT_TRUE(f.messages.isEmpty());

    // A paper whose table is gone cannot be exported: the warning says so.
    db.exec("drop table tab_exam1");
    ExportPaper(*w);
    EXPECT_EQ(f.messages, QStringList{"警告|导出试题发生错误，请退出后重试！"});
    TFrmExam::setPaperExporter(nullptr);

    EXPECT_TRUE(exportFilePath("a/b:c").endsWith("/a_b_c.odt"));
}
