// The candidate's bank on the 100,000-question synthetic bank:
//   a backup with SQLite's online backup, against copying the file;
//   a content update bringing 1,000 new questions and 1,000 changed keys into a bank with
//   10,000 answered questions, in one transaction;
//   an upgrade package of 10,000 questions merged (MergeUpgradeFile), against ATTACH and one
//   INSERT ... SELECT per table in one transaction.
// Every bank is a copy in a temporary folder, so the build's copy stays untouched.

#include "bench_bank.h"

#include "maintenance/content_update.h"
#include "maintenance/upgrade.h"
#include "store/schema.h"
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

// A package of 10,000 new questions with their texts and a chapter, made once from the bank's own.
QString upgradePackage()
{
    static QTemporaryDir dir{bench::benchFolderTemplate()};
    static const QString path = [] {
        const QString file = dir.path() + QStringLiteral("/package.mdb");
        Database package;
        package.open(file, Database::OpenMode::Create);
        createSchema(package);
        package.exec(QStringLiteral("ATTACH DATABASE ? AS bank"), {kSource});
        Transaction tx(package);
        package.exec(QStringLiteral("INSERT INTO tab_sj (sjbs, cpbs) SELECT 'bench-package', cpbs FROM bank.tab_sj "
                                    "WHERE cpbs IS NOT NULL LIMIT 1"));
        package.exec(QStringLiteral("INSERT INTO tab_answ SELECT 'U' || A1, A2, A2_1, K3, K4, K5, K6, K7, K8, K9, K10, "
                                    "K11, K12, '99' || substr(A10, 3), A13, A14, NULL, NULL, NULL, 0, 0, 2, csbs, xx, 0 "
                                    "FROM bank.tab_answ ORDER BY A1 LIMIT 10000"));
        package.exec(QStringLiteral("INSERT INTO tab_exer SELECT 'U' || A1, A15, jx FROM bank.tab_exer "
                                    "WHERE 'U' || A1 IN (SELECT A1 FROM main.tab_answ)"));
        package.exec(QStringLiteral("INSERT INTO tab_kmmc (C1, C2, bh) VALUES ('99', '升级章', 990)"));
        tx.commit();
        package.exec(QStringLiteral("DETACH DATABASE bank"));
        if (package.scalar(QStringLiteral("SELECT count(*) FROM tab_exer")).toInt() != 10000)
            qFatal("the package lacks texts");
        return file;
    }();
    return path;
}

void BM_UpgradeMerge(benchmark::State& state)
{
    const QString package = upgradePackage();
    for (auto _ : state) {
        state.PauseTiming();
        auto folder = std::make_unique<bench::BankFolder>();
        auto dm = bench::connect(*folder);
        state.ResumeTiming();
        const UpgradeResult r = MergeUpgradeFile(*dm, package);
        state.PauseTiming();
        if (r != UpgradeResult::Merged)
            state.SkipWithError("the package was not merged");
        dm.reset();
        folder.reset();
        state.ResumeTiming();
    }
    state.counters["questions"] = 10000;
}

void BM_UpgradeMergeFloor(benchmark::State& state)
{
    const QString package = upgradePackage();
    for (auto _ : state) {
        state.PauseTiming();
        auto folder = std::make_unique<bench::BankFolder>();
        auto dm = bench::connect(*folder);
        Database& db = dm->ADOCn1;
        state.ResumeTiming();
        db.exec(QStringLiteral("ATTACH DATABASE ? AS package"), {package});
        {
            Transaction tx(db);
            for (const char* table : {"tab_kmmc", "tab_exer", "tab_answ", "tab_rule", "tab_fgmc"})
                db.exec(QStringLiteral("INSERT INTO %1 SELECT * FROM package.%1").arg(QLatin1String(table)));
            db.exec(QStringLiteral("INSERT INTO tab_sj (sjbs, cpbs) SELECT sjbs, cpbs FROM package.tab_sj"));
            tx.commit();
        }
        db.exec(QStringLiteral("DETACH DATABASE package"));
        state.PauseTiming();
        dm.reset();
        folder.reset();
        state.ResumeTiming();
    }
    state.counters["questions"] = 10000;
}

} // namespace

BENCHMARK(BM_UpgradeMerge)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_UpgradeMergeFloor)->Unit(benchmark::kMillisecond)->Iterations(4);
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
