#include "import/text_layout.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <algorithm>

namespace qiming
{

namespace
{

using RE = QRegularExpression;

// Full-width forms appear in every part of these files, so each pattern accepts both.
const QString sep = QStringLiteral("[．.、]");
const QString cnNumber = QStringLiteral("[一二三四五六七八九十百零〇]+");

const RE& typeHeadingRe()
{
    // "一、单项选择题（每题1分，共20分）", "判断题：", "（二）多选题"
    static const RE re(QStringLiteral("^(?:%1\\s*%2|[（(]%1[)）])?\\s*([\\x{4E00}-\\x{9FFF}]{1,8}?题|名词解释|案例分析)"
                                      "\\s*(?:[（(][^)）]*[)）])?\\s*[:：]?$")
                           .arg(cnNumber, sep));
    return re;
}

const RE& chapterRe()
{
    static const RE re(QStringLiteral("^第\\s*(?:%1|\\d+)\\s*章(?:\\s|[:：、．.]|$)").arg(cnNumber));
    return re;
}

const RE& numberRe()
{
    // "12．" "12、" "12." "（12）" "(12)" followed by the stem; "12.5" is no number.
    static const RE re(QStringLiteral(
        "^(?:([0-9０-９]{1,4})\\s*(?:[．、]|\\.(?![0-9]))|[（(]([0-9０-９]{1,4})[)）])\\s*(.*)$"));
    return re;
}

const RE& keyRe()
{
    static const RE re(
        QStringLiteral("^(?:【\\s*(?:正确|参考)?答案\\s*】|(?:正确|参考|标准)?答案\\s*[:：])\\s*(.*)$"));
    return re;
}

const RE& explanationRe()
{
    static const RE re(
        QStringLiteral("^(?:【\\s*(?:答案)?解析\\s*】|(?:答案)?解析\\s*[:：]|【\\s*分析\\s*】)\\s*(.*)$"));
    return re;
}

const RE& keyBlockRe()
{
    // The heading of a key block: "参考答案", "答案", "参考答案及解析", "参考答案：1-5 BCADB".
    static const RE re(QStringLiteral("^(?:参考答案|标准答案|答案)(?:及解析|与解析)?\\s*[:：]?\\s*(.*)$"));
    return re;
}

const RE& optionStartRe()
{
    static const RE re(QStringLiteral("(?<![A-Za-z0-9])[（(]?([A-GＡ-Ｇ])\\s*(?:[．.、:：]|[)）])"));
    return re;
}

// "１２" as full-width digits count like "12".
int numberValue(const QString& digits)
{
    int value = 0;
    for (QChar c : digits)
        value = value * 10 + (c.unicode() >= 0xFF10 ? c.unicode() - 0xFF10 : c.unicode() - '0');
    return value;
}

QChar asciiLetter(QChar c)
{
    if (c.unicode() >= 0xFF21 && c.unicode() <= 0xFF27) return QChar(c.unicode() - 0xFF21 + 'A');
    return c;
}

QString trimmedLine(QString line)
{
    // trimmed() also takes the ideographic space that pads many of these files.
    line.remove(QChar(0xFEFF));
    return line.trimmed();
}

void appendText(QString& field, const QString& text)
{
    if (text.isEmpty()) return;
    if (!field.isEmpty()) field += QLatin1Char('\n');
    field += text;
}

enum class Field { Stem, Option, Key, Explanation };

struct Parsed {
    ImportedQuestion question;
    int number = 0;
    int section = 0;        // index of the type heading above it
    bool bracketed = false; // numbered "（1）"
};

struct KeyEntry {
    int number;
    QString key;
};

// "1-5 BCADB 6-10 ABCDA", "1.B 2.C", "11．ABD 12．BC", "1~3：√×√"
QVector<KeyEntry> keyBlockEntries(const QString& line)
{
    static const RE range(QStringLiteral(
        "(\\d{1,4})\\s*[-~－—～]\\s*(\\d{1,4})\\s*[:：.．、]?\\s*((?:[A-Ga-gＡ-Ｇ√×✓✗对错]+[ \\t]*)+)"));
    static const RE single(
        QStringLiteral("(\\d{1,4})\\s*[:：.．、)）]?\\s*([A-Ga-gＡ-Ｇ]+|√|×|✓|✗|正确|错误|对|错)"));
    QVector<KeyEntry> out;
    int at = 0;
    while (at < line.size()) {
        const auto r = range.match(line, at);
        const auto s = single.match(line, at);
        if (r.hasMatch() && (!s.hasMatch() || r.capturedStart() <= s.capturedStart())) {
            const int from = r.captured(1).toInt();
            const int to = r.captured(2).toInt();
            // "BCADB" one letter each, or "AB ABC BD AC ABCD" one group each.
            QStringList keys =
                r.captured(3).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
            if (keys.size() == 1 && keys.first().size() == to - from + 1) {
                const QString all = keys.first();
                keys.clear();
                for (QChar c : all)
                    keys << QString(c);
            }
            if (to >= from && keys.size() == to - from + 1) {
                for (int k = 0; k < keys.size(); ++k)
                    out.push_back({from + k, keys[k]});
            }
            at = r.capturedEnd();
        } else if (s.hasMatch()) {
            out.push_back({s.captured(1).toInt(), s.captured(2)});
            at = s.capturedEnd();
        } else {
            break;
        }
    }
    return out;
}

class TextParser
{
public:
    ImportResult run(const QString& text)
    {
        const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
        for (int i = 0; i < lines.size(); ++i)
            readLine(trimmedLine(lines[i]), i + 1);
        close();
        ImportResult result;
        for (const Parsed& p : parsed_)
            result.questions.push_back(p.question);
        finishQuestions(result);
        return result;
    }

private:
    void readLine(const QString& line, int lineNumber)
    {
        if (line.isEmpty()) return;
        if (inKeyBlock_) {
            readKeyBlockLine(line);
            return;
        }
        if (const auto m = chapterRe().match(line); m.hasMatch() && line.size() <= 40) {
            close();
            chapter_ = line;
            return;
        }
        if (readTypeHeading(line)) return;
        if (const auto m = keyBlockRe().match(line); m.hasMatch() && startsKeyBlock(line, m.captured(1))) {
            close();
            inKeyBlock_ = true;
            keySection_ = -1;
            readKeyBlockLine(m.captured(1));
            return;
        }
        if (const auto m = numberRe().match(line); m.hasMatch() && startsQuestion(m)) {
            close();
            Parsed p;
            p.bracketed = m.captured(1).isEmpty();
            p.number = numberValue(p.bracketed ? m.captured(2) : m.captured(1));
            p.section = section_;
            p.question.type = sectionType_;
            p.question.chapter = chapter_;
            p.question.source = QStringLiteral("第%1行").arg(lineNumber);
            parsed_.push_back(p);
            current_ = &parsed_.last();
            field_ = Field::Stem;
            readBody(m.captured(3));
            return;
        }
        if (current_) readBody(line);
    }

    bool readTypeHeading(const QString& line)
    {
        const auto m = typeHeadingRe().match(line);
        if (!m.hasMatch()) return false;
        bool fromKey = false;
        const int type = typeFromName(m.captured(1), &fromKey);
        if (type == 0 && !fromKey) return false;
        close();
        ++section_;
        sectionType_ = type;
        return true;
    }

    // "参考答案" alone or followed by numbered keys; "答案：" inside an open question without a
    // key yet is that question's key field.
    bool startsKeyBlock(const QString& line, const QString& rest) const
    {
        if (!keyBlockEntries(rest).isEmpty()) return true;
        if (!rest.isEmpty()) return false;
        if (!current_ || !current_->question.key.isEmpty()) return true;
        return !line.contains(QLatin1Char(':')) && !line.contains(QStringLiteral("：")) &&
               !line.startsWith(QStringLiteral("答案"));
    }

    // A numbered line starts a question unless it reads as a numbered point inside the open one
    // ("（1）" sub-items of a case, "2." paragraphs of a model answer).
    bool startsQuestion(const QRegularExpressionMatch& m) const
    {
        if (!current_) return true;
        const bool bracketed = m.captured(1).isEmpty();
        const int number = numberValue(bracketed ? m.captured(2) : m.captured(1));
        if (bracketed != current_->bracketed) return false;
        if (number == current_->number + 1) return true;
        if (number <= current_->number) return false;
        if (field_ == Field::Explanation || field_ == Field::Key) return true;
        return !current_->question.options.isEmpty() || !current_->question.key.isEmpty();
    }

    void readBody(const QString& line)
    {
        ImportedQuestion& q = current_->question;
        if (const auto m = keyRe().match(line); m.hasMatch()) {
            // "答案：B 解析：……" on one line
            QString rest = m.captured(1);
            QString explanation;
            const int cut = rest.indexOf(
                QRegularExpression(QStringLiteral("【\\s*(?:答案)?解析\\s*】|(?:答案)?解析\\s*[:：]")));
            if (cut >= 0) {
                explanation = rest.mid(cut);
                rest = rest.left(cut).trimmed();
            }
            q.key = rest;
            field_ = Field::Key;
            if (!explanation.isEmpty()) readBody(explanation);
            return;
        }
        if (const auto m = explanationRe().match(line); m.hasMatch()) {
            field_ = Field::Explanation;
            appendText(q.explanation, m.captured(1));
            return;
        }
        if (field_ == Field::Stem || field_ == Field::Option) {
            const QVector<ImportedOption> options = splitOptions(line);
            const QChar next =
                q.options.isEmpty() ? QLatin1Char('A') : QChar(q.options.last().letter.unicode() + 1);
            if (!options.isEmpty() && options.first().letter >= next &&
                (options.first().letter == QLatin1Char('A') || !q.options.isEmpty())) {
                q.options += options;
                field_ = Field::Option;
                return;
            }
        }
        switch (field_) {
        case Field::Stem:
            appendText(q.stem, line);
            break;
        case Field::Option:
            q.options.last().text += QLatin1Char('\n') + line;
            break;
        case Field::Key:
            appendText(q.key, line);
            break;
        case Field::Explanation:
            appendText(q.explanation, line);
            break;
        }
    }

    void readKeyBlockLine(const QString& line)
    {
        if (line.isEmpty()) return;
        if (const auto m = typeHeadingRe().match(line); m.hasMatch()) {
            bool fromKey = false;
            const int type = typeFromName(m.captured(1), &fromKey);
            if (type != 0 || fromKey) {
                // The key block's n-th heading answers the questions under the n-th heading.
                ++keySection_;
                return;
            }
        }
        if (const auto m = explanationRe().match(line); m.hasMatch() && lastKeyed_) {
            appendText(lastKeyed_->question.explanation, m.captured(1));
            return;
        }
        if (byNumber_.isEmpty()) {
            for (int i = 0; i < parsed_.size(); ++i)
                byNumber_[parsed_[i].number].push_back(i);
        }
        for (const KeyEntry& e : keyBlockEntries(line)) {
            Parsed* target = nullptr;
            for (int index : byNumber_.value(e.number)) {
                Parsed& p = parsed_[index];
                if (keyed_.contains(index))
                    continue;
                if (keySection_ >= 0 && p.section != keySection_ + firstSection())
                    continue;
                target = &p;
                keyed_.insert(index);
                break;
            }
            if (!target)
                continue;
            lastKeyed_ = target;
            if (target->question.key.isEmpty())
                target->question.key = e.key;
        }
    }

    int firstSection() const
    {
        // Sections count from the first heading that has questions under it.
        return parsed_.isEmpty() ? 0 : parsed_.first().section;
    }

    void close()
    {
        current_ = nullptr;
        field_ = Field::Stem;
    }

    QVector<Parsed> parsed_;
    Parsed* current_ = nullptr;
    Field field_ = Field::Stem;
    QString chapter_;
    int section_ = 0;
    int sectionType_ = 0;
    bool inKeyBlock_ = false;
    int keySection_ = -1;
    QHash<int, QVector<int>> byNumber_; // question number -> positions, for the key block
    QSet<int> keyed_;                   // positions the key block has answered
    Parsed* lastKeyed_ = nullptr;
};

} // namespace

QVector<ImportedOption> splitOptions(const QString& line)
{
    QVector<QRegularExpressionMatch> starts;
    auto it = optionStartRe().globalMatch(line);
    while (it.hasNext())
        starts.push_back(it.next());
    if (starts.isEmpty() || starts.first().capturedStart() != 0) return {};
    // A line that spaces its options apart ("A．甲 B．乙") starts options only after a space, so
    // "甲与B.C公司" stays one option; "A)甲B)乙" has no spaces to go by.
    auto afterSpace = [&](const QRegularExpressionMatch& m) {
        return m.capturedStart() > 0 && line.at(m.capturedStart() - 1).isSpace();
    };
    const bool spaced = std::any_of(starts.begin() + 1, starts.end(), afterSpace);

    QVector<ImportedOption> options;
    int textStart = -1;
    QChar expected = QLatin1Char('A');
    for (const QRegularExpressionMatch& m : starts) {
        const QChar letter = asciiLetter(m.captured(1).at(0));
        if (!options.isEmpty()) {
            // Only rising letters start an option, at most one skipped.
            if (letter < expected || letter.unicode() > expected.unicode() + 1 || (spaced && !afterSpace(m)))
                continue;
            options.last().text = line.mid(textStart, m.capturedStart() - textStart).trimmed();
        }
        options.push_back({letter, {}});
        textStart = m.capturedEnd();
        expected = QChar(letter.unicode() + 1);
    }
    options.last().text = line.mid(textStart).trimmed();
    return options;
}

ImportResult parseQuestionText(const QString& text)
{
    return TextParser().run(text);
}

} // namespace qiming
