// Chapter practice on the 100,000-question synthetic bank, each beside its bare-SQL floor:
//   OpenPracticeSet of chapter 0301 (2,000 questions) against the minimal SQL for its rows;
//   one recorded answer with every counter against the same updates in one transaction.
// The bank is a copy (see bench_bank.h), so the build's copy stays untouched.

#include "bench_bank.h"

#include "answering/answer_recording.h"
#include "practice/practice_sets.h"
#include "practice/practice_window.h"
#include "review/review_store.h"

#include "store/bank_lock.h"
#include "store/data_module.h"
#include "store/process_values.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace qiming;

namespace {

const QString kChapter = QStringLiteral("0301");

struct Fixture {
    bench::BankFolder folder;
    std::unique_ptr<TDM1> dm;
    std::unique_ptr<TFrmLxxt> window;
    QString questionId; // the question answered again and again
    QString lastAnswer;

    Fixture()
    {
        QDir(folder.path()).mkpath(QStringLiteral("pic"));
        for (const char* name : {"qmkbup", "qmkbdw", "qmkbyes", "qmkbno", "qmkbdw_r", "qmkbdw_w", "qmkbtxup",
                                 "qmkbtxdw"}) {
            QImage image(29, 30, QImage::Format_RGB32);
            image.fill(Qt::white);
            image.save(folder.path() + QStringLiteral("/pic/") + QString::fromLatin1(name) + QStringLiteral(".bmp"));
        }
        dm = bench::connect(folder);
        DM1 = dm.get();
        ensureReviewTables(dm->ADOCn1, dm->today()); // the floors write review states too
        processValues().AppPath = dm->AppPath;
        window = std::make_unique<TFrmLxxt>();
        // A question of the chapter with three linked articles.
        questionId = dm->ADOCn1
                         .scalar(QStringLiteral("select a1 from tab_answ where substr(A10,1,4)=? and k3<>'' and "
                                                "k4<>'' and k5<>'' order by a1 limit 1"),
                                 {kChapter})
                         .toString();
    }

    // What the previous practice window leaves behind: twenty answers of this window.
    void leaveWindowAnswers()
    {
        dm->ADOCn1.exec(QStringLiteral("update tab_answ set E2_1='A' where rowid in "
                                       "(select rowid from tab_answ where substr(A10,1,4)='0302' limit 20)"));
    }

    QString nextAnswer()
    {
        lastAnswer = lastAnswer == QLatin1String("A") ? QStringLiteral("C") : QStringLiteral("A");
        return lastAnswer;
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_OpenPracticeSet(benchmark::State& state)
{
    Fixture& f = fixture();
    int questions = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.leaveWindowAnswers();
        state.ResumeTiming();
        f.window->OpenPracticeSet(practiceSetSql(PracticeSet::New, kChapter));
        questions = f.dm->Cn1Query_tm.recordCount();
    }
    f.dm->Cn1Query_tm.clearFilter();
    state.counters["questions"] = f.dm->Cn1Query_tm.recordCount();
    benchmark::DoNotOptimize(questions);
}

// The minimal SQL for the same rows, stepped through without the dataset, the window or its
// type buttons: the reset of the answered rows alone and the chapter as an indexed range.
void BM_OpenPracticeSetFloor(benchmark::State& state)
{
    Fixture& f = fixture();
    Database& db = f.dm->ADOCn1;
    const QString sql = QStringLiteral(
        "select a1,a2,a2_1,k3,k4,k5,k6,k7,k8,k9,k10,k11,k12,a10,a13,a14,e1,e2,e2_1,e3,e4,f1,xx,csbs,ecount "
        "from tab_answ where A10 >= '0301' and A10 < '0302' and (E2 = '' or E2 is null) and f1<>1 "
        "order by a13,a10,xx,a1");
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.leaveWindowAnswers();
        state.ResumeTiming();
        db.exec(QStringLiteral("Update tab_answ set E2_1= '' where E2_1 <> ''"));
        rows = 0;
        auto st = db.prepare(sql);
        while (st->step()) {
            for (int c = 0; c < st->columnCount(); ++c)
                benchmark::DoNotOptimize(st->column(c));
            ++rows;
        }
        auto types = db.prepare(QStringLiteral("select * from tab_tx1 order by A1"));
        while (types->step())
            benchmark::DoNotOptimize(types->column(0));
    }
    state.counters["questions"] = rows;
}

void BM_RecordAnswer(benchmark::State& state)
{
    Fixture& f = fixture();
    Dataset& q = f.dm->Cn1Query_tm;
    loadPracticeSet(f.dm->ADOCn1, q, QStringLiteral("select * from tab_answ where A1=") + sqlQuote(f.questionId));
    for (auto _ : state) {
        const RecordResult r = recordAnswer(*f.dm, q, 1, f.nextAnswer());
        if (!r.counted)
            state.SkipWithError("the answer was not counted");
    }
}

// The same writes as plain statements in one transaction: the day's row, the chapter and its
// ancestors, the three article lists with each counter, the question row and its review state.
void BM_RecordAnswerFloor(benchmark::State& state)
{
    Fixture& f = fixture();
    Database& db = f.dm->ADOCn1;
    const auto question = db.rows(QStringLiteral("select a10,k3,k4,k5 from tab_answ where a1=?"), {f.questionId});
    const QString chapter = question[0][0].toString();
    QVariantList chapters;
    for (int n = int(chapter.size()); n >= 1; --n)
        chapters << chapter.left(n);
    QVariantList articles, laws, groups;
    for (int k = 1; k <= 3; ++k) {
        const QString id = question[0][k].toString();
        articles << id;
        laws << id.left(6);
        groups << id.left(2);
    }
    const QString in3 = Database::placeholders(3);
    for (auto _ : state) {
        const QString today = f.dm->todayText(); // an answer reads the clock for its day
        Transaction tx(db);
        db.exec(QStringLiteral("update tab_rz set A2=ifnull(A2,0)+1, A3=ifnull(A3,0)+1 where A1=?"), {today});
        db.exec(QStringLiteral("update tab_kmmc set D1=ifnull(D1,0)+1, D2=ifnull(D2,0)+1 where C1 in ") +
                    Database::placeholders(int(chapters.size())),
                chapters);
        for (const char* column : {"q2", "q4"}) {
            const QString c = QString::fromLatin1(column);
            db.exec(QStringLiteral("update tab_rule set %1=ifnull(%1,0)+1 where ftid in ").arg(c) + in3, articles);
            db.exec(QStringLiteral("update tab_fgmc set %1=ifnull(%1,0)+1 where id in ").arg(c) + in3, laws);
            db.exec(QStringLiteral("update tab_fgmc set %1=ifnull(%1,0)+1 where id in ").arg(c) + in3, groups);
        }
        db.exec(QStringLiteral("update tab_answ set E1=?, E2=?, E2_1=?, E3=ifnull(E3,0)+1, E4=ifnull(E4,0)-1 "
                               "where A1=?"),
                {today, f.nextAnswer(), f.lastAnswer, f.questionId});
        bench::scheduleReviewFloor(db, f.questionId, today);
        tx.commit();
    }
}

} // namespace

BENCHMARK(BM_OpenPracticeSet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenPracticeSetFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordAnswer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecordAnswerFloor)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fixture().window.reset();
    DM1 = nullptr;
    return 0;
}
