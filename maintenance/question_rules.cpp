#include "question_rules.h"

namespace qiming {

bool isSubjectiveType(const QString& typeName)
{
    static const QStringList names = {
        QStringLiteral("简答"),     QStringLiteral("主观"),     QStringLiteral("论述"), QStringLiteral("案例分析"),
        QStringLiteral("名词解释"), QStringLiteral("查找错误"), QStringLiteral("综合"), QStringLiteral("计算")};
    // Type names may carry trailing blanks in the type tables.
    return names.contains(typeName.trimmed());
}

QString sequenceText(int sequence)
{
    const int width = sequence < 1000 ? 5 : 4;
    return QStringLiteral("%1").arg(sequence, width, 10, QLatin1Char('0'));
}

QString questionKey(const QString& chapter, int typeCode, int optionCount, int sequence)
{
    return QStringLiteral("US") + chapter + QString::number(typeCode) + QString::number(optionCount) +
           sequenceText(sequence);
}

QString pointLine(const QString& entryName, const QString& articleTitle)
{
    return entryName + QLatin1Char('[') + articleTitle + QLatin1Char(']');
}

bool LinkedPoints::add(const QString& key, const QString& line)
{
    if (contains(key) || count() >= kMaxLinkedPoints)
        return false;
    keys_ << key;
    lines_ << line;
    return true;
}

void LinkedPoints::removeAt(int index)
{
    if (index < 0 || index >= count())
        return;
    keys_.removeAt(index);
    lines_.removeAt(index);
}

void LinkedPoints::clear()
{
    keys_.clear();
    lines_.clear();
}

} // namespace qiming
