#pragma once
// Where a change of the candidate's progress is reported beside being written to the bank, so
// it can follow them to their other computers. The data module holds one when progress is
// carried (TDM1::journal); every call comes inside the transaction of the change it reports,
// after the change's own writes, so the two stand or fall together. Implementations throw
// DbError.

#include <QString>

namespace qiming {

class ProgressJournal {
public:
    virtual ~ProgressJournal() = default;

    // One recorded answer and the facts its counters were moved with.
    struct Answer {
        QString question;
        QString answer;
        QString window;           // "practice" or "exam"
        bool wrong = false;
        bool movedHistory = true; // e1..e4 of the question moved (an exam answer may count only)
        bool revealed = false;    // given after the answer panel was opened
        bool firstToday = true;
        bool previousWrong = true;
        bool firstAnswer = true;
    };
    virtual void answerRecorded(const Answer& answer) = 0;
    virtual void questionDiscarded(const QString& question, bool discarded) = 0;
    virtual void noteSaved(const QString& question, const QString& note) = 0;
    // The study plan's four values were saved to tab_plan.
    virtual void planSaved() = 0;
    // `seconds` went into the day log of `day`.
    virtual void studyTimeAdded(const QString& day, qint64 seconds) = 0;
    virtual void paperGraded(const QString& paper, int subject, double score, const QString& elapsed) = 0;
    virtual void paperRemoved(const QString& paper) = 0;
};

} // namespace qiming
