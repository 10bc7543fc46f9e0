#include "exam_window_fixture.h"

#include "dialogs/prompt_dialog.h"
#include "exam/export_action.h"
#include "platform/desktop.h"
#include "store/schema.h"
#include "ui/action_button.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qiming;
using namespace qiming::testing;

namespace {

// A home of its own with no desktop settings, and a desktop that only records what it is asked.
struct TemporaryHome {
    QTemporaryDir home;
    QByteArray previousHome = qgetenv("HOME");
    QByteArray previousConfig = qgetenv("XDG_CONFIG_HOME");
    QStringList opened;
    bool desktopAnswers = true;
    PathHandler previousOpener;
    TemporaryHome()
    {
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
        previousOpener = setDesktopOpener([this](const QString& path) {
            opened << path;
            return desktopAnswers;
        });
    }
    ~TemporaryHome()
    {
        setDesktopOpener(previousOpener);
        qputenv("HOME", previousHome);
        qputenv("XDG_CONFIG_HOME", previousConfig);
    }
};

} // namespace

TEST(ExportAction, SavesIntoTheDocumentsFolderAndSaysWhere)
{
    TemporaryHome home;
    ExamWindowFixture f{QString()};
    Database& db = f.bank.db();
    db.exec(paperTableDdl("tab_exam1"));
    db.exec("insert into tab_cj (A1, A3, A3_1, A6, D2) values ('tab_exam1', '2026年03月07日科目甲[1]', 1, 1, "
            "'0:01:00')");
    db.exec("insert into tab_exam1 (A1, A2, A13, E2_1) values ('030101000001', 'B', 11, 'B')");

    auto w = f.review("tab_exam1", "2026年03月07日科目甲[1]", 1, "0:01:00");
    EXPECT_TRUE(w->epEfTrBtn10->isEnabled());

    const QString folder = home.home.path() + "/Documents/启明学堂";
    EXPECT_EQ(exportFolder(), folder);
    const QString first = folder + "/2026年03月07日科目甲[1].odt";
    const QString second = folder + "/2026年03月07日科目甲[1] (2).odt";

    // The notice names the file and offers its folder; "确定" (the prompt's answer 2) ends it.
    f.prompts.clear(); // what opening the review said
    f.promptAnswer = 2;
    ExportPaper(*w);
    EXPECT_GT(QFileInfo(first).size(), 0);
    EXPECT_EQ(home.opened, QStringList{first}); // handed to the word processor
    ASSERT_EQ(f.prompts.size(), 1);
    EXPECT_TRUE(f.prompts[0].startsWith("提示|试卷已保存为：\n" + first + "\n"));
    // Enter answers "确定", not "打开文件夹".
    ASSERT_NE(FrmDlg, nullptr);
    EXPECT_EQ(FrmDlg->focusWidget(), FrmDlg->fcShapeBtn2);
    EXPECT_EQ(FrmDlg->fcShapeBtn2->text(), "确定");
    EXPECT_TRUE(f.messages.isEmpty());

    // A second export of the same paper keeps the first; "打开文件夹" opens the folder.
    const qint64 firstSize = QFileInfo(first).size();
    QFile marker(first);
    ASSERT_TRUE(marker.open(QIODevice::Append));
    marker.write("x");
    marker.close();
    f.promptAnswer = 1;
    ExportPaper(*w);
    EXPECT_EQ(QFileInfo(first).size(), firstSize + 1);
    EXPECT_GT(QFileInfo(second).size(), 0);
    EXPECT_EQ(home.opened, (QStringList{first, second, folder}));
    EXPECT_EQ(f.prompts.size(), 2);

    // A desktop that cannot be asked to open the folder: the folder is named in an error.
    home.desktopAnswers = false;
    ExportPaper(*w);
    ASSERT_EQ(f.prompts.size(), 4);
    EXPECT_EQ(f.prompts[3], "错误|无法打开文件夹，请在文件管理器中打开：\n" + folder);

    // A paper whose table is gone cannot be exported: the warning says so, and nothing else.
    db.exec("drop table tab_exam1");
    ExportPaper(*w);
    EXPECT_EQ(f.messages, QStringList{"警告|导出试题发生错误，请退出后重试！"});
    EXPECT_EQ(f.prompts.size(), 4);
}

TEST(ExportAction, FileNamesAreSafeAndNew)
{
    TemporaryHome home;
    const QString folder = exportFolder();
    ASSERT_TRUE(folder.startsWith(home.home.path()));
    EXPECT_EQ(exportFilePath("a/b:c"), folder + "/a_b_c.odt");
    EXPECT_EQ(exportFilePath(""), folder + "/试卷.odt");
    EXPECT_EQ(exportFilePath("../x"), folder + "/试卷.._x.odt");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const char* taken : {"/卷.odt", "/卷 (2).odt"}) {
        QFile f(folder + taken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(exportFilePath("卷"), folder + "/卷 (3).odt");
}
