// The candidate's bank on the 100,000-question synthetic bank:
//   a backup with SQLite's online backup, against copying the file;
//   a content update bringing 1,000 new questions and 1,000 changed keys into a bank with
//   10,000 answered questions, in one transaction.
// Every bank is a copy in a temporary folder, so the build's copy stays untouched.

#include "maintenance/content_update.h"
#include "store/bank_backup.h"
#include "store/content_version.h"
#include "store/database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace qiming;

namespace {

const QString kSource = QStringLiteral(QIMING_SYNTHETIC_PROGRAM_DIR "/data/QIMING000001.mdb");

struct Folder {
    QTemporaryDir dir;
    QString copy(const QString& name)
    {
        const QString path = dir.path() + QLatin1Char('/') + name;
        QFile::remove(path);
        if (!QFile::copy(kSource, path))
            qFatal("cannot copy the synthetic bank %s", qPrintable(kSource));
        return path;
    }
};

void BM_Backup(benchmark::State& state)
{
    Folder folder;
    const QString bank = folder.copy(QStringLiteral("QIMING000001.mdb"));
    Database db;
    db.open(bank);
    for (auto _ : state)
        benchmark::DoNotOptimize(backupBank(db, bank));
    state.counters["bytes"] = double(QFileInfo(bank).size());
}

void BM_BackupFloorFileCopy(benchmark::State& state)
{
    Folder folder;
    for (auto _ : state)
        folder.copy(QStringLiteral("copy.mdb"));
}

void BM_ContentUpdate(benchmark::State& state)
{
    Folder folder;
    const QString shipped = folder.copy(QStringLiteral("shipped.mdb"));
    {
        Database db;
        db.open(shipped);
        Transaction tx(db);
        db.exec(QStringLiteral("INSERT INTO tab_answ (A1, A2, A2_1, K3, A10, A13, E3, E4, F1, xx, ecount) "
                               "SELECT 'NEW' || substr(A1, 4), A2, A2_1, K3, A10, A13, 0, 0, 0, xx, 0 FROM tab_answ "
                               "ORDER BY A1 LIMIT 1000"));
        db.exec(QStringLiteral("INSERT INTO tab_exer (A1, A15, jx) SELECT 'NEW' || substr(A1, 4), A15, jx "
                               "FROM tab_exer ORDER BY A1 LIMIT 1000"));
        db.exec(QStringLiteral("UPDATE tab_answ SET A2 = CASE A2 WHEN 'A' THEN 'B' ELSE 'A' END "
                               "WHERE A1 IN (SELECT A1 FROM tab_answ WHERE A1 NOT LIKE 'NEW%' ORDER BY A1 DESC LIMIT 1000)"));
        tx.commit();
        stampContentVersion(db, QStringLiteral("99999999"));
    }
    for (auto _ : state) {
        state.PauseTiming();
        const QString bank = folder.copy(QStringLiteral("QIMING000001.mdb"));
        Database db;
        db.open(bank);
        db.exec(QStringLiteral("UPDATE tab_answ SET E2 = A2, E3 = 1, E4 = 0 WHERE rowid % 10 = 0"));
        state.ResumeTiming();
        const ContentUpdateResult r = applyContentUpdate(db, shipped);
        if (r.added != 1000 || r.changed != 1000)
            qFatal("unexpected update: %d added, %d changed", r.added, r.changed);
        state.counters["rejudged"] = r.rejudged;
    }
}

} // namespace

BENCHMARK(BM_Backup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BackupFloorFileCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContentUpdate)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
