#include "import/import_command.h"

#include "import/import_file.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

#include <cstring>

namespace qiming
{

bool isImportCommand(int argc, char** argv)
{
    return argc > 1 && std::strcmp(argv[1], "import") == 0;
}

namespace
{

QJsonObject toJson(const ImportedQuestion& q)
{
    QJsonArray options;
    for (const ImportedOption& o : q.options)
        options.append(o.text);
    return {{QStringLiteral("type"), q.type},
            {QStringLiteral("stem"), q.stem},
            {QStringLiteral("options"), options},
            {QStringLiteral("key"), q.key},
            {QStringLiteral("explanation"), q.explanation},
            {QStringLiteral("chapter"), q.chapter},
            {QStringLiteral("source"), q.source}};
}

QString summary(const ImportResult& all)
{
    QMap<int, int> byType;
    for (const ImportedQuestion& q : all.questions)
        ++byType[q.type];
    QStringList parts;
    for (auto it = byType.cbegin(); it != byType.cend(); ++it)
        parts << QStringLiteral("%1 %2").arg(typeName(it.key())).arg(it.value());
    QString text = QStringLiteral("共 %1 道题").arg(all.questions.size());
    if (!parts.isEmpty()) text += QStringLiteral("（%1）").arg(parts.join(QStringLiteral("，")));
    text += QStringLiteral("，问题 %1 处").arg(all.problems.size());
    return text;
}

} // namespace

int runImportCommand(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("导入自己的题库文件（%1）。").arg(importSuffixes().join(QStringLiteral("、"))));
    parser.addHelpOption();
    const QCommandLineOption subjectOption(
        QStringLiteral("subject"), QStringLiteral("导入到这个名称的新科目（默认：第一个文件的名称）。"),
        QStringLiteral("name"));
    const QCommandLineOption dryRunOption(QStringLiteral("dry-run"),
                                          QStringLiteral("只读取并报告，不写入题库。"));
    const QCommandLineOption jsonOption(QStringLiteral("json"),
                                        QStringLiteral("以 JSON 输出读到的题目和问题。"));
    parser.addOptions({subjectOption, dryRunOption, jsonOption});
    parser.addPositionalArgument(QStringLiteral("import"), QStringLiteral("命令名"));
    parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("要导入的文件"),
                                 QStringLiteral("FILE…"));

    QStringList args = arguments;
    if (args.size() > 1 && args.at(1) == QLatin1String("import")) args.removeAt(1);
    if (!parser.parse(args)) {
        err << parser.errorText() << '\n';
        return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        out << parser.helpText().replace(QStringLiteral("[options] import"),
                                         QStringLiteral("import [options]"));
        return 0;
    }
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty()) {
        err << QStringLiteral("请给出要导入的文件：qiming import 文件… [--subject 名称] [--dry-run] [--json]")
            << '\n';
        return 2;
    }

    // All files read first: one that cannot be read stops everything before any write.
    ImportResult all;
    bool failed = false;
    for (const QString& file : files) {
        ImportResult one = readImportFile(file);
        if (!one.error.isEmpty()) {
            err << QFileInfo(file).fileName() << QStringLiteral("：") << one.error << '\n';
            failed = true;
            continue;
        }
        const int offset = int(all.questions.size());
        for (ImportedQuestion& q : one.questions) {
            if (files.size() > 1) q.source = QFileInfo(file).fileName() + QLatin1Char(' ') + q.source;
            all.questions.push_back(q);
        }
        for (ImportProblem p : one.problems) {
            if (p.question > 0) p.question += offset;
            all.problems.push_back(p);
        }
    }
    if (failed) return 1;

    if (parser.isSet(jsonOption)) {
        QJsonArray questions, problems;
        for (const ImportedQuestion& q : all.questions)
            questions.append(toJson(q));
        for (const ImportProblem& p : all.problems)
            problems.append(
                QJsonObject{{QStringLiteral("question"), p.question}, {QStringLiteral("text"), p.text}});
        out << QJsonDocument(QJsonObject{{QStringLiteral("questions"), questions},
                                         {QStringLiteral("problems"), problems}})
                   .toJson(QJsonDocument::Indented);
    } else {
        out << summary(all) << '\n';
        for (const ImportProblem& p : all.problems) {
            if (p.question > 0)
                out << QStringLiteral("第 %1 题（%2）：%3")
                           .arg(p.question)
                           .arg(all.questions[p.question - 1].source, p.text)
                    << '\n';
            else
                out << p.text << '\n';
        }
    }
    out.flush();
    if (parser.isSet(dryRunOption)) return 0;
    err << QStringLiteral("写入题库的导入还没有完成，目前只能用 --dry-run 查看读取结果。题库未改动。")
        << '\n';
    return 3;
}

} // namespace qiming
