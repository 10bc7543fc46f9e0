// One recorded answer: the question row, today's log row, the chapter and its ancestors,
// and the three article lists. Measured through the data module inside one transaction,
// the same with every statement committing on its own, and the bare UPDATEs as a floor;
// on the bank with its write-ahead log (as the program keeps the candidate's copy) and with a
// rollback journal, side by side. QIMING_BENCH_DIR=/dev/shm leaves the disk out.

#include "bench_bank.h"

#include <benchmark/benchmark.h>

using namespace qiming;

namespace {

struct Fixture {
    bench::BankFolder folder;
    std::unique_ptr<TDM1> dm;
    QString id, chapter;
    QStringList articles, laws, groups;
    qint64 rowid = 0;

    explicit Fixture(bool writeAheadLog) : dm(bench::connect(folder, writeAheadLog))
    {
        const auto row = dm->ADOCn1.rows("select rowid, A1, A10, K3, K4, K5 from tab_answ where substr(A10,1,4)='0301' "
                                         "and K3 is not null limit 1")
                             .value(0);
        rowid = row.value(0).toLongLong();
        id = row.value(1).toString();
        chapter = row.value(2).toString();
        for (int k = 3; k <= 5; ++k) {
            const QString a = row.value(k).toString();
            if (a.isEmpty())
                break;
            articles << a;
            laws << a.left(6);
            groups << a.left(2);
        }
        dm->LogDailyProgress(true, false, true); // today's row exists, as after the first answer
        dm->Cn1Table_kmmc.open();
    }

    void recordThroughDataModule()
    {
        dm->ADOCn1.exec("update tab_answ set E1=?, E2='A', E2_1='A', E3=ifnull(E3,0)+1, E4=-3 where rowid=?",
                        {dm->todayText(), rowid});
        dm->LogDailyProgress(false, true, false);
        dm->BumpChapterCounters(chapter, false, true);
        dm->BumpRuleCounters(articles, laws, groups, false, true);
    }
};

// The write-ahead log by default; with rollback = true the classic journal.
Fixture& fixture(bool rollback = false)
{
    static Fixture wal(true);
    static Fixture journal(false);
    return rollback ? journal : wal;
}

void BM_AnswerInOneTransaction(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        Transaction tx(f.dm->ADOCn1);
        f.recordThroughDataModule();
        tx.commit();
    }
}

void BM_AnswerInOneTransactionRollbackJournal(benchmark::State& state)
{
    Fixture& f = fixture(true);
    for (auto _ : state) {
        Transaction tx(f.dm->ADOCn1);
        f.recordThroughDataModule();
        tx.commit();
    }
}

void BM_AnswerInAutocommit(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state)
        f.recordThroughDataModule();
}

void BM_AnswerInOneTransactionFloor(benchmark::State& state)
{
    Fixture& f = fixture();
    Database& db = f.dm->ADOCn1;
    QVariantList prefixes;
    for (int n = int(f.chapter.size()); n >= 1; --n)
        prefixes << f.chapter.left(n);
    auto list = [](const QStringList& ids) {
        QVariantList v;
        for (const auto& i : ids)
            v << i;
        return v;
    };
    const QVariantList a = list(f.articles), l = list(f.laws), g = list(f.groups);
    for (auto _ : state) {
        Transaction tx(db);
        db.exec("update tab_answ set E1=?, E2='A', E2_1='A', E3=ifnull(E3,0)+1, E4=-3 where rowid=?",
                {f.dm->todayText(), f.rowid});
        db.exec("update tab_rz set A2=A2+1, A3=ifnull(A3,0)+1 where A1=?", {f.dm->todayText()});
        db.exec("update tab_kmmc set D1=ifnull(D1,0)+1, D2=ifnull(D2,0)+1 where C1 in " +
                    Database::placeholders(int(prefixes.size())),
                prefixes);
        for (const char* c : {"q2", "q4"}) {
            db.exec(QString("update tab_rule set %1=ifnull(%1,0)+1 where ftid in ").arg(c) +
                        Database::placeholders(int(a.size())), a);
            db.exec(QString("update tab_fgmc set %1=ifnull(%1,0)+1 where id in ").arg(c) +
                        Database::placeholders(int(l.size())), l);
            db.exec(QString("update tab_fgmc set %1=ifnull(%1,0)+1 where id in ").arg(c) +
                        Database::placeholders(int(g.size())), g);
        }
        tx.commit();
    }
}

// What the bank's password check costs each start: the salted hash of 20,000 rounds.
void BM_BankPasswordCheck(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        if (!bankAccepts(f.dm->ADOCn1, defaultBankPassword()))
            state.SkipWithError("the password was refused");
    }
}

} // namespace

BENCHMARK(BM_BankPasswordCheck)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnswerInOneTransaction)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnswerInOneTransactionRollbackJournal)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnswerInAutocommit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnswerInOneTransactionFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
