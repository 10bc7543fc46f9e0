// The core in a child process (crash_child), killed with SIGKILL at a random moment while it
// answers, generates papers or merges upgrades. After each kill the bank must be sound: it
// passes integrity_check, every counter agrees with the answers, no paper is half made and no
// package half merged. The child keeps the bank's journal as a write-ahead log, as the program does.
//
// QIMING_CRASH_RUNS sets the runs per mode (default 12); tests/fault/crash_runs.sh runs
// thousands.

#include "bank_checks.h"
#include "test_bank.h"
#include "tests/exam/exam_fixture.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

using namespace qiming;
using namespace qiming::testing;

namespace {

int runsPerMode()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("QIMING_CRASH_RUNS", &ok);
    return ok && n > 0 ? n : 12;
}

QStringList mergeProblems(Database& db)
{
    QStringList problems;
    const qint64 packages = db.scalar("select count(*) from tab_sj where sjbs is not null").toLongLong();
    const qint64 questions = db.scalar("select count(*) from tab_answ where A1 like 'U%'").toLongLong();
    const qint64 texts = db.scalar("select count(*) from tab_exer where A1 like 'U%'").toLongLong();
    const qint64 chapters = db.scalar("select count(*) from tab_kmmc where C1 like 'U%'").toLongLong();
    if (questions != 2 * packages || texts != 2 * packages || chapters != packages)
        problems << QStringLiteral("%1 packages recorded, %2 questions, %3 texts, %4 chapters merged")
                        .arg(packages)
                        .arg(questions)
                        .arg(texts)
                        .arg(chapters);
    return problems;
}

// Every graded paper's minute reached the log, and no paper was graded in part.
QStringList gradingProblems(Database& db)
{
    QStringList problems;
    const qint64 half = db.scalar("select count(*) from tab_cj where (A6 is null) <> (D2 is null)").toLongLong();
    if (half > 0)
        problems << QStringLiteral("%1 papers with a score but no time or the reverse").arg(half);
    const qint64 graded = db.scalar("select count(*) from tab_cj where A6 is not null").toLongLong();
    const QString logged = db.scalar("select D1 from tab_rz").toString();
    if (logged != formatLogTime(graded * 60))
        problems << QStringLiteral("%1 papers graded, %2 in the log").arg(graded).arg(logged);
    return problems;
}

struct CrashFigures {
    int runs = 0;
    int killed = 0; // killed before it finished on its own
};

// `work` counts what the children got done, so a run that did nothing cannot pass unnoticed.
CrashFigures crashRuns(const QString& mode, const QString& sql, const std::function<QStringList(Database&)>& extra,
                       const char* work)
{
    CrashFigures figures;
    TestBank bank(sql);
    QRandomGenerator random(quint32(qHash(mode)) ^ quint32(runsPerMode()));
    const int runs = runsPerMode();
    for (int run = 0; run < runs; ++run) {
        QProcess child;
        child.setProgram(QStringLiteral(QIMING_CRASH_CHILD));
        child.setArguments({mode, bank.folder(), QString::number(random.generate())});
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start();
        if (!child.waitForStarted(10000)) {
            ADD_FAILURE() << "crash_child did not start";
            break;
        }
        bool ready = false;
        while (!ready && child.waitForReadyRead(20000))
            ready = child.readAll().contains("ready");
        EXPECT_TRUE(ready) << mode.toStdString() << " run " << run << ": the child did no work";
        QThread::msleep(random.bounded(300u));
        if (child.state() == QProcess::Running) {
            ::kill(pid_t(child.processId()), SIGKILL);
            ++figures.killed;
        }
        child.waitForFinished(10000);
        ++figures.runs;
        // A fresh look at the bank, as the next start of the program would have: what the
        // killed child committed to its write-ahead log is read from there.
        Database db;
        db.open(bank.bankPath());
        EXPECT_EQ(db.scalar("pragma journal_mode").toString(), "wal") << mode.toStdString() << " run " << run;
        const QStringList problems = integrityProblems(db) + paperProblems(db) + counterProblems(db) + extra(db);
        EXPECT_EQ(problems, QStringList()) << mode.toStdString() << " run " << run;
        if (!problems.isEmpty())
            break;
    }
    const qint64 done = bank.db().scalar(QString::fromLatin1(work)).toLongLong();
    EXPECT_GT(done, 0) << mode.toStdString() << ": " << work;
    std::printf("crash %s: %d runs, %d killed while working, %lld done (%s)\n", qPrintable(mode), figures.runs,
                figures.killed, done, work);
    return figures;
}

} // namespace

TEST(Crash, KilledWhileAnswering)
{
    const CrashFigures f = crashRuns("answer", examBankSql(30, 15), [](Database&) { return QStringList(); },
                                     "select sum(E3) from tab_answ");
    EXPECT_GT(f.killed, 0);
}

TEST(Crash, KilledWhileMakingAndGradingPapers)
{
    const CrashFigures f =
        crashRuns("paper",
                  examBankSql(30, 15) +
                      "INSERT INTO tab_rz (A1, A2, A3, B1, B2, D1) VALUES ('2026-03-07', 0, 0, 0, 0, '00:00:00');",
                  gradingProblems, "select count(*) from tab_cj where A6 is not null");
    EXPECT_GT(f.killed, 0);
}

TEST(Crash, KilledWhileMerging)
{
    const CrashFigures f = crashRuns("merge", TestBank::sampleSql(), mergeProblems,
                                     "select count(*) from tab_sj where sjbs is not null");
    EXPECT_GT(f.killed, 0);
}
