// Fuzz target: any bytes as a journal file in the sync folder, read whole and read on from a
// mark. A crash, hang, unbounded allocation, an event accepted out of range, or events that do
// not survive being written and read again are findings.

#include "sync/journal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

using namespace qiming::sync;

namespace {

QTemporaryDir* folder = nullptr;

void expect(bool condition)
{
    if (!condition)
        std::abort();
}

// What the reader accepted is within every limit, numbered from `first` on.
void checkEvents(const QVector<JournalEvent>& events, qint64 first)
{
    qint64 seq = first;
    for (const JournalEvent& e : events) {
        expect(e.seq == seq++ && e.seq >= 1 && e.seq <= kMaxSeq);
        expect(e.ord >= 0 && e.ord <= kMaxOrd);
        expect(!e.kind.isEmpty());
        JournalEvent again;
        QString why;
        expect(parseEvent(e.json, &again, &why) && again.seq == e.seq && again.ord == e.ord);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static int argc = 1;
    static char name[] = "journal_fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    folder = new QTemporaryDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString path = folder->filePath(QStringLiteral("qiming-0123456789abcdef0123456789abcdef.journal"));
    {
        QFile file(path);
        expect(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    const JournalFile whole = readJournal(path);
    checkEvents(whole.events, 1);
    if (whole.status != JournalFile::Status::Ok)
        expect(whole.status == JournalFile::Status::Missing || !whole.detail.isEmpty());

    // Read on from the first event's mark: the same events after it.
    if (whole.status == JournalFile::Status::Ok && !whole.events.isEmpty()) {
        const JournalFile first = [&] {
            QByteArray head = bytes.left(bytes.indexOf('\n') + 1);
            QFile file(path + QStringLiteral(".head"));
            file.open(QIODevice::WriteOnly | QIODevice::Truncate);
            const qsizetype end = bytes.indexOf('\n', head.size());
            file.write(bytes.left(end + 1));
            file.close();
            return readJournal(file.fileName());
        }();
        expect(first.status == JournalFile::Status::Ok && first.events.size() == 1);
        const JournalFile onward = readJournal(path, &first.mark);
        expect(onward.status == JournalFile::Status::Ok && onward.events.size() == whole.events.size() - 1);
        checkEvents(onward.events, 2);

        // Written and read again, the events are the same.
        QVector<QByteArray> lines;
        for (const JournalEvent& e : whole.events)
            lines << e.json;
        QString error;
        const QString copy = folder->filePath(QStringLiteral("copy.journal"));
        expect(rewriteJournal(copy, whole.product, whole.device, lines, &error));
        const JournalFile again = readJournal(copy);
        expect(again.status == JournalFile::Status::Ok && again.events.size() == whole.events.size());
        for (int i = 0; i < again.events.size(); ++i)
            expect(again.events[i].json == whole.events[i].json);
    }

    // Every line alone as an event: accepted only within its limits.
    for (const QByteArray& line : bytes.split('\n')) {
        JournalEvent e;
        QString why;
        if (parseEvent(line, &e, &why)) {
            expect(e.seq >= 1 && e.seq <= kMaxSeq && e.ord >= 0 && e.ord <= kMaxOrd);
            if (e.kind == QLatin1String("study"))
                expect(e.body.value(QStringLiteral("sec")).toInteger(-1) >= 0 &&
                       e.body.value(QStringLiteral("sec")).toInteger() <= kMaxStudySeconds);
            if (e.kind == QLatin1String("paper"))
                expect(e.body.value(QStringLiteral("score")).toDouble() <= kMaxPaperScore);
        } else {
            expect(!why.isEmpty());
        }
    }
    return 0;
}
