#include "countdown.h"

#include <QDateTime>

#include <stdexcept>

namespace qiming {

QDate parseExamDate(const QString& text)
{
    const QString t = text.trimmed();
    QDate date = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid() && t.size() > 10 && (t.at(10) == QLatin1Char(' ') || t.at(10) == QLatin1Char('T'))) {
        QString iso = t;
        iso[10] = QLatin1Char('T');
        date = QDateTime::fromString(iso, Qt::ISODate).date();
    }
    if (!date.isValid())
        throw std::invalid_argument(
            QStringLiteral("“%1”不是有效的日期，\n请按“年-月-日”输入，例如2026-12-20。").arg(text).toStdString());
    return date;
}

qint64 daysUntilExam(const QDate& today, const QDate& exam)
{
    return today.daysTo(exam);
}

QString daysText(qint64 days)
{
    return days < 1000 ? QString::number(days) : QStringLiteral("999");
}

CountdownDisplay countdownDisplay(qint64 days)
{
    if (days < 0)
        return {QStringLiteral("考试已结束！"), false, QColor()};
    if (days == 0)
        return {QStringLiteral("祝考试成功！"), false, QColor()};
    return {QStringLiteral("距离考试还有"), true, days > 7 ? QColor(100, 203, 37) : QColor(255, 0, 0)};
}

} // namespace qiming
