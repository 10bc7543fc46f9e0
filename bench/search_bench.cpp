// Search on the 100,000-question synthetic bank:
//   building the full-text index (RTF stems and explanations to plain text, FTS5 trigram);
//   a search of three or more characters for its first 50 questions, ids only and with the
//   details the window shows (median per search in the counter median_ms);
//   a fragment only one question holds, through the index and through LIKE (a full scan);
//   the LIKE fallback of one- and two-character fragments, and the same three-character
//   fragments through LIKE instead of the index, for comparison.
// The counter "found" is the mean number of questions a search returned.
// The bank is copied to a temporary folder first, so the build's copy stays untouched.

#include "search/search_index.h"
#include "search/search_query.h"
#include "store/database.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

using namespace qiming;

namespace {

struct Fixture {
    QTemporaryDir folder;
    Database db;
    QStringList fragments3, fragments2;
    QStringList rare; // fragments of one question only ("题 5001：")

    Fixture()
    {
        const QString source = QStringLiteral(QIMING_SYNTHETIC_PROGRAM_DIR "/data/QIMING000001.mdb");
        const QString copy = folder.path() + QStringLiteral("/bank.mdb");
        if (!QFile::copy(source, copy))
            qFatal("cannot copy the synthetic bank %s", qPrintable(source));
        db.open(copy);
    }

    void ensureIndex()
    {
        if (!hasSearchIndex(db))
            buildSearchIndex(db);
        if (!fragments3.isEmpty())
            return;
        // Fragments a candidate would remember: pieces of stems spread over the bank, fixed seed.
        QRandomGenerator random(16);
        const int total = db.scalar(QStringLiteral("select max(rowid) from search_text")).toInt();
        while (fragments3.size() < 200) {
            const QString stem =
                db.scalar(QStringLiteral("select stem from search_text where rowid = ?"), {1 + int(random.bounded(total))})
                    .toString()
                    .simplified();
            if (stem.size() < 12)
                continue;
            const int at = int(random.bounded(stem.size() - 6));
            const int length = 3 + int(random.bounded(3)); // 3 to 5 characters
            const QString piece = stem.mid(at, length);
            if (piece.trimmed().size() < 3)
                continue;
            fragments3 << piece;
            fragments2 << piece.left(2);
            const QRegularExpressionMatch number = QRegularExpression(QStringLiteral("题 \\d+：")).match(stem);
            if (number.hasMatch())
                rare << number.captured(0);
        }
        if (rare.isEmpty())
            qFatal("no numbered stems to search for");
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Runs one search per iteration, fragments in turn; `run` returns the number of questions found.
template <class Run>
void timeEach(benchmark::State& state, const QStringList& fragments, Run run)
{
    std::vector<double> ms;
    int i = 0;
    qint64 found = 0;
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        found += run(fragments.at(i++ % fragments.size()));
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    state.counters["median_ms"] = median(ms);
    state.counters["found"] = double(found) / double(std::max<size_t>(1, ms.size()));
}

qint64 likeSearch(Database& db, const QString& s)
{
    return db.rows(QStringLiteral("select k.a1 from search_text t join search_key k on k.id = t.rowid "
                                  "where t.stem like ?1 or t.expl like ?1 limit 51"),
                   {QLatin1Char('%') + s + QLatin1Char('%')})
        .size();
}

void BM_BuildSearchIndex(benchmark::State& state)
{
    Fixture& f = fixture();
    const int questions = f.db.scalar(QStringLiteral("select count(*) from tab_answ")).toInt();
    auto bytes = [&f] {
        return f.db.scalar(QStringLiteral("select page_count * page_size from pragma_page_count(), pragma_page_size()"))
            .toDouble();
    };
    const double before = bytes();
    for (auto _ : state)
        buildSearchIndex(f.db);
    state.counters["questions"] = questions;
    state.counters["index_mb"] = (bytes() - before) / 1e6; // what the index adds to the bank file
}

void BM_SearchFirst50(benchmark::State& state)
{
    Fixture& f = fixture();
    f.ensureIndex();
    timeEach(state, f.fragments3, [&](const QString& s) { return searchIds(f.db, s, {}, 50).size(); });
}

void BM_SearchRareFragment(benchmark::State& state)
{
    Fixture& f = fixture();
    f.ensureIndex();
    timeEach(state, f.rare, [&](const QString& s) { return searchIds(f.db, s, {}, 50).size(); });
}

void BM_SearchRareFragmentThroughLike(benchmark::State& state)
{
    Fixture& f = fixture();
    f.ensureIndex();
    timeEach(state, f.rare, [&](const QString& s) { return likeSearch(f.db, s); });
}

void BM_SearchFirst50WithDetails(benchmark::State& state)
{
    Fixture& f = fixture();
    f.ensureIndex();
    timeEach(state, f.fragments3,
             [&](const QString& s) { return searchQuestions(f.db, s, {}, 50).hits.size(); });
}

void BM_SearchShortFragmentLike(benchmark::State& state)
{
    Fixture& f = fixture();
    f.ensureIndex();
    timeEach(state, f.fragments2, [&](const QString& s) { return searchIds(f.db, s, {}, 50).size(); });
}

void BM_SearchSameFragmentsThroughLike(benchmark::State& state)
{
    Fixture& f = fixture();
    f.ensureIndex();
    timeEach(state, f.fragments3, [&](const QString& s) { return likeSearch(f.db, s); });
}

} // namespace

BENCHMARK(BM_BuildSearchIndex)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SearchFirst50)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_SearchRareFragment)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_SearchRareFragmentThroughLike)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_SearchFirst50WithDetails)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_SearchShortFragmentLike)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_SearchSameFragmentsThroughLike)->Unit(benchmark::kMillisecond)->Iterations(100);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
