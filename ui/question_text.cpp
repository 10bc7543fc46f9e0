#include "question_text.h"

#include <QSettings>

#include <algorithm>

namespace qiming {

namespace {
const QString kKey = QStringLiteral("ui/questionText");
} // namespace

QStringList QuestionTextSize::captions()
{
    return {QStringLiteral("小"), QStringLiteral("中"), QStringLiteral("大"), QStringLiteral("特大")};
}

double QuestionTextSize::factorOf(int level)
{
    static const double factors[] = {0.875, 1.0, 1.25, 1.5};
    return factors[std::clamp(level, 0, 3)];
}

QuestionTextSize& QuestionTextSize::instance()
{
    static QuestionTextSize size;
    return size;
}

QuestionTextSize::QuestionTextSize()
{
    const QSettings settings(QStringLiteral("qiming"), QStringLiteral("qiming"));
    level_ = std::clamp(settings.value(kKey, kDefaultLevel).toInt(), 0, 3);
}

void QuestionTextSize::setLevel(int level)
{
    level = std::clamp(level, 0, 3);
    QSettings(QStringLiteral("qiming"), QStringLiteral("qiming")).setValue(kKey, level);
    if (level == level_)
        return;
    level_ = level;
    emit changed(factor());
}

} // namespace qiming
