#pragma once
// Writing this computer's journal to the sync folder and applying the other computers'.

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

// Appends this computer's events the journal lacks to `folder`/qiming-<device>.journal, writing
// the whole file anew when it is missing or does not hold what the bank says was written.
// Returns false with `problem` set when it could not be written.
bool writeOwnJournal(TDM1& dm, const QString& folder, const QString& device, SyncProblem* problem);

// The journals found complete and fully applied: what their files and the bank looked like
// then. A journal whose file and applied count are still the same is not read again.
struct JournalCache {
    struct Seen {
        qint64 size, modified, applied;
        bool operator==(const Seen& o) const
        {
            return size == o.size && modified == o.modified && applied == o.applied;
        }
    };
    QHash<QString, Seen> seen;
};

// Reads every other computer's journal in `folder` and applies what is new, all in one
// transaction (after a backup when there is much). A journal that is incomplete, of a newer
// format, of another product or naming questions this bank lacks is skipped whole and reported.
// Throws DbError when the bank could not be written; nothing is applied then.
// `much`, when given, is called before the backup when there is much to apply.
SyncReport applyJournals(TDM1& dm, const QString& folder, const QString& device,
                         const ReviewSchedule* review = nullptr, JournalCache* cache = nullptr,
                         const std::function<void(int events)>& much = {});

} // namespace qiming::sync
