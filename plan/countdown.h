#pragma once
// The study plan's countdown to the real examination: whole days left and what the
// countdown line shows for them.

#include <QColor>
#include <QDate>
#include <QString>

namespace qiming {

// The exam date as the plan stores it: 'yyyy-MM-dd', possibly followed by a time of day.
// Throws std::invalid_argument, with a message for the user, when the text is no date.
QDate parseExamDate(const QString& text);

// Whole days from today to the exam; negative once the date has passed.
qint64 daysUntilExam(const QDate& today, const QDate& exam);

// The number shown for the days: as is below 1000, otherwise "999".
QString daysText(qint64 days);

struct CountdownDisplay {
    QString text;     // the countdown line before the number
    bool showDays;    // the number and its unit are shown
    QColor daysColor; // colour of the number; invalid when it is hidden
};

CountdownDisplay countdownDisplay(qint64 days);

} // namespace qiming
