#include "rules.h"

namespace qiming::bankbuild
{

AnswerKind answerKindOf(int type)
{
    switch (type) {
    case 11:
        return AnswerKind::Single;
    case 14:
        return AnswerKind::Multiple;
    case 31:
        return AnswerKind::TrueFalse;
    default:
        return AnswerKind::SelfAssessed;
    }
}

bool isNoAnswerType(int type)
{
    return type == 22 || type == 72 || type == 73 || type == 74;
}

bool isSubjectiveTypeName(const QString& name)
{
    static const QStringList names = {QStringLiteral("简答"),     QStringLiteral("主观"),
                                      QStringLiteral("论述"),     QStringLiteral("案例分析"),
                                      QStringLiteral("名词解释"), QStringLiteral("查找错误"),
                                      QStringLiteral("综合"),     QStringLiteral("计算")};
    return names.contains(name);
}

const QVector<PaperSubject>& paperSubjects()
{
    static const QVector<PaperSubject> subjects = {
        {1, QStringLiteral("科目甲"), {{11, 80, QStringLiteral("03")}, {14, 40, QStringLiteral("03")}}},
        {2, QStringLiteral("科目乙"), {{11, 50, QStringLiteral("02")}, {14, 30, QStringLiteral("02")}}},
        {3, QStringLiteral("科目丙"), {{11, 60, QStringLiteral("3")}, {14, 35, QStringLiteral("3")}}},
        {4,
         QStringLiteral("科目丁"),
         {{70, 2, QStringLiteral("10")},
          {70, 2, QStringLiteral("11")},
          {70, 2, QStringLiteral("05")},
          {70, 1, QStringLiteral("08")},
          {70, 2, QStringLiteral("07")},
          {70, 1, QStringLiteral("04")}}},
        {5, QStringLiteral("科目戊"), {{64, 6, QStringLiteral("05")}}},
    };
    return subjects;
}

int paperQuota(int subject, int type)
{
    int total = 0;
    for (const auto& s : paperSubjects())
        if (s.number == subject)
            for (const auto& g : s.groups)
                if (g.type == type) total += g.count;
    return total;
}

namespace
{

// 0..9999 the way statutes number their articles: 十, 十五, 一百一十, 一千零一.
QString chineseNumber(int n)
{
    static const QString digits = QStringLiteral("零一二三四五六七八九");
    static const QString units[] = {QString(), QStringLiteral("十"), QStringLiteral("百"),
                                    QStringLiteral("千")};
    if (n == 0) return digits.left(1);
    QString out;
    bool pendingZero = false;
    for (int pos = 3; pos >= 0; --pos) {
        int p = 1;
        for (int i = 0; i < pos; ++i)
            p *= 10;
        const int d = (n / p) % 10;
        if (d == 0) {
            if (!out.isEmpty()) pendingZero = true;
            continue;
        }
        if (pendingZero) out += digits.at(0);
        pendingZero = false;
        if (!(d == 1 && pos == 1 && out.isEmpty())) out += digits.at(d);
        out += units[pos];
    }
    return out;
}

} // namespace

QString articleTitle(int number, int suffix)
{
    QString title = QStringLiteral("第") + chineseNumber(number) + QStringLiteral("条");
    if (suffix > 0) title += QStringLiteral("之") + chineseNumber(suffix);
    return title;
}

QString articleId(const QString& law, int number, int suffix)
{
    QString id = law + QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0'));
    if (suffix > 0) id += QString::number(suffix);
    return id;
}

int parseNumber(const QString& text)
{
    if (text.isEmpty()) return -1;
    bool ok = false;
    const int arabic = text.toInt(&ok);
    if (ok) return arabic >= 0 ? arabic : -1;
    static const QString digits = QStringLiteral("零一二三四五六七八九");
    int total = 0;
    int digit = -1; // the digit waiting for its unit
    for (const QChar c : text) {
        const int d = c == QChar(u'〇') ? 0 : c == QChar(u'两') ? 2 : int(digits.indexOf(c));
        if (d >= 0) {
            if (digit > 0) return -1; // two digits in a row: "一二"
            digit = d;
            continue;
        }
        const int unit = c == QChar(u'十') ? 10 : c == QChar(u'百') ? 100 : c == QChar(u'千') ? 1000 : 0;
        if (unit == 0) return -1;
        // "十五" leaves out the leading one
        total += (digit < 0 ? (unit == 10 ? 1 : -1) : digit) * unit;
        if (digit == 0 || (digit < 0 && unit != 10)) return -1;
        digit = -1;
    }
    return digit > 0 ? total + digit : total;
}

} // namespace qiming::bankbuild
