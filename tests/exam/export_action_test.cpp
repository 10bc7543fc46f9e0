#include "exam_window_fixture.h"

#include "exam/export_action.h"
#include "platform/desktop.h"
#include "store/schema.h"
#include "ui/action_button.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTextDocument>

#include "exam/paper_export.h"

#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>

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

const QString kTitle = QStringLiteral("2026年03月07日科目甲[1]");

// A graded paper opened for review, from which it is exported.
std::unique_ptr<TFrmExam> reviewedPaper(ExamWindowFixture& f)
{
    Database& db = f.bank.db();
    db.exec(paperTableDdl("tab_exam1"));
    db.exec("insert into tab_cj (A1, A3, A3_1, A6, D2) values ('tab_exam1', ?, 1, 1, '0:01:00')", {kTitle});
    db.exec("insert into tab_exam1 (A1, A2, A13, E2_1) values ('030101000001', 'B', 11, 'B')");
    auto w = f.review("tab_exam1", kTitle, 1, "0:01:00");
    f.prompts.clear();
    f.messages.clear();
    return w;
}

// Files can grow to `bytes` at most while it lives, as on a disk that fills up.
struct FileSizeLimit {
    rlimit before{};
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead of ending the test
        getrlimit(RLIMIT_FSIZE, &before);
        rlimit limit = before;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &before); }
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

// A write that fails, at once or part way, is a failure the candidate is told of, and no file is
// left behind.
TEST(ExportAction, AFailedWriteIsReportedAndLeavesNoFile)
{
    TemporaryHome home;
    ExamWindowFixture f{QString()};
    auto w = reviewedPaper(f);
    const QString folder = exportFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const rlim_t room : {rlim_t(0), rlim_t(100)}) {
        SCOPED_TRACE(room);
        f.messages.clear();
        {
            FileSizeLimit full(room);
            ExportPaper(*w);
        }
        ASSERT_EQ(f.messages.size(), 1);
        EXPECT_TRUE(f.messages[0].startsWith("警告|试卷没有导出：磁盘空间不足")) << f.messages[0].toStdString();
        EXPECT_TRUE(QDir(folder).isEmpty());
        EXPECT_TRUE(home.opened.isEmpty());
        EXPECT_TRUE(f.prompts.isEmpty());
    }
    ExportPaper(*w);
    EXPECT_GT(QFileInfo(folder + "/" + kTitle + ".odt").size(), 0);
}

// A link in the export folder, even one that leads nowhere, is never written through.
TEST(ExportAction, ALinkInTheFolderIsNeverFollowed)
{
    TemporaryHome home;
    ExamWindowFixture f{QString()};
    auto w = reviewedPaper(f);
    const QString folder = exportFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString outside = home.home.path() + "/outside.odt";
    ASSERT_TRUE(QFile::link(outside, folder + "/" + kTitle + ".odt"));
    EXPECT_EQ(exportFilePath(kTitle), folder + "/" + kTitle + " (2).odt");

    QString error;
    EXPECT_FALSE(writeNewFile(folder + "/" + kTitle + ".odt", "x", &error));
    EXPECT_TRUE(error.contains("已经存在")) << error.toStdString();

    f.promptAnswer = 2;
    ExportPaper(*w);
    EXPECT_FALSE(QFileInfo::exists(outside));
    EXPECT_GT(QFileInfo(folder + "/" + kTitle + " (2).odt").size(), 0);
    EXPECT_TRUE(f.messages.isEmpty());
}

// A documents folder that cannot take the export is named, with what is wrong with it.
TEST(ExportAction, AReadOnlyOrMissingDocumentsFolderIsSaidSo)
{
    TemporaryHome home;
    ExamWindowFixture f{QString()};
    auto w = reviewedPaper(f);
    const QString documents = home.home.path() + "/Documents";
    ASSERT_EQ(exportFolder(), documents + "/启明学堂");

    ASSERT_TRUE(QDir().mkpath(documents));
    ASSERT_TRUE(QFile::setPermissions(documents, QFile::ReadOwner | QFile::ExeOwner));
    const auto writable = qScopeGuard([&] {
        QFile::setPermissions(documents, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    ExportPaper(*w);
    EXPECT_EQ(f.messages, QStringList{"警告|试卷没有导出：文件夹“" + documents + "”只读。"});
    EXPECT_FALSE(QFileInfo::exists(exportFolder()));

    QFile::setPermissions(documents, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(QDir(documents).removeRecursively());
    QFile file(documents);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    f.messages.clear();
    ExportPaper(*w);
    EXPECT_EQ(f.messages, QStringList{"警告|试卷没有导出：“" + documents + "”不是文件夹。"});
    EXPECT_TRUE(home.opened.isEmpty());
}
