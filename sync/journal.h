#pragma once
// A device's journal file in the sync folder: the progress events of one computer, written only
// by that computer, one line per event, so a sync tool only ever copies it and never has to
// merge two writers.
//
//   QIMING-JOURNAL <format version> <product id> <device id> <check>
//   <check> <event as compact JSON>
//   ...
//
// <check> is the first 16 hex digits of the SHA-256 of the rest of the line. A line without
// its newline or with a wrong check is a file still being copied (or damaged): the reader
// refuses the whole file until it is complete. Events carry consecutive sequence numbers from 1.
// A file that is no regular file, or larger than kMaxJournalBytes, is refused unread; an event
// whose check is right but whose values are out of range or of the wrong type damages the file.

#include <QJsonObject>
#include <QString>
#include <QVector>

namespace qiming::sync {

inline constexpr int kJournalFormat = 1;

// Limits of what a journal may hold. A year of daily use is about 9 MB.
inline constexpr qint64 kMaxJournalBytes = 64LL * 1024 * 1024;
inline constexpr qint64 kMaxLineBytes = 4 * 1024 * 1024;
inline constexpr int kMaxNoteChars = 1000 * 1000;
inline constexpr qint64 kMaxSeq = 1'000'000'000;
// Wall times end with the year 9999; order numbers leave room after that for the events that
// follow one from a clock set that far ahead.
inline constexpr qint64 kMaxWallMs = 253402300799999LL;
inline constexpr qint64 kMaxOrd = kMaxWallMs + (1LL << 32);
inline constexpr qint64 kMaxStudySeconds = 24 * 3600;
inline constexpr double kMaxPaperScore = 1000;

// The journal of a device in a sync folder.
QString journalFileName(const QString& device);
// The device a file name belongs to, or empty when it names no journal (conflict copies of
// sync tools, temporary files).
QString deviceOfJournalFile(const QString& fileName);

// One progress event. `body` holds every field, including "s" (seq), "o" (ord) and "k" (kind);
// `json` is the line's text as written.
struct JournalEvent {
    qint64 seq = 0;
    qint64 ord = 0; // the order key: milliseconds, never lower than an earlier event's
    QString kind;
    QJsonObject body;
    QByteArray json;
};

// The event of a record's JSON text, every value checked against its type and range. Returns
// false with `why` set when the event is not one this program may apply.
bool parseEvent(const QByteArray& json, JournalEvent* event, QString* why);

// The text of a record line (with its newline) and of the header line.
QByteArray recordLine(const QByteArray& json);
QByteArray headerLine(const QString& product, const QString& device);

// Where a read stopped: the line of event `seq` starts at `offset` and has `check`.
struct JournalMark {
    qint64 offset = 0;
    qint64 seq = 0;
    QByteArray check;
    int format = 0;
    QString product, device;
};

struct JournalFile {
    enum class Status {
        Ok,
        Missing,
        Incomplete,  // a line unfinished or failing its check: still being copied, or damaged
        Damaged,     // a whole line whose event is not valid
        Refused,     // not a regular file, or too large
        NewerFormat,
        NotAJournal,
    };
    Status status = Status::Missing;
    int format = 0;
    QString product;
    QString device;
    // The events read whole and valid, in order; with a problem, those before it.
    QVector<JournalEvent> events;
    JournalMark mark; // the last of `events` (or of the read before), for reading on from it
    QString detail;   // what was wrong, for the report
};

// Reads the journal at `path` (never through a symbolic link). With `from`, reads on after the
// marked event when its line is still there unchanged, and the whole file otherwise; `events`
// then holds only the events after it.
JournalFile readJournal(const QString& path, const JournalMark* from = nullptr);

// Writes the whole journal anew, replacing the file in one step.
bool rewriteJournal(const QString& path, const QString& product, const QString& device,
                    const QVector<QByteArray>& jsonLines, QString* error);
// Appends records to an existing journal.
bool appendToJournal(const QString& path, const QVector<QByteArray>& jsonLines, QString* error);

} // namespace qiming::sync
