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

#include <QJsonObject>
#include <QString>
#include <QVector>

namespace qiming::sync {

inline constexpr int kJournalFormat = 1;

// The journal of a device in a sync folder.
QString journalFileName(const QString& device);
// The device a file name belongs to, or empty when it names no journal (conflict copies of
// sync tools, temporary files).
QString deviceOfJournalFile(const QString& fileName);

// One progress event. `body` holds every field, including "s" (seq), "o" (ord) and "k" (kind).
struct JournalEvent {
    qint64 seq = 0;
    qint64 ord = 0; // the order key: milliseconds, never lower than an earlier event's
    QString kind;
    QJsonObject body;
};
JournalEvent eventFromJson(const QJsonObject& body);

// The text of a record line (with its newline) and of the header line.
QByteArray recordLine(const QByteArray& json);
QByteArray headerLine(const QString& product, const QString& device);

struct JournalFile {
    enum class Status { Ok, Missing, Incomplete, NewerFormat, NotAJournal };
    Status status = Status::Missing;
    int format = 0;
    QString product;
    QString device;
    QVector<JournalEvent> events; // only when Ok
    QString detail;               // what was wrong, for the report
};
JournalFile readJournal(const QString& path);

// Writes the whole journal anew, replacing the file in one step.
bool rewriteJournal(const QString& path, const QString& product, const QString& device,
                    const QVector<QByteArray>& jsonLines, QString* error);
// Appends records to an existing journal.
bool appendToJournal(const QString& path, const QVector<QByteArray>& jsonLines, QString* error);

} // namespace qiming::sync
