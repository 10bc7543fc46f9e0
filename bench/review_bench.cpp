// Review scheduling on the 100,000-question synthetic bank:
//   the first start after the update, every question answered before: the review table made
//   and every state derived from the history, in one transaction;
//   then, with those 100,000 states in the table, one recorded answer with scheduling against
//   the same answer without: each iteration records one of each, in turn, on the same question,
//   and times each; the counters give both means and their ratio (goal: at most 1.2).
// The bank is copied to a program folder of its own first (bench_bank.h), so the build's copy
// stays untouched.

#include "bench_bank.h"

#include "answering/answer_recording.h"
#include "practice/practice_sets.h"
#include "review/review_store.h"

#include "store/bank_lock.h"
#include "store/data_module.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>

using namespace qiming;

namespace {

struct Fixture {
    bench::BankFolder folder;
    std::unique_ptr<TDM1> dm;
    QString questionId;
    QString lastAnswer;

    Fixture()
    {
        dm = bench::connect(folder);
        DM1 = dm.get();
        // The review table is made (and filled from the history) once, as the program does.
        ensureReviewTables(dm->ADOCn1, dm->today());
        // A question with three linked articles, as in the practice benchmark.
        questionId = dm->ADOCn1
                         .scalar(QStringLiteral("select a1 from tab_answ where substr(A10,1,4)='0301' and k3<>'' and "
                                                "k4<>'' and k5<>'' order by a1 limit 1"))
                         .toString();
        loadPracticeSet(dm->ADOCn1, dm->Cn1Query_tm,
                        QStringLiteral("select * from tab_answ where A1=") + sqlQuote(questionId));
    }

    QString nextAnswer()
    {
        lastAnswer = lastAnswer == QLatin1String("A") ? QStringLiteral("C") : QStringLiteral("A");
        return lastAnswer;
    }

    // Seconds one counted answer takes, on the wall clock and in the process's CPU.
    struct Took {
        double wall = 0, cpu = 0;
    };
    static double cpuSeconds()
    {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    }
    Took timeAnswer(bool schedule)
    {
        ScheduleOptions options;
        options.schedule = schedule;
        const double cpu = cpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        const RecordResult r = recordAnswer(*dm, dm->Cn1Query_tm, 1, nextAnswer(), options);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (!r.counted)
            qFatal("the answer was not counted");
        return {took.count(), cpuSeconds() - cpu};
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_RecordAnswerScheduledVsNot(benchmark::State& state)
{
    Fixture& f = fixture();
    Fixture::Took scheduled, unscheduled;
    auto add = [](Fixture::Took& sum, const Fixture::Took& one) {
        sum.wall += one.wall;
        sum.cpu += one.cpu;
    };
    qint64 pairs = 0;
    for (auto _ : state) {
        // Alternate which goes first, so neither always follows the other's commit.
        if (pairs % 2 == 0) {
            add(scheduled, f.timeAnswer(true));
            add(unscheduled, f.timeAnswer(false));
        } else {
            add(unscheduled, f.timeAnswer(false));
            add(scheduled, f.timeAnswer(true));
        }
        ++pairs;
    }
    state.counters["scheduled_us"] = scheduled.wall / double(pairs) * 1e6;
    state.counters["unscheduled_us"] = unscheduled.wall / double(pairs) * 1e6;
    state.counters["ratio"] = unscheduled.wall > 0 ? scheduled.wall / unscheduled.wall : 0;
    // The disk's sync dominates the wall clock; the CPU ratio shows the work itself.
    state.counters["cpu_ratio"] = unscheduled.cpu > 0 ? scheduled.cpu / unscheduled.cpu : 0;
}

// The first start after the update: every question of the bank answered before, its state
// derived from its history in one transaction.
void BM_DeriveStatesFromHistory(benchmark::State& state)
{
    Fixture& f = fixture();
    Database& db = f.dm->ADOCn1;
    db.exec(QStringLiteral("update tab_answ set E1='2026-03-01', E2=case when rowid % 4 = 0 then 'Z' else A2 end, "
                           "E3=1 + rowid % 5, E4=case when rowid % 4 = 0 then -3 else 0 end"));
    const int answered = db.scalar(QStringLiteral("select count(*) from tab_answ where E2 <> ''")).toInt();
    for (auto _ : state) {
        state.PauseTiming();
        db.execScript(QStringLiteral("DROP TABLE tab_fx;"));
        state.ResumeTiming();
        ensureReviewTables(db, f.dm->today());
    }
    state.counters["questions"] = answered;
}

} // namespace

BENCHMARK(BM_DeriveStatesFromHistory)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RecordAnswerScheduledVsNot)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fixture().dm.reset();
    DM1 = nullptr;
    return 0;
}
