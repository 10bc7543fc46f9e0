// Computers that have seen the same journals hold the same progress, whatever order the journals
// arrived in, and their counters agree with the answers they hold.

#include "sync_device.h"

#include "sync/fold.h"
#include "sync/journal.h"
#include "sync/review_fold.h"
#include "review/review_store.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <cstdio>
#include <random>

namespace qiming::testing {
namespace {

const QString Q1 = QStringLiteral("030101000001"); // key B, chapter 030101, articles 010001000001 and 010002000001
const QString Q2 = QStringLiteral("030101000002"); // key ACD
const QString Q3 = QStringLiteral("030102000001"); // key A

QString integrity(Database& db)
{
    return db.scalar(QStringLiteral("pragma integrity_check")).toString();
}

qint64 count(Database& db, const char* sql)
{
    return db.scalar(QString::fromUtf8(sql)).toLongLong();
}

// The counters follow from the answers the bank holds: every answer counted once, on its day.
void expectCountersMatchHistory(Database& db, const QString& who)
{
    SCOPED_TRACE(who.toStdString());
    const qint64 answers = count(db, "select count(*) from sync_event where kind='answer'");
    const qint64 wrong = count(db, "select count(*) from sync_event where kind='answer' and counted & 2");
    EXPECT_EQ(count(db, "select ifnull(sum(A2),0) from tab_rz"), answers);
    EXPECT_EQ(count(db, "select ifnull(sum(A3),0) from tab_rz"), wrong);
    EXPECT_EQ(count(db, "select D1 from tab_kmmc where C1='0'"), answers);
    EXPECT_EQ(count(db, "select D2 from tab_kmmc where C1='0'"), wrong);
    // Questions answered at least once: one first answer per question (none when it was
    // discarded before it was ever answered, as a discarded question is no longer new).
    EXPECT_EQ(count(db, "select count(*) from (select qid from sync_event where kind='answer' and counted & 8 "
                        "group by qid having count(*) > 1)"),
              0);
    EXPECT_EQ(count(db, "select C4 from tab_kmmc where C1='030101'"),
              count(db, "select count(*) from sync_event where kind='answer' and counted & 8 and qid like '030101%'"));
    EXPECT_EQ(count(db, "select C4 from tab_kmmc where C1='0'"),
              count(db, "select count(*) from sync_event where kind='answer' and counted & 8"));
    EXPECT_EQ(count(db, "select count(*) from sync_event where kind='answer' and counted & 8"),
              count(db, "select count(*) from (select qid, min(ord) as o from sync_event where kind='answer' "
                        "group by qid) f where not exists (select 1 from sync_event d where d.kind='discard' "
                        "and json_extract(d.body, '$.on') and d.qid=f.qid and d.ord < f.o)"));
    // Per day: the distinct questions answered that day.
    for (const auto& day : db.rows(QStringLiteral("select A1, ifnull(B1,0), ifnull(A2,0) from tab_rz"))) {
        EXPECT_EQ(day[1].toLongLong(),
                  db.scalar(QStringLiteral("select count(distinct qid) from sync_event where kind='answer' and day=?"),
                            {day[0]})
                      .toLongLong())
            << day[0].toString().toStdString();
        EXPECT_EQ(day[2].toLongLong(),
                  db.scalar(QStringLiteral("select count(*) from sync_event where kind='answer' and day=?"), {day[0]})
                      .toLongLong());
    }
    // Q1 and Q2 rest on article 010001000001.
    EXPECT_EQ(count(db, "select q2 from tab_rule where ftid='010001000001'"),
              count(db, "select count(*) from sync_event where kind='answer' and qid in "
                        "('030101000001','030101000002')"));
    // Each question's count of answers is its number of answer events.
    for (const auto& q : db.rows(QStringLiteral("select A1, ifnull(E3,0) from tab_answ")))
        EXPECT_EQ(q[1].toLongLong(),
                  db.scalar(QStringLiteral("select count(*) from sync_event where kind='answer' and qid=?"), {q[0]})
                      .toLongLong())
            << q[0].toString().toStdString();
    EXPECT_EQ(integrity(db), QStringLiteral("ok"));
}

// Three computers study on two days; their clocks differ (C runs 40 s behind, B's is turned back
// ten minutes on the second day). Between the days one journal travels; at the end all of them.
// `order` is the order in which the journals reach each computer.
std::array<QString, 3> runScenario(const std::array<int, 3>& order, std::array<QString, 3>* firstDay = nullptr)
{
    SyncDevice a(QStringLiteral("a0000000000000000000000000000000"));
    SyncDevice b(QStringLiteral("b0000000000000000000000000000000"));
    SyncDevice c(QStringLiteral("c0000000000000000000000000000000"));
    std::array<SyncDevice*, 3> all{&a, &b, &c};
    a.clock = 1'000'000;
    b.clock = 1'000'000;
    c.clock = 1'000'000 - 40'000;

    // Day one, interleaved: the first answers to Q1 on A (wrong) and B (right), the same note
    // edited on A and B without either seeing the other.
    a.answer(Q1, "A", 1000);
    b.answer(Q1, "B", 1500);
    c.answer(Q2, "ACD", 1800);
    a.answer(Q3, "A", 1000);
    c.answer(Q1, "C", 100);
    b.answer(Q2, "AB", 600);
    a.note(Q1, QStringLiteral("A 的笔记"));
    b.note(Q1, QStringLiteral("B 的笔记"));
    a.plan(80, QStringLiteral("2026-10-01"));
    a.study(QStringLiteral("0:10:00"));
    b.study(QStringLiteral("0:05:00"));
    c.study(QStringLiteral("0:01:00"));
    for (SyncDevice* d : all)
        d->writeJournal();

    // Between the days only the first journal of the order travels.
    SyncDevice* first = all[size_t(order[0])];
    for (SyncDevice* d : all)
        if (d != first)
            d->receive(*first);
    if (firstDay)
        for (size_t i = 0; i < 3; ++i)
            (*firstDay)[i] = all[i]->snapshot();

    // Day two.
    for (SyncDevice* d : all) {
        d->bank.setToday(QDate(2026, 3, 8));
        d->openWindow();
        d->clock += 86'400'000;
    }
    b.answer(Q1, "C", 1000);
    b.clock -= 600'000; // B's clock is turned back behind its last answer
    a.answer(Q1, "B", 1200);
    c.discard(Q3, true);
    c.answer(Q1, "B", 1500);
    a.answer(Q2, "ACD", 100);
    b.plan(90, QStringLiteral("2026-10-08"), 200);
    b.answer(Q3, "B", 300);
    c.discard(Q3, false, 400);
    a.answer(Q1, "A", 500);
    b.note(Q2, QStringLiteral("只在 B 上写的笔记"));
    for (SyncDevice* d : all)
        d->study(QStringLiteral("0:02:30"));
    EXPECT_TRUE(b.recorder->clockWentBack());
    for (SyncDevice* d : all)
        d->writeJournal();

    for (int from : order)
        for (SyncDevice* d : all)
            if (d != all[size_t(from)])
                d->receive(*all[size_t(from)]);
    // Everything again: nothing new must change anything.
    std::array<QString, 3> result;
    for (size_t i = 0; i < 3; ++i) {
        result[i] = all[i]->snapshot();
        for (int from : order) {
            if (size_t(from) != i) {
                EXPECT_EQ(all[i]->receive(*all[size_t(from)]).applied, 0);
            }
        }
        EXPECT_EQ(all[i]->snapshot(), result[i]);
        expectCountersMatchHistory(all[i]->db(), all[i]->device);
    }
    return result;
}

TEST(SyncConvergence, EveryOrderOfJournalsEndsInTheSameProgress)
{
    std::array<int, 3> order{0, 1, 2};
    QString reference;
    int orders = 0;
    do {
        SCOPED_TRACE(QStringLiteral("order %1%2%3").arg(order[0]).arg(order[1]).arg(order[2]).toStdString());
        const std::array<QString, 3> banks = runScenario(order);
        if (reference.isEmpty())
            reference = banks[0];
        for (const QString& bank : banks)
            EXPECT_EQ(bank.toStdString(), reference.toStdString());
        ++orders;
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(orders, 6);

    // What the fold made of it, by the rules of a single computer: Q1's answers in time order are
    // C "C" (its clock is behind), A "A", B "B" on day one, then C "B", B "C", A "B", A "A" on
    // day two: balance -3, -4, -3, -2, -3, -2, -3 after seven answers. Q3, discarded and taken
    // back on C before B answered it, ends with B's answer.
    EXPECT_TRUE(reference.contains(QStringLiteral("030101000001|2026-03-08|A|7|-3|0|")))
        << reference.toStdString();
    EXPECT_TRUE(reference.contains(QStringLiteral("030102000001|2026-03-08|B|2|-1|0|"))) << reference.toStdString();
    // Both notes written without seeing each other are kept, the later one first.
    EXPECT_TRUE(reference.contains(QStringLiteral("B 的笔记\n\n〔较早的笔记 2026-03-07〕\nA 的笔记")));
    // The later plan wins.
    EXPECT_TRUE(reference.contains(QStringLiteral("plan\n0|90|60|2026-10-08\n")));
    // Three days' study of 10, 5 and 1 minutes and three of 2:30 on the second day.
    EXPECT_TRUE(reference.contains(QStringLiteral("|00:16:00\n")));
    EXPECT_TRUE(reference.contains(QStringLiteral("|00:07:30\n")));
}

TEST(SyncConvergence, RandomSessionsWithPartialExchangesConverge)
{
    // Three computers over five days: random answers, discards and notes, clocks that drift and
    // jump back, journals carried between random pairs after each day, everything at the end in
    // a random order.
    const QStringList questions{Q1, Q2, Q3};
    const QStringList answers{"A", "B", "C", "D", "ACD", "AB"};
    int events = 0;
    for (quint32 seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        QRandomGenerator random(seed);
        SyncDevice a(QStringLiteral("a0000000000000000000000000000000"));
        SyncDevice b(QStringLiteral("b0000000000000000000000000000000"));
        SyncDevice c(QStringLiteral("c0000000000000000000000000000000"));
        std::array<SyncDevice*, 3> all{&a, &b, &c};
        for (SyncDevice* d : all)
            d->clock = 1'000'000 + random.bounded(100'000);
        for (int day = 0; day < 5; ++day) {
            for (SyncDevice* d : all) {
                d->bank.setToday(QDate(2026, 3, 7).addDays(day));
                d->openWindow();
                d->clock += 86'400'000 - (random.bounded(10) == 0 ? 3'600'000 : 0);
                for (int i = random.bounded(3, 10); i > 0; --i) {
                    const QString q = questions[int(random.bounded(3))];
                    const qint64 step = random.bounded(1, 5000);
                    switch (random.bounded(8)) {
                    case 0:
                        d->discard(q, random.bounded(2) == 0, step);
                        break;
                    case 1:
                        d->note(q, QStringLiteral("%1 的笔记 %2").arg(d->device.left(1)).arg(i), step);
                        break;
                    default:
                        d->answer(q, answers[int(random.bounded(answers.size()))], step);
                    }
                }
                d->study(QStringLiteral("0:0%1:00").arg(random.bounded(1, 9)));
                d->writeJournal();
            }
            for (int n = random.bounded(4); n > 0; --n) {
                SyncDevice* from = all[random.bounded(3)];
                SyncDevice* to = all[random.bounded(3)];
                if (from != to)
                    to->receive(*from);
            }
        }
        std::array<int, 3> order{0, 1, 2};
        std::shuffle(order.begin(), order.end(), std::mt19937(seed));
        for (int from : order)
            for (SyncDevice* d : all)
                if (d != all[size_t(from)])
                    d->receive(*all[size_t(from)]);
        const QString reference = a.snapshot();
        for (SyncDevice* d : all) {
            EXPECT_EQ(d->snapshot().toStdString(), reference.toStdString()) << d->device.toStdString();
            expectCountersMatchHistory(d->db(), d->device);
        }
        events += int(a.db().scalar(QStringLiteral("select count(*) from sync_event")).toLongLong());
    }
    std::printf("random sessions: 8 seeds, %d events in all\n", events);
}

TEST(SyncConvergence, LocalProgressMatchesTheFoldAfterEveryAnswer)
{
    // What a computer shows right after an answer is what the fold of its events gives.
    SyncDevice a(QStringLiteral("a0000000000000000000000000000000"));
    a.answer(Q1, "A");
    a.answer(Q1, "B");
    a.discard(Q1, true);
    a.openWindow();
    a.answer(Q1, "B");
    const QString live = a.snapshot();
    a.db().exec(QStringLiteral("update tab_answ set E3=99, E4=5 where A1=?"), {Q1});
    sync::refoldQuestion(a.dm(), Q1);
    EXPECT_EQ(a.snapshot(), live);
    EXPECT_TRUE(live.contains(QStringLiteral("030101000001|2026-03-07|B|3|-1|1|"))) << live.toStdString();
}

TEST(SyncConvergence, ReviewScheduleStepsInFoldOrderWhateverTheArrival)
{
    // Two computers answer one question in turn; whichever journal arrives first, both end with
    // the schedule of the four answers replayed in time order: Again, Good, Good, Again.
    const sync::ReviewSchedule schedule = sync::memorySchedule(QDate(2026, 1, 1));
    QVector<ReviewState> results;
    for (bool aFirst : {true, false}) {
        SyncDevice a(QStringLiteral("a0000000000000000000000000000000"));
        SyncDevice b(QStringLiteral("b0000000000000000000000000000000"));
        for (SyncDevice* d : {&a, &b}) {
            ensureReviewTables(d->db(), d->dm().today());
            d->recorder->review = &schedule;
        }
        a.clock = 1000;
        b.clock = 1500;
        a.answer(Q1, "A");  // 2000: Again
        b.answer(Q1, "B");  // 2500: Good
        a.answer(Q1, "B");  // 3000: Good
        b.answer(Q1, "C");  // 3500: Again
        a.writeJournal();
        b.writeJournal();
        if (aFirst) {
            b.receive(a);
            a.receive(b);
        } else {
            a.receive(b);
            b.receive(a);
        }
        for (SyncDevice* d : {&a, &b})
            results << loadReviewState(d->db(), Q1);
    }
    const QDate day = results.front().lastReview;
    ASSERT_TRUE(day.isValid());
    ReviewState expected;
    for (fsrs::Rating r : {fsrs::Rating::Again, fsrs::Rating::Good, fsrs::Rating::Good, fsrs::Rating::Again})
        expected = stateAfterAnswer(expected, r, day);
    EXPECT_EQ(expected.reps, 4);
    for (const ReviewState& r : results)
        EXPECT_TRUE(r == expected) << r.reps << " " << r.stability << " " << r.due.toString().toStdString();
}

} // namespace
} // namespace qiming::testing
