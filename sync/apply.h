#pragma once
// Writing this computer's journal to the sync folder and applying the other computers'.

#include "journal.h"

#include <QHash>

#include <functional>
#include <QString>
#include <QVector>

namespace qiming {
class TDM1;
}

namespace qiming::sync {

struct ReviewSchedule;

// From this many new events on, the bank is backed up before they are applied.
inline constexpr int kBackupThreshold = 200;

// Something about one journal the candidate should hear of.
struct SyncProblem {
    enum class Kind {
        Incomplete,       // still being copied, or damaged: skipped until it reads whole
        Damaged,          // an event not valid, or unfinished and unchanged for a day: skipped
        Refused,          // not a regular file, or too large: skipped unread
        Rewritten,        // no longer holds the events applied from it: skipped
        SameDevice,       // another computer wrote under this computer's id: this one took a new id
        NewerFormat,      // written by a newer version of the program: skipped
        OtherProduct,     // from a bank of other content: skipped
        UnknownQuestions, // names questions this bank lacks: skipped
        NotAJournal,      // a file of our name that is no journal
        ClockWentBack,    // that computer's clock went back (its events are still in order)
        WriteFailed,      // this computer's journal could not be written
        JournalAhead,     // this computer's journal holds events its bank lacks: left alone
    };
    Kind kind;
    QString device;
    QString detail;
};

// What the candidate is told of a problem, in their words.
QString problemText(const SyncProblem& problem);

struct SyncReport {
    int applied = 0;          // new events applied
    QStringList devices;      // whose events they were
    QString backup;           // the backup taken first, if one was
    QVector<SyncProblem> problems;
};

// What became of this computer's own journal.
struct OwnJournalResult {
    int restored = 0;  // own events the bank lacked (put back from a backup) taken from the journal
    QString newDevice; // the id this computer goes on under, when it had to take a new one
    bool sharedId = false; // because another computer wrote under the same id
};

// Files of a sync folder as this program last saw them, so that unchanged ones are not read
// again and changed ones are read on from where they were read before.
struct JournalCache {
    struct Seen {
        qint64 size = -1, modified = -1, applied = -1;
        JournalMark mark;
        bool same(const Seen& o) const { return size == o.size && modified == o.modified && applied == o.applied; }
    };
    QHash<QString, Seen> seen;
    Seen own; // this computer's journal as last written
};

// Brings `folder`/qiming-<device>.journal and the bank together, then appends this computer's
// events the journal lacks:
// - a journal that holds the bank's own events and more is this computer's history running
//   ahead of its bank (the bank was put back from a backup): the rest is applied to the bank;
// - a journal that holds other events under this id was written by another computer with the
//   same id (a copied settings folder, a cloned disk): this computer takes a new id, its own
//   events from where the two part move to it, and the other's stay as that computer's;
// - a missing, damaged or shorter journal is written whole from the bank at once; when it was
//   missing though it had been written, this computer goes on under a new id, as events it
//   published and no longer holds could otherwise be numbered twice.
// Returns false with `problem` set when it could not be written.
bool writeOwnJournal(TDM1& dm, const QString& folder, const QString& device, SyncProblem* problem,
                     OwnJournalResult* result = nullptr, const ReviewSchedule* review = nullptr,
                     JournalCache* cache = nullptr);

// Reads every other computer's journal in `folder` and applies what is new, all in one
// transaction (after a backup when there is much). A journal that is incomplete, of a newer
// format, of another product or naming questions this bank lacks is skipped whole and reported.
// Throws DbError when the bank could not be written; nothing is applied then.
// `much`, when given, is called before the backup when there is much to apply.
SyncReport applyJournals(TDM1& dm, const QString& folder, const QString& device,
                         const ReviewSchedule* review = nullptr, JournalCache* cache = nullptr,
                         const std::function<void(int events)>& much = {});

} // namespace qiming::sync
