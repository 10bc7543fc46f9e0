#include "import/table_rows.h"

#include "import/text_layout.h"

#include <QRegularExpression>

namespace qiming
{

TableRows parseDelimited(const QString& text, QChar separator)
{
    TableRows rows;
    QStringList row;
    QString field;
    bool quoted = false;
    bool fieldStarted = false;
    auto endField = [&] {
        row << field;
        field.clear();
        fieldStarted = false;
    };
    auto endRow = [&] {
        endField();
        rows << row;
        row.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"') && !fieldStarted) {
            quoted = true;
            fieldStarted = true;
        } else if (c == separator) {
            endField();
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) ++i;
            endRow();
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    if (fieldStarted || !field.isEmpty() || !row.isEmpty()) endRow();
    return rows;
}

namespace
{

QString headerKey(const QString& cell)
{
    QString key = cell.toLower();
    key.remove(QRegularExpression(QStringLiteral("[\\s_\\-:：()（）]")));
    return key;
}

bool containsAny(const QString& text, std::initializer_list<const char*> words)
{
    for (const char* w : words)
        if (text.contains(QString::fromUtf8(w))) return true;
    return false;
}

// "选项A", "A选项", "A", "optiona", "选项1" → 0 for A; -1 when the header names no one option.
int optionIndex(const QString& key)
{
    static const QRegularExpression re(QStringLiteral("^(?:选项|option|choice)?([a-g1-7])(?:选项|项)?$"));
    const auto m = re.match(key);
    if (!m.hasMatch()) return -1;
    const QChar c = m.captured(1).at(0);
    return c.isDigit() ? c.digitValue() - 1 : c.unicode() - 'a';
}

QString cell(const QStringList& row, int column)
{
    return column >= 0 && column < row.size() ? row.at(column).trimmed() : QString();
}

} // namespace

TableColumns guessColumns(const QStringList& header)
{
    TableColumns columns;
    QVector<int> byLetter(7, -1);
    for (int i = 0; i < header.size(); ++i) {
        const QString key = headerKey(header.at(i));
        if (key.isEmpty()) continue;
        // "答案解析" is an explanation, "题型" no stem: the more specific words go first.
        int* slot = nullptr;
        if (containsAny(key, {"解析", "explanation", "analysis", "说明"}))
            slot = &columns.explanation;
        else if (containsAny(key, {"答案", "answer", "key", "correct"}))
            slot = &columns.key;
        else if (containsAny(key, {"题型", "类型", "type"}))
            slot = &columns.type;
        else if (containsAny(key, {"章节", "章", "chapter", "section"}))
            slot = &columns.chapter;
        else if (const int option = optionIndex(key); option >= 0) {
            if (byLetter[option] < 0) byLetter[option] = i;
            continue;
        } else if (containsAny(key, {"选项", "options", "choices"}))
            slot = &columns.options;
        else if (containsAny(key, {"题干", "题目", "试题", "问题", "question", "stem"}))
            slot = &columns.stem;
        if (slot && *slot < 0) *slot = i;
    }
    for (int column : byLetter) {
        if (column < 0) break;
        columns.optionColumns << column;
    }
    return columns;
}

ImportResult questionsFromRows(const TableRows& rows)
{
    ImportResult result;
    if (rows.isEmpty()) {
        result.error = QStringLiteral("表格是空的。");
        return result;
    }
    const TableColumns columns = guessColumns(rows.first());
    if (!columns.usable()) {
        result.error =
            QStringLiteral("表格的第一行没有“题干”（或“题目”“question”）这一列，无法认出各列的内容。");
        return result;
    }
    for (int r = 1; r < rows.size(); ++r) {
        const QStringList& row = rows.at(r);
        if (std::all_of(row.begin(), row.end(), [](const QString& c) { return c.trimmed().isEmpty(); }))
            continue;
        ImportedQuestion q;
        q.stem = cell(row, columns.stem);
        q.key = cell(row, columns.key);
        q.explanation = cell(row, columns.explanation);
        q.chapter = cell(row, columns.chapter);
        q.type = typeFromName(cell(row, columns.type));
        q.source = QStringLiteral("第%1行").arg(r + 1);
        for (int k = 0; k < columns.optionColumns.size(); ++k) {
            const QString text = cell(row, columns.optionColumns[k]);
            if (!text.isEmpty()) q.options.push_back({QChar('A' + k), text});
        }
        if (columns.options >= 0) {
            // All options in one cell, on one line or one per line.
            for (const QString& line :
                 cell(row, columns.options).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                q.options += splitOptions(line.trimmed());
        }
        result.questions.push_back(q);
    }
    finishQuestions(result);
    return result;
}

} // namespace qiming
