// Mock exams on the 100,000-question synthetic bank, each beside its bare-SQL floor:
//   a subject-1 paper (120 questions) generated as the menu does it, against creating the table,
//   drawing the same numbers of rows from one narrow scan, inserting them and reading them back;
//   grading that paper and reloading it for review, against the scoring query alone.
// The bank is copied to a temporary program folder first, so the build's copy stays untouched.

#include "exam/paper_generation.h"
#include "exam/scoring.h"

#include "store/bank_lock.h"
#include "store/data_module.h"
#include "store/schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

using namespace qiming;

namespace {

constexpr int kSubject = 1;

struct Fixture {
    QTemporaryDir folder;
    std::unique_ptr<TDM1> dm;

    Fixture()
    {
        QDir(folder.path()).mkpath(QStringLiteral("data"));
        const QString source = QStringLiteral(QIMING_SYNTHETIC_PROGRAM_DIR "/data/QIMING000001.mdb");
        if (!QFile::copy(source, folder.path() + QStringLiteral("/data/QIMING000001.mdb")))
            qFatal("cannot copy the synthetic bank %s", qPrintable(source));
        dm = std::make_unique<TDM1>(folder.path(), defaultBankPassword());
        dm->DataModuleCreate();
        if (!dm->connected)
            qFatal("cannot open the synthetic bank: %s", qPrintable(dm->connectError));
        DM1 = dm.get();
    }

    // What the menu's "mnks" does before the exam window shows.
    NewPaper generate()
    {
        const NewPaper paper = nextPaper(*dm, kSubject);
        registerPaper(*dm, paper);
        if (!openCandidates(*dm, kSubject))
            qFatal("no candidates for subject 1");
        drawPaper(*dm, kSubject, paper.table, clockRandomSource());
        if (!loadPaper(*dm, paper.table, true))
            qFatal("the paper cannot be opened");
        return paper;
    }

    void drop(const QString& table) { dm->DeletePaperTable(table); }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_GeneratePaper(benchmark::State& state)
{
    Fixture& f = fixture();
    int questions = 0;
    for (auto _ : state) {
        const NewPaper paper = f.generate();
        questions = f.dm->Cn1Query_exam.recordCount();
        state.PauseTiming();
        f.dm->Cn1Query_exam.close();
        f.drop(paper.table);
        state.ResumeTiming();
    }
    state.counters["questions"] = questions;
}

// The minimal work for the same paper: the archive row and the table, one narrow indexed scan
// of the subject's candidates, 80 + 40 of them drawn in memory and inserted with their
// explanations, every answer cleared and the rows read back in question order.
void BM_GeneratePaperFloor(benchmark::State& state)
{
    Fixture& f = fixture();
    Database& db = f.dm->ADOCn1;
    const QString table = QStringLiteral("tab_exam_floor");
    QRandomGenerator random(7);
    int rows = 0;
    for (auto _ : state) {
        Transaction tx(db); // one transaction, as the paper is made
        db.exec(QStringLiteral("insert into tab_cj (A1, A3, A3_1, D1) values (?, 'floor', 0, '2026-03-07')"),
                {table});
        db.exec(paperTableDdl(table));
        std::map<int, std::vector<QString>> byType;
        auto candidates = db.prepare(
            QStringLiteral("select A1, A13 from tab_answ where A10 >= '03' and A10 < '04' and f1 <> 1"));
        while (candidates->step())
            byType[candidates->column(1).toInt()].push_back(candidates->column(0).toString());
        QVariantList drawn;
        for (const auto& [type, count] : {std::pair{11, 80}, std::pair{14, 40}}) {
            std::vector<QString>& ids = byType[type];
            for (int i = 0; i < count && i < int(ids.size()); ++i) {
                std::swap(ids[i], ids[i + random.bounded(int(ids.size()) - i)]);
                drawn << ids[i];
            }
        }
        db.exec(QStringLiteral(
                    "insert into tab_exam_floor (a1,a2,a2_1,k3,k4,k5,k6,k7,k8,k9,k10,k11,k12,a10,a13,a14,e1,e2,e2_1,"
                    "E3,E4,JX,CSBS,F1) select a.a1,a2,a2_1,k3,k4,k5,k6,k7,k8,k9,k10,k11,k12,a10,a13,a14,e1,e2,e2_1,"
                    "e3,e4,b.jx,a.csbs,a.f1 from tab_answ a, tab_exer b where a.a1=b.a1 and a.a1 in ") +
                    Database::placeholders(int(drawn.size())),
                drawn);
        db.exec(QStringLiteral("update tab_exam_floor set E2_1=''"));
        tx.commit();
        rows = 0;
        auto st = db.prepare(QStringLiteral("select * from tab_exam_floor order by A13,A1"));
        while (st->step()) {
            for (int c = 0; c < st->columnCount(); ++c)
                benchmark::DoNotOptimize(st->column(c));
            ++rows;
        }
        state.PauseTiming();
        db.exec(QStringLiteral("drop table tab_exam_floor"));
        db.exec(QStringLiteral("delete from tab_cj where A1=?"), {table});
        state.ResumeTiming();
    }
    state.counters["questions"] = rows;
}

// A paper with every other question answered right, the rest wrong or empty.
struct AnsweredPaper {
    QString table;
    AnsweredPaper()
    {
        Fixture& f = fixture();
        table = f.generate().table;
        Database& db = f.dm->ADOCn1;
        const QString t = Database::quoteIdentifier(table);
        db.exec(QStringLiteral("update %1 set E2_1 = A2 where rowid % 2 = 0").arg(t));
        db.exec(QStringLiteral("update %1 set E2_1 = 'F' where rowid % 4 = 1").arg(t));
    }
    ~AnsweredPaper() { fixture().drop(table); }
};

void BM_GradePaper(benchmark::State& state)
{
    Fixture& f = fixture();
    AnsweredPaper paper;
    double score = 0;
    for (auto _ : state) {
        score = gradePaper(*f.dm, kSubject, paper.table, QStringLiteral("1:10:00")).score;
        if (!loadPaper(*f.dm, paper.table, false))
            state.SkipWithError("the graded paper cannot be opened");
    }
    state.counters["score"] = score;
}

void BM_GradePaperFloor(benchmark::State& state)
{
    Fixture& f = fixture();
    AnsweredPaper paper;
    Database& db = f.dm->ADOCn1;
    const QString t = Database::quoteIdentifier(paper.table);
    const QString sql =
        QStringLiteral("select sum(tab_tx1.B3) as ZFS from %1,tab_tx1 where %1.A13 = tab_tx1.A1 and %1.A2 = %1.E2_1")
            .arg(t);
    double score = 0;
    for (auto _ : state)
        score = db.scalar(sql).toDouble();
    state.counters["score"] = score;
}

} // namespace

BENCHMARK(BM_GeneratePaper)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeneratePaperFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GradePaper)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GradePaperFloor)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DM1 = nullptr;
    return 0;
}
