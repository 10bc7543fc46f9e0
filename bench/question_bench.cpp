// Question lookups and edits on the 100,000-question synthetic bank, each beside its floor:
//   practice by article (the questions linking one article) against the same rows read by one
//   indexed statement per link slot;
//   the next user-question number against the smallest read of the user keys;
//   saving an edited question with 10 linked articles, 5 of them exchanged on each save,
//   against the bare writes the save makes (row update, counters of the changed links).
// The bank is a copy (see bench_bank.h), so the build's copy stays untouched.

#include "bench_bank.h"

#include "laws/law_catalogue.h"
#include "maintenance/question_store.h"

#include "store/bank_lock.h"
#include "store/data_module.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace qiming;

namespace {

struct Fixture {
    bench::BankFolder folder;
    std::unique_ptr<TDM1> dm;
    QString article;           // the article linked by the most questions
    QString questionId;        // the question edited again and again
    QStringList articles;      // 15 articles: 5 always linked, 2 x 5 exchanged
    int save = 0;

    Fixture()
    {
        dm = bench::connect(folder);
        DM1 = dm.get();
        Database& db = dm->ADOCn1;
        article = db.scalar(QStringLiteral("select ftid from tab_rule order by q desc limit 1")).toString();
        questionId = db.scalar(QStringLiteral("select a1 from tab_answ order by a1 limit 1 offset 5000")).toString();
        for (const auto& row : db.rows(QStringLiteral("select ftid from tab_rule order by ftid limit 15")))
            articles << row.value(0).toString();
        if (article.isEmpty() || questionId.isEmpty() || articles.size() < 15)
            qFatal("the synthetic bank lacks articles or questions");
    }

    // The links of the next save: the first five always, then one of two other fives in turn.
    QStringList nextLinks()
    {
        ++save;
        return articles.mid(0, 5) + articles.mid(save % 2 == 0 ? 5 : 10, 5);
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_PracticeByArticle(benchmark::State& state)
{
    Fixture& f = fixture();
    Dataset query(f.dm->ADOCn1, QStringLiteral("bench_article"));
    for (auto _ : state) {
        query.close();
        query.setSql(rulePracticeSql(), {f.article}, QStringLiteral("tab_answ"));
        query.open();
    }
    state.counters["questions"] = query.recordCount();
}

// The same rows by the article's key in each slot, one indexed statement each.
void BM_PracticeByArticleFloor(benchmark::State& state)
{
    Fixture& f = fixture();
    Database& db = f.dm->ADOCn1;
    int rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (int k = 3; k <= 12; ++k) {
            auto st = db.prepare(QStringLiteral("select a1,a2,a2_1,k3,k4,k5,k6,k7,k8,k9,k10,k11,k12,a10,a13,a14,e1,"
                                                "e2,e2_1,e3,e4,f1,csbs from tab_answ where k%1 collate binary = ?")
                                     .arg(k));
            st->bindAll({f.article});
            while (st->step()) {
                for (int c = 0; c < st->columnCount(); ++c)
                    benchmark::DoNotOptimize(st->column(c));
                ++rows;
            }
        }
    }
    state.counters["questions"] = rows;
}

void BM_NextSequence(benchmark::State& state)
{
    Fixture& f = fixture();
    int next = 0;
    for (auto _ : state)
        next = nextSequence(f.dm->ADOCn1);
    state.counters["next"] = next;
}

// The user keys alone, read off the key's index.
void BM_NextSequenceFloor(benchmark::State& state)
{
    Fixture& f = fixture();
    qint64 keys = 0;
    for (auto _ : state)
        keys = f.dm->ADOCn1.scalar(QStringLiteral("select count(*) from tab_answ where A1 >= 'U' and A1 < 'V'"))
                   .toLongLong();
    state.counters["keys"] = double(keys);
}

void BM_SaveQuestionEdit(benchmark::State& state)
{
    Fixture& f = fixture();
    QuestionEdit e;
    e.key = f.questionId;
    e.optionCount = 4;
    e.answer = QStringLiteral("A");
    e.typeName = QStringLiteral("x");
    for (auto _ : state) {
        e.points = f.nextLinks();
        saveQuestionEdit(f.dm->ADOCn1, e);
    }
}

// One transaction: the row with its ten slots, five counters down and five up.
void BM_SaveQuestionEditFloor(benchmark::State& state)
{
    Fixture& f = fixture();
    Database& db = f.dm->ADOCn1;
    QString sets = QStringLiteral("a2_1=?,a2=?,a13=?");
    for (int k = 3; k <= 12; ++k)
        sets += QStringLiteral(",k%1=?").arg(k);
    const QString update = QStringLiteral("update tab_answ set %1,ecount=ifnull(ecount,0)+1 where a1=?").arg(sets);
    for (auto _ : state) {
        const QStringList links = f.nextLinks();
        Transaction tx(db);
        QVariantList values{4, QStringLiteral("A"), 0};
        for (const QString& l : links)
            values << l;
        values << f.questionId;
        db.exec(update, values);
        const QStringList dropped = f.articles.mid(f.save % 2 == 0 ? 10 : 5, 5);
        for (int i = 0; i < 5; ++i) {
            db.exec(QStringLiteral("update tab_rule set q=ifnull(q,0)-1 where ftid=?"), {dropped[i]});
            db.exec(QStringLiteral("update tab_rule set q=ifnull(q,0)+1 where ftid=?"), {links[5 + i]});
        }
        tx.commit();
    }
}

} // namespace

BENCHMARK(BM_PracticeByArticle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PracticeByArticleFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NextSequence)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NextSequenceFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveQuestionEdit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveQuestionEditFloor)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DM1 = nullptr;
    return 0;
}
