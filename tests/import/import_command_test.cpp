// The command line: what it prints, as text and as JSON, and its exit codes.
#include "import/import_command.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace qiming;

namespace
{

struct CommandRun {
    int code;
    QString out, err;
};

CommandRun run(const QStringList& arguments)
{
    CommandRun r;
    QTextStream out(&r.out), err(&r.err);
    r.code = runImportCommand(QStringList{QStringLiteral("qiming"), QStringLiteral("import")} + arguments,
                              out, err);
    out.flush();
    err.flush();
    return r;
}

QString write(const QTemporaryDir& dir, const QString& name, const QString& text)
{
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    return file.fileName();
}

} // namespace

TEST(ImportCommand, JsonOfSeveralFilesNumbersQuestionsAcrossThem)
{
    QTemporaryDir dir;
    const QString a = write(dir, QStringLiteral("a.txt"),
                            QStringLiteral("第一章 总则\n1．甲\nA．一\nB．二\n答案：B\n解析：因为。\n"));
    const QString b = write(dir, QStringLiteral("b.csv"), QStringLiteral("题干,答案\n乙对吗,×\n丙,\n"));
    const CommandRun r = run({QStringLiteral("--dry-run"), QStringLiteral("--json"), a, b});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QJsonObject json = QJsonDocument::fromJson(r.out.toUtf8()).object();
    const QJsonArray questions = json.value(QStringLiteral("questions")).toArray();
    ASSERT_EQ(questions.size(), 3);
    EXPECT_EQ(
        questions[0].toObject(),
        (QJsonObject{{QStringLiteral("type"), 11},
                     {QStringLiteral("stem"), QStringLiteral("甲")},
                     {QStringLiteral("options"), QJsonArray{QStringLiteral("一"), QStringLiteral("二")}},
                     {QStringLiteral("key"), QStringLiteral("B")},
                     {QStringLiteral("explanation"), QStringLiteral("因为。")},
                     {QStringLiteral("chapter"), QStringLiteral("第一章 总则")},
                     {QStringLiteral("source"), QStringLiteral("a.txt 第2行")}}));
    EXPECT_EQ(questions[1].toObject().value(QStringLiteral("key")).toString(), QStringLiteral("B"));
    EXPECT_EQ(questions[1].toObject().value(QStringLiteral("type")).toInt(), 31);
    // The third question is self-assessed: a stem without options or key.
    EXPECT_EQ(questions[2].toObject().value(QStringLiteral("key")).toString(), QStringLiteral("1"));
    EXPECT_TRUE(json.value(QStringLiteral("problems")).toArray().isEmpty());
}

TEST(ImportCommand, TextSummaryListsProblemsWithTheirSource)
{
    QTemporaryDir dir;
    const QString a = write(dir, QStringLiteral("a.txt"),
                            QStringLiteral("单选题\n1．甲\nA．一\nB．二\n2．乙\nA．一\nB．二\n答案：A\n"));
    const CommandRun r = run({QStringLiteral("--dry-run"), a});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, QStringLiteral("共 2 道题（单选题 2），问题 1 处\n第 1 题（第2行）：没有答案\n"));
}

TEST(ImportCommand, AnUnreadableFileStopsEverything)
{
    QTemporaryDir dir;
    const QString good = write(dir, QStringLiteral("a.txt"), QStringLiteral("1．甲\n答案：A\n"));
    const CommandRun r =
        run({QStringLiteral("--dry-run"), good, dir.filePath(QStringLiteral("missing.txt"))});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.contains(QStringLiteral("找不到文件"))) << r.err.toStdString();
    EXPECT_EQ(run({}).code, 2);
}
