// Mock exams on the 100,000-question synthetic bank, each beside its bare-SQL floor:
//   a subject-1 paper (120 questions) generated as the menu does it, against creating the table,
//   drawing the same numbers of rows from one narrow scan, inserting them and reading them back;
//   one answer in the exam (savePaperAnswer), against its writes as plain statements: the paper
//   row, the day's row, the chapter and its ancestors, the linked articles, the question's bank row;
//   grading that paper and reloading it for review, against the same writes and reads in SQL.
// The bank is a copy (see bench_bank.h), so the build's copy stays untouched.

#include "bench_bank.h"

#include "answering/answer_recording.h"
#include "answering/paper_answers.h"
#include "exam/paper_generation.h"
#include "exam/scoring.h"
#include "review/review_store.h"

#include "store/schema.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

using namespace qiming;

namespace {

constexpr int kSubject = 1;

struct Fixture {
    bench::BankFolder folder;
    std::unique_ptr<TDM1> dm;

    Fixture() : dm(bench::connect(folder))
    {
        DM1 = dm.get();
        ensureReviewTables(dm->ADOCn1, dm->today()); // the floors write review states too
    }

    // What the menu's "mnks" does before the exam window shows.
    NewPaper generate()
    {
        NewPaper paper;
        if (createPaper(*dm, kSubject, clockRandomSource(), paper) != PaperError::None)
            qFatal("no paper of subject 1 could be made");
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

// The same result in SQL: the score, the paper's row in the archive, the day's study time and
// every chapter's score in one transaction, then the paper's rows read back for review.
void BM_GradePaperFloor(benchmark::State& state)
{
    Fixture& f = fixture();
    AnsweredPaper paper;
    Database& db = f.dm->ADOCn1;
    const QString t = Database::quoteIdentifier(paper.table);
    const QString sql =
        QStringLiteral("select sum(tab_tx1.B3) as ZFS from %1,tab_tx1 where %1.A13 = tab_tx1.A1 and %1.A2 = %1.E2_1")
            .arg(t);
    const QString today = f.dm->todayText();
    double score = 0;
    for (auto _ : state) {
        Transaction tx(db);
        score = db.scalar(sql).toDouble();
        db.exec(QStringLiteral("update tab_cj set A6=?, D2=? where A1=?"), {score, QStringLiteral("1:10:00"), paper.table});
        const QVariantList day = db.rows(QStringLiteral("select A2, A3, D1 from tab_rz where A1=?"), {today}).value(0);
        if (!day.isEmpty())
            db.exec(QStringLiteral("update tab_rz set A4=?, D1=? where A1=?"),
                    {scoreText(day[0].toLongLong(), day[1].toLongLong()),
                     formatLogTime(ParseTimeString(day[2].toString()) + 4200), today});
        db.exec(QStringLiteral("update tab_kmmc set C6 = case when ifnull(D1,0) <= 0 then '0' "
                               "else printf('%2.2f', (D1 - ifnull(D2,0)) * 100.0 / D1) end"));
        tx.commit();
        auto st = db.prepare(QStringLiteral("select * from %1 order by A13,A1").arg(t));
        while (st->step()) {
            for (int c = 0; c < st->columnCount(); ++c)
                benchmark::DoNotOptimize(st->column(c));
        }
    }
    state.counters["score"] = score;
}

// A paper whose first question with linked articles is answered again and again, A and C in
// turn, so every answer is a new one that counts. The answer and its floor share the paper, so
// both answer the same question, with the same chapter and articles, in every repetition.
struct PaperInProgress {
    QString table;
    int record = 0;
    QString lastAnswer;
    PaperInProgress()
    {
        Fixture& f = fixture();
        table = f.generate().table;
        Dataset& p = f.dm->Cn1Query_exam;
        for (int r = 1; r <= p.recordCount() && record == 0; ++r) {
            p.moveTo(r);
            if (!p.text(QStringLiteral("k3")).isEmpty())
                record = r;
        }
        if (record == 0)
            qFatal("no question of the paper links an article");
    }
    ~PaperInProgress() { fixture().drop(table); }
    // The paper and its candidates back in their row sets, which the other cases load anew.
    void reopen()
    {
        TDM1& dm = *fixture().dm;
        if (!openCandidates(dm, kSubject) || !loadPaper(dm, table, true))
            qFatal("the paper in progress cannot be opened again");
    }
    QString nextAnswer()
    {
        lastAnswer = lastAnswer == QLatin1String("A") ? QStringLiteral("C") : QStringLiteral("A");
        return lastAnswer;
    }
};

PaperInProgress& paperInProgress()
{
    static PaperInProgress paper;
    paper.reopen();
    return paper;
}

void BM_PaperAnswer(benchmark::State& state)
{
    Fixture& f = fixture();
    PaperInProgress& paper = paperInProgress();
    for (auto _ : state) {
        if (!savePaperAnswer(*f.dm, f.dm->Cn1Query_exam, paper.record, paper.nextAnswer()).counted)
            state.SkipWithError("the answer was not counted");
    }
}

// The same writes, one transaction: the paper row, the day's row, the chapter's codes, the
// articles with their laws and groups, the question's last answer read, its bank row moved and
// its review state read and written.
void BM_PaperAnswerFloor(benchmark::State& state)
{
    Fixture& f = fixture();
    PaperInProgress& paper = paperInProgress();
    Database& db = f.dm->ADOCn1;
    Dataset& p = f.dm->Cn1Query_exam;
    p.moveTo(paper.record);
    const QString id = p.text(QStringLiteral("A1")), key = p.text(QStringLiteral("A2"));
    const qint64 rowid = p.rowid();
    const QString chapter = p.text(QStringLiteral("A10"));
    const LinkedArticles links = linkedArticles(p);
    QVariantList chapters;
    for (int n = int(chapter.size()); n >= 1; --n)
        chapters << chapter.left(n);
    QVariantList articles, laws, groups;
    for (int i = 0; i < links.articles.size(); ++i) {
        articles << links.articles[i];
        laws << links.laws[i];
        groups << links.groups[i];
    }
    const QString paperUpdate =
        QStringLiteral("update %1 set E2_1=?, E2=?, E1=? where rowid=?").arg(Database::quoteIdentifier(paper.table));
    const QString chapterUpdate = QStringLiteral("update tab_kmmc set D1=ifnull(D1,0)+1, D2=ifnull(D2,0)+? where C1 in ") +
                                  Database::placeholders(int(chapters.size()));
    const QString n = Database::placeholders(int(articles.size()));
    const QString ruleUpdate =
        QStringLiteral("update tab_rule set q2=ifnull(q2,0)+1, q4=ifnull(q4,0)+? where ftid in ") + n;
    const QString lawUpdate = QStringLiteral("update tab_fgmc set q2=ifnull(q2,0)+1, q4=ifnull(q4,0)+? where id in ") + n;
    for (auto _ : state) {
        const QString today = f.dm->todayText(); // an answer reads the clock for its day
        const QString answer = paper.nextAnswer();
        const int wrong = answer != key ? 1 : 0;
        Transaction tx(db);
        db.exec(paperUpdate, {answer, answer, today, rowid});
        db.exec(QStringLiteral("update tab_rz set A2=ifnull(A2,0)+1, A3=ifnull(A3,0)+? where A1=?"), {wrong, today});
        db.exec(chapterUpdate, QVariantList{wrong} + chapters);
        db.exec(ruleUpdate, QVariantList{wrong} + articles);
        db.exec(lawUpdate, QVariantList{wrong} + laws);
        db.exec(lawUpdate, QVariantList{wrong} + groups);
        const QVariantList last = db.rows(QStringLiteral("select A2, E2, E4, E1 from tab_answ where A1=?"), {id}).value(0);
        db.exec(QStringLiteral("update tab_answ set E4=?, E3=ifnull(E3,0)+1, E2_1=?, E2=?, E1=? where A1=?"),
                {last.value(2).toLongLong() - wrong, answer, answer, today, id});
        bench::scheduleReviewFloor(db, id, today);
        tx.commit();
    }
    state.counters["articles"] = double(links.articles.size());
}

} // namespace

BENCHMARK(BM_GeneratePaper)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeneratePaperFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaperAnswer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaperAnswerFloor)->Unit(benchmark::kMicrosecond);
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
