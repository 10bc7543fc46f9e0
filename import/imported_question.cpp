#include "import/imported_question.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace qiming
{

namespace
{

struct TypeWord {
    const char* word;
    int type;
};

// Longest words first, so "多项选择" is found before "选择".
const TypeWord typeWords[] = {
    {"不定项选择", 0}, {"单项选择", 11}, {"多项选择", 14}, {"单选", 11},     {"多选", 14},   {"判断", 31},
    {"是非", 31},      {"名词解释", 22}, {"案例分析", 70}, {"案例", 70},     {"综合", 64},   {"简答", 72},
    {"问答", 72},      {"论述", 73},     {"计算", 74},     {"multiple", 14}, {"single", 11}, {"true", 31},
    {"judge", 31},     {"short", 72},    {"essay", 73},    {"case", 70},     {"选择", 0},
};

QString withoutSpaces(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (!c.isSpace()) out += c;
    return out;
}

} // namespace

int typeFromName(const QString& name, bool* fromKey)
{
    const QString text = withoutSpaces(name).toLower();
    if (fromKey) *fromKey = false;
    if (text.isEmpty()) return 0;
    for (const TypeWord& w : typeWords) {
        if (text.contains(QString::fromUtf8(w.word))) {
            if (w.type == 0 && fromKey) *fromKey = true;
            return w.type;
        }
    }
    // The bank's own codes in a type column.
    bool number = false;
    const int code = text.toInt(&number);
    if (number && (code == 11 || code == 14 || code == 31 || code == 22 || code == 64 || code == 70 ||
                   code == 72 || code == 73 || code == 74))
        return code;
    return 0;
}

QString typeName(int type)
{
    switch (type) {
    case 11:
        return QStringLiteral("单选题");
    case 14:
        return QStringLiteral("多选题");
    case 22:
        return QStringLiteral("名词解释");
    case 31:
        return QStringLiteral("判断题");
    case 64:
        return QStringLiteral("综合");
    case 70:
        return QStringLiteral("案例分析");
    case 72:
        return QStringLiteral("简答");
    case 73:
        return QStringLiteral("论述");
    case 74:
        return QStringLiteral("计算");
    default:
        return QStringLiteral("未知题型");
    }
}

bool isChoiceType(int type)
{
    return type == 11 || type == 14;
}

bool isSelfAssessedType(int type)
{
    return type != 0 && !isChoiceType(type) && type != 31;
}

QString normalizedKey(const QString& text, bool* isJudgement)
{
    if (isJudgement) *isJudgement = false;
    const QString t = withoutSpaces(text);
    if (t.isEmpty()) return {};
    static const QStringList right = {QStringLiteral("√"),    QStringLiteral("✓"),    QStringLiteral("✔"),
                                      QStringLiteral("对"),   QStringLiteral("正确"), QStringLiteral("T"),
                                      QStringLiteral("true"), QStringLiteral("True")};
    static const QStringList wrong = {QStringLiteral("×"), QStringLiteral("✗"),     QStringLiteral("✘"),
                                      QStringLiteral("X"), QStringLiteral("错"),    QStringLiteral("错误"),
                                      QStringLiteral("F"), QStringLiteral("false"), QStringLiteral("False")};
    if (right.contains(t) || wrong.contains(t)) {
        if (isJudgement) *isJudgement = true;
        return right.contains(t) ? QStringLiteral("A") : QStringLiteral("B");
    }
    QString letters;
    for (QChar c : t) {
        // Full-width letters as Chinese input methods type them.
        if (c.unicode() >= 0xFF21 && c.unicode() <= 0xFF3A)
            c = QChar(c.unicode() - 0xFF21 + 'A');
        else if (c.unicode() >= 0xFF41 && c.unicode() <= 0xFF5A)
            c = QChar(c.unicode() - 0xFF41 + 'a');
        c = c.toUpper();
        if (c >= QLatin1Char('A') && c <= QLatin1Char('G')) {
            if (!letters.contains(c)) letters += c;
        } else if (!QStringLiteral("、,，;；/").contains(c)) {
            return {};
        }
    }
    std::sort(letters.begin(), letters.end());
    return letters;
}

void finishQuestions(ImportResult& result)
{
    QHash<QString, int> stems; // stem without spaces -> first question number
    for (int i = 0; i < result.questions.size(); ++i) {
        ImportedQuestion& q = result.questions[i];
        const int number = i + 1;
        auto problem = [&](const QString& text) { result.problems.push_back({number, text}); };

        bool judgement = false;
        const QString raw = q.key.trimmed();
        QString key = normalizedKey(raw, &judgement);
        if (q.type == 0) {
            if (judgement)
                q.type = 31;
            else if (key.size() > 1)
                q.type = 14;
            else if (!key.isEmpty() || !q.options.isEmpty())
                q.type = 11;
            else
                q.type = 72;
        }

        if (isSelfAssessedType(q.type)) {
            // The key of a self-assessed question is the candidate's own verdict; a written
            // answer is its model answer.
            if (!raw.isEmpty() && raw != QLatin1String("1")) {
                q.explanation = q.explanation.isEmpty() ? raw : raw + QLatin1Char('\n') + q.explanation;
            }
            key = QStringLiteral("1");
        } else if (q.type == 31) {
            if (!raw.isEmpty() && !judgement && key != QLatin1String("A") && key != QLatin1String("B")) {
                problem(QStringLiteral("判断题的答案“%1”不是对或错").arg(raw));
                key.clear();
            } else if (raw.isEmpty()) {
                problem(QStringLiteral("没有答案"));
            }
        } else {
            if (raw.isEmpty())
                problem(QStringLiteral("没有答案"));
            else if (key.isEmpty() || judgement)
                problem(QStringLiteral("答案“%1”无法识别").arg(raw));
            if (judgement) key.clear();
            if (q.options.isEmpty()) problem(QStringLiteral("选择题没有选项"));
            if (!key.isEmpty()) {
                QString missing;
                for (QChar c : key) {
                    const bool found = std::any_of(q.options.begin(), q.options.end(),
                                                   [c](const ImportedOption& o) { return o.letter == c; });
                    if (!found) missing += c;
                }
                if (!missing.isEmpty() && !q.options.isEmpty())
                    problem(QStringLiteral("答案中的 %1 没有对应的选项").arg(missing));
                if (q.type == 11 && key.size() > 1)
                    problem(QStringLiteral("单选题的答案有 %1 个字母").arg(key.size()));
                if (q.type == 14 && key.size() == 1) problem(QStringLiteral("多选题的答案只有一个字母"));
            }
            for (int k = 0; k < q.options.size(); ++k) {
                const QChar expected(QLatin1Char('A').unicode() + k);
                if (q.options[k].letter != expected) {
                    problem(QStringLiteral("选项跳过了字母 %1").arg(expected));
                    break;
                }
            }
        }
        q.key = key;

        if (q.stem.trimmed().isEmpty()) {
            problem(QStringLiteral("没有题干"));
        } else {
            const QString stemKey = withoutSpaces(q.stem);
            const auto seen = stems.constFind(stemKey);
            if (seen != stems.constEnd())
                problem(QStringLiteral("题干与第 %1 题相同").arg(seen.value()));
            else
                stems.insert(stemKey, number);
        }
    }
}

} // namespace qiming
