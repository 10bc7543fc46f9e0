#include "derive.h"

#include <QHash>

namespace qiming::bankbuild
{

void deriveCaptions(Bank& bank)
{
    QHash<QString, QString> names;
    for (const auto& c : bank.chapters)
        names.insert(c.code, c.name);
    for (auto& c : bank.chapters) {
        if (!c.caption.isEmpty()) continue;
        if (c.code.size() <= 2) {
            c.caption = c.name;
            continue;
        }
        QStringList parts;
        for (int len : {2, 4, 6})
            if (len <= c.code.size() && names.contains(c.code.left(len)))
                parts << names.value(c.code.left(len));
        c.caption = parts.join(QStringLiteral("　"));
    }
}

void assignIds(Bank& bank, Problems& problems)
{
    QHash<QString, int> numbers; // chapter6 + type -> last number used
    QHash<QString, int> orders;  // chapter -> last xx used
    QHash<int, int> partsOfCase;
    auto next = [&](const QString& chapter, int type, const Origin& where) {
        const QString prefix = chapter.leftJustified(6, QLatin1Char('0'), true) +
                               QStringLiteral("%1").arg(type, 2, 10, QLatin1Char('0'));
        const int n = ++numbers[prefix];
        if (n > 9999)
            problems.append(
                {where, QStringLiteral("more than 9999 questions of one type in chapter %1").arg(chapter)});
        return prefix + QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
    };
    for (auto& q : bank.questions) {
        q.order = ++orders[q.chapter];
        if (q.caseIndex < 0) {
            q.id = next(q.chapter, q.type, q.origin);
            continue;
        }
        CaseStem& c = bank.cases[q.caseIndex];
        if (c.id.isEmpty()) c.id = next(c.chapter, c.type, c.origin) + QStringLiteral("CASE");
        q.id = c.id + QLatin1Char('-') + QString::number(++partsOfCase[q.caseIndex]);
    }
    for (auto& c : bank.cases)
        if (c.id.isEmpty()) c.id = next(c.chapter, c.type, c.origin) + QStringLiteral("CASE");
}

} // namespace qiming::bankbuild
