#pragma once
// The two mock-exam settings in the first tab_plan row: LeastMark, the lowest score at which
// a graded paper is kept, and ExamTime, the time limit in seconds (edited in minutes).

#include <QString>

namespace qiming {

class TDM1;

constexpr int kDefaultExamMinutes = 120;

// The default LeastMark: half the full paper score, remainder dropped.
inline int defaultLeastMark(int totalPaperScore)
{
    return totalPaperScore / 2;
}

struct ExamSettingsText {
    QString leastMark; // as stored
    QString minutes;   // ExamTime / 60, remainder dropped
};
ExamSettingsText readExamSettings(TDM1& dm);

// The LeastMark edit after a change: empty becomes "0", a value above the full paper score
// becomes that score (capped is then true).
struct LeastMarkCheck {
    QString text;
    bool capped = false;
};
LeastMarkCheck checkLeastMark(const QString& text, int totalPaperScore);

// Stores LeastMark as typed and ExamTime as minutes x 60. Returns false, storing nothing, when
// the minutes are not a whole number or the plan row cannot be written.
bool saveExamSettings(TDM1& dm, const QString& leastMark, const QString& minutes);

} // namespace qiming
