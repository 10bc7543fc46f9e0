// The program's core without windows, working on a bank until it is killed: the crash test
// starts it, kills it at a random moment and checks the bank it leaves.
//
// usage: crash_child MODE PROGRAM_FOLDER SEED [OPERATIONS]
//   MODE answer: practice answers (recordAnswer) and exam answers (savePaperAnswer)
//   MODE paper:  papers generated, graded and deleted
//   MODE merge:  upgrade packages merged
// Prints "ready" once the first operation is done; with OPERATIONS it stops after that many.
// The bank keeps a write-ahead log, as the program keeps the candidate's copy.

#include "exam/archive.h"
#include "answering/paper_answers.h"
#include "exam/paper_generation.h"
#include "exam/scoring.h"
#include "maintenance/upgrade.h"
#include "answering/answer_recording.h"
#include "practice/practice_sets.h"
#include "store/bank_lock.h"
#include "store/data_module.h"
#include "store/schema.h"
#include "store/user_bank.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>

#include <cstdio>

using namespace qiming;

namespace {

const char* const kLetters[] = {"A", "B", "C", "D", "AC", "B", ""};

void answerSome(TDM1& dm, QRandomGenerator& random)
{
    if (random.bounded(2) == 0) {
        Dataset& q = dm.Cn1Query_tm;
        loadPracticeSet(dm.ADOCn1, q, QStringLiteral("select * from tab_answ where F1 <> 1 order by a1"));
        for (int i = 0; i < 5 && q.recordCount() > 0; ++i)
            recordAnswer(dm, q, int(random.bounded(q.recordCount())) + 1,
                         QString::fromLatin1(kLetters[random.bounded(7)]));
        return;
    }
    NewPaper paper;
    if (createPaper(dm, 1, [&random](int n) { return int(random.bounded(n)) + 1; }, paper) != PaperError::None)
        return;
    if (!loadPaper(dm, paper.table, true))
        return;
    Dataset& p = dm.Cn1Query_exam;
    for (int i = 0; i < 8 && p.recordCount() > 0; ++i)
        savePaperAnswer(dm, p, int(random.bounded(p.recordCount())) + 1, QString::fromLatin1(kLetters[random.bounded(7)]));
    if (random.bounded(2) == 0)
        deleteArchivedPaper(dm, paper.table);
}

void paperCycle(TDM1& dm, QRandomGenerator& random)
{
    NewPaper paper;
    if (createPaper(dm, 1, [&random](int n) { return int(random.bounded(n)) + 1; }, paper) != PaperError::None)
        return;
    // Graded papers are kept: the test counts a minute in the log for each.
    if (random.bounded(3) == 0) {
        deleteArchivedPaper(dm, paper.table);
        return;
    }
    dm.ADOCn1.exec(QStringLiteral("update ") + Database::quoteIdentifier(paper.table) + QStringLiteral(" set E2_1=A2"));
    gradePaper(dm, 1, paper.table, QStringLiteral("0:01:00"));
}

// A package of its own id with two questions and a chapter, written beside the bank.
void mergeOne(TDM1& dm, QRandomGenerator& random, const QString& folder)
{
    const QString id = QString::number(random.generate64(), 16);
    const QString path = folder + QStringLiteral("/package.mdb");
    QFile::remove(path);
    {
        Database package;
        package.open(path, Database::OpenMode::Create);
        createSchema(package);
        package.exec(QStringLiteral("insert into tab_sj (sjbs, cpbs) values (?, 'QIMING000001')"), {id});
        for (int i = 1; i <= 2; ++i) {
            const QString key = QStringLiteral("U%1-%2").arg(id).arg(i);
            package.exec(QStringLiteral("insert into tab_answ (A1, A2, A2_1, A10, A13, F1, E3) values (?, 'A', 4, '030101', 11, 0, 0)"),
                         {key});
            package.exec(QStringLiteral("insert into tab_exer (A1, A15) values (?, '升级题')"), {key});
        }
        package.exec(QStringLiteral("insert into tab_kmmc (C1, C2, bh) values (?, '升级章', 90)"), {QStringLiteral("U") + id});
    }
    MergeUpgradeFile(dm, path);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: crash_child answer|paper|merge PROGRAM_FOLDER SEED [OPERATIONS]\n");
        return 2;
    }
    const QString mode = args[1], folder = args[2];
    QRandomGenerator random(quint32(args[3].toUInt()));
    const int operations = args.size() > 4 ? args[4].toInt() : -1;

    TDM1 dm(folder, defaultBankPassword());
    dm.today = [] { return QDate(2026, 3, 7); };
    dm.DataModuleCreate();
    if (!dm.connected) {
        std::fprintf(stderr, "cannot open the bank: %s\n", qPrintable(dm.connectError));
        return 1;
    }
    // The bank as the program keeps the candidate's copy: with a write-ahead log.
    if (!useWriteAheadLog(dm.ADOCn1)) {
        std::fprintf(stderr, "the bank keeps no write-ahead log\n");
        return 1;
    }
    DM1 = &dm;
    for (int done = 0; operations < 0 || done < operations; ++done) {
        try {
            if (mode == QLatin1String("answer"))
                answerSome(dm, random);
            else if (mode == QLatin1String("paper"))
                paperCycle(dm, random);
            else
                mergeOne(dm, random, folder);
        } catch (const DbError& e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.message()));
            return 1;
        }
        if (done == 0) {
            std::printf("ready\n");
            std::fflush(stdout);
        }
    }
    return 0;
}
