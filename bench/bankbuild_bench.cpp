// The builder's likeness check, which runs at every build: every pair of questions more alike
// than the limit, found by prefix filtering, against comparing every pair. The texts are
// made up like questions (60 to 200 characters from a vocabulary of 600), with one in fifty a
// near-copy of another.

#include "likeness.h"
#include "validate.h"

#include <QRandomGenerator>

#include <benchmark/benchmark.h>

using namespace qiming::bankbuild;

namespace
{

QStringList questionTexts(int count)
{
    QRandomGenerator random(29);
    QStringList texts;
    for (int i = 0; i < count; ++i) {
        if (i % 50 == 49) {
            texts << QString(texts[random.bounded(i)]).replace(5, 2, QStringLiteral("变更"));
            continue;
        }
        QString t;
        const int length = 60 + int(random.bounded(140));
        for (int c = 0; c < length; ++c)
            t += QChar(0x4E00 + int(random.bounded(600)));
        texts << t;
    }
    return texts;
}

void BM_AlikePairs(benchmark::State& state)
{
    const QStringList texts = questionTexts(int(state.range(0)));
    const QVector<int> groups(texts.size(), -1);
    for (auto _ : state)
        benchmark::DoNotOptimize(alikePairs(texts, groups, kMostAlike));
}

void BM_AlikePairsFloorEveryPair(benchmark::State& state)
{
    const QStringList texts = questionTexts(int(state.range(0)));
    for (auto _ : state) {
        int found = 0;
        for (int a = 0; a < texts.size(); ++a)
            for (int b = a + 1; b < texts.size(); ++b)
                found += likeness(texts[a], texts[b]) > kMostAlike ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
}

} // namespace

BENCHMARK(BM_AlikePairs)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AlikePairsFloorEveryPair)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
