#pragma once
// Ending a mock exam: the exam clock, the time limit, the submit question and grading.

#include <QString>

#include <functional>

namespace qiming {

class Database;
class TDM1;

// Elapsed answering time that stops and resumes; pauses do not count.
class ExamClock {
public:
    using Now = std::function<qint64()>; // milliseconds from any fixed origin
    explicit ExamClock(Now now = defaultNow());

    void reset();  // nothing counted, stopped
    void start();  // counts on from the time reached
    void stop();   // keeps the time reached
    bool isRunning() const { return running_; }
    qint64 elapsedMs() const;
    qint64 elapsedSeconds() const { return elapsedMs() / 1000; }
    QString text() const; // "h:mm:ss"

    static Now defaultNow();

private:
    Now now_;
    qint64 accumulated_ = 0;
    qint64 startedAt_ = 0;
    bool running_ = false;
};

// The exam ends once the elapsed whole seconds reach the limit; a tick that comes late
// (a skipped second) still ends it.
inline bool examTimeIsUp(qint64 elapsedSeconds, qint64 limitSeconds)
{
    return limitSeconds > 0 && elapsedSeconds >= limitSeconds;
}

// Buttons of the exam window's question panel: the largest paper, and the unanswered count
// at which closing a paper deletes it without asking.
constexpr int kQuestionButtons = 120;
// A discarded paper with fewer unanswered questions than this adds its time to the day's log.
constexpr int kStudyTimeUnansweredLimit = 50;

// LeastMark and ExamTime (seconds) of the first tab_plan row, read anew at each call.
int readLeastMark(TDM1& dm);
qint64 readExamTime(TDM1& dm);

// Questions of the paper without an answer ('' or NULL).
int unansweredCount(Database& db, const QString& table);

// The submit question for that many unanswered questions.
QString submitQuestion(int unanswered);

// The score: B3 of each question's type for every stored answer equal to the correct one.
double paperScore(Database& db, int subject, const QString& table);

struct GradeResult {
    double score = 0;
    bool belowPass = false;
};

// Scores the paper by the subject it was drawn for (`subject` only for a paper without an
// archive row), records score and time in its archive row and adds the time to today's log,
// all in one transaction. Throws DbError on a database failure, with nothing of it stored.
GradeResult gradePaper(TDM1& dm, int subject, const QString& table, const QString& elapsed);

// After a rolled-back write: reads the archive, the log and the chapters afresh (or closes
// them when that fails too), so no cached row carries a value the bank does not have.
void reloadAfterRollback(TDM1& dm);

// Drops a paper the user discards; its time goes to today's log when fewer than
// kStudyTimeUnansweredLimit questions are unanswered.
void discardPaper(TDM1& dm, const QString& table, int unanswered, const QString& elapsed);

// "得分：" + the score without trailing zeros + " 分".
QString scoreLine(double score);

} // namespace qiming
