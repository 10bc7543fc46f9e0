#include "import/import_file.h"

#include "import/office_documents.h"
#include "import/table_rows.h"
#include "import/text_decoding.h"
#include "import/text_layout.h"

#include <QFile>
#include <QFileInfo>

namespace qiming
{

QStringList importSuffixes()
{
    return {QStringLiteral("txt"), QStringLiteral("csv"),  QStringLiteral("tsv"), QStringLiteral("docx"),
            QStringLiteral("odt"), QStringLiteral("xlsx"), QStringLiteral("ods")};
}

namespace
{

ImportResult failed(const QString& message)
{
    ImportResult result;
    result.error = message;
    return result;
}

ImportResult fromText(const QString& path, const QString& suffix)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failed(QStringLiteral("无法打开文件：%1").arg(file.errorString()));
    const auto decoded = decodeText(file.readAll());
    if (!decoded)
        return failed(QStringLiteral("无法识别文件的文字编码，请用 UTF-8 或 GBK 编码另存后再导入。"));
    if (suffix == QLatin1String("csv") || suffix == QLatin1String("tsv"))
        return questionsFromRows(parseDelimited(
            decoded->text, suffix == QLatin1String("csv") ? QLatin1Char(',') : QLatin1Char('\t')));
    return parseQuestionText(decoded->text);
}

} // namespace

ImportResult readImportFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile()) return failed(QStringLiteral("找不到文件：%1").arg(path));
    if (info.size() > importFileLimit)
        return failed(QStringLiteral("文件过大（%1 MB），最多可导入 %2 MB 的文件。请分成几个文件。")
                          .arg(info.size() >> 20)
                          .arg(importFileLimit >> 20));
    const QString suffix = info.suffix().toLower();
    if (!importSuffixes().contains(suffix))
        return failed(QStringLiteral("不支持的文件类型“.%1”。可导入 %2 文件。")
                          .arg(suffix, importSuffixes().join(QStringLiteral("、"))));
    if (suffix == QLatin1String("txt") || suffix == QLatin1String("csv") || suffix == QLatin1String("tsv"))
        return fromText(path, suffix);

    const DocumentContent content = readOfficeDocument(path, suffix);
    if (!content.error.isEmpty()) return failed(content.error);
    if (suffix == QLatin1String("xlsx") || suffix == QLatin1String("ods"))
        return questionsFromRows(content.sheetRows);
    // A document holds its questions as text, or as a table with a header row.
    ImportResult result = parseQuestionText(content.lines.join(QLatin1Char('\n')));
    if (result.questions.isEmpty() && !content.tableRows.isEmpty() &&
        guessColumns(content.tableRows.first()).usable())
        return questionsFromRows(content.tableRows);
    return result;
}

} // namespace qiming
