#pragma once
// Where the database benchmarks work: a copy of the 100,000-question synthetic bank in a program
// folder of its own under QIMING_BENCH_DIR (default: the temporary folder; /dev/shm measures the
// CPU alone), opened as the program opens the candidate's copy: with a write-ahead log, unless
// QIMING_BENCH_JOURNAL=delete asks for the rollback journal.

#include "platform/heap.h"
#include "store/bank_lock.h"
#include "store/data_module.h"
#include "store/user_bank.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace bench {

inline QString syntheticBank()
{
    return QStringLiteral(QIMING_SYNTHETIC_PROGRAM_DIR "/data/QIMING000001.mdb");
}

inline QString benchFolderTemplate()
{
    const QString base = qEnvironmentVariable("QIMING_BENCH_DIR", QDir::tempPath());
    return base + QStringLiteral("/qiming-bench-XXXXXX");
}

inline bool writeAheadLogWanted()
{
    return qEnvironmentVariable("QIMING_BENCH_JOURNAL") != QLatin1String("delete");
}

// A program folder holding a copy of the synthetic bank, removed with the object.
struct BankFolder {
    QTemporaryDir dir{benchFolderTemplate()};
    BankFolder()
    {
        QDir(dir.path()).mkpath(QStringLiteral("data"));
        if (!QFile::copy(syntheticBank(), bankPath()))
            qFatal("cannot copy the synthetic bank %s (build the bench target)", qPrintable(syntheticBank()));
    }
    QString path() const { return dir.path(); }
    QString bankPath() const { return dir.path() + QStringLiteral("/data/QIMING000001.mdb"); }
};

// A data module connected to the folder's bank in the given journal mode.
inline std::unique_ptr<qiming::TDM1> connect(const BankFolder& folder, bool writeAheadLog = writeAheadLogWanted())
{
    qiming::keepFreedHeapForReuse(); // as the program's main does first
    auto dm = std::make_unique<qiming::TDM1>(folder.path(), qiming::defaultBankPassword());
    dm->DataModuleCreate();
    if (!dm->connected)
        qFatal("cannot open the synthetic bank: %s", qPrintable(dm->connectError));
    if (writeAheadLog && !qiming::useWriteAheadLog(dm->ADOCn1))
        qFatal("the bank keeps no write-ahead log here");
    return dm;
}

// What an answer adds for its review, as plain statements: the question's state read and the
// next one written (the scheduling arithmetic itself is a few floating-point operations).
inline void scheduleReviewFloor(qiming::Database& db, const QString& id, const QString& day)
{
    const QVariantList now =
        db.rows(QStringLiteral("select stability, difficulty, last_review, due, reps, lapses from tab_fx where A1=?"),
                {id})
            .value(0);
    db.exec(QStringLiteral("insert or replace into tab_fx (A1, stability, difficulty, last_review, due, reps, lapses) "
                           "values (?, ?, ?, ?, ?, ?, ?)"),
            {id, now.value(0).toDouble() + 1, now.value(1).toDouble(), day, day, now.value(4).toInt() + 1,
             now.value(5).toInt()});
}

} // namespace bench
