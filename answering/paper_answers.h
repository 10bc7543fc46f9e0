#pragma once
// One answer in a paper: what it writes to the paper row, to the bank's own row and to the
// progress counters (counted as in practice, see answer_recording.h); the review tools' states
// for a paper question; discarding a question from future papers; the type caption of the
// exam window.

#include <QString>

namespace qiming {

class Dataset;
class TDM1;

struct PaperAnswerResult {
    bool emptyAnswer = false; // nothing chosen: the question is unanswered again
    bool counted = false;     // a new or changed answer: the counters and the bank row moved
};

// Stores `answer` for the paper question at `record` (1-based) of `paper`, the exam query.
// A non-empty answer that differs from the one stored in the paper counts as an attempt:
// the day, the chapter and its ancestors, the linked articles and the bank row
// (UpdateBankRecord) are bumped and the question's next review is scheduled, together with
// the paper row, in one transaction. An empty answer only clears E2_1; nothing is taken back
// from the counters.
// Throws DbError after putting the paper row back as it was.
PaperAnswerResult savePaperAnswer(TDM1& dm, Dataset& paper, int record, const QString& answer);

// The bank's history of a question answered in a paper: E3, E4, E1, E2, E2_1 of its tab_answ
// row, moved relative to what the bank holds. Nothing when the candidate query Cn1Query_tm is
// closed or lacks the question. True when the row moved.
bool UpdateBankRecord(TDM1& dm, const QString& id, const QString& answer);

// The review tools for the paper's current question.
struct ReviewTools {
    bool answer = false;  // "答案": the question has an answer to reveal
    bool explain = false; // "解析": jx is not NULL
    bool points = false;  // "考点": k3 holds an article
    QString discardCaption; // "本题作废" or "取消作废"
    QString status;         // Label1
};
ReviewTools reviewToolsFor(const Dataset& paper);

// Discards the paper's current question from future papers (f1 = 1, e2 = "zero" in the
// paper row and in tab_answ), or undoes that (f1 = 0 in both, e2 = '' in the paper row; the
// bank keeps "zero"). Both rows change in one transaction. Throws DbError.
void discardPaperQuestion(TDM1& dm, Dataset& paper, bool discard);

// "单选题 每题1分 共80分" for the type of the current row of `types` (a tab_tx table).
QString TypeScoreCaption(const Dataset& types);

} // namespace qiming
