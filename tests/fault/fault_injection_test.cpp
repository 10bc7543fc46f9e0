// Faults injected at every write, sync and lock of an operation until it runs through: after
// each, the bank is sound, nothing of a failed operation is left, the failure was reported,
// and the same operation then works.

#include "bank_checks.h"
#include "fault_vfs.h"
#include "test_bank.h"
#include "tests/exam/exam_fixture.h"

#include "answering/answer_recording.h"
#include "answering/paper_answers.h"
#include "exam/archive.h"
#include "exam/paper_generation.h"
#include "exam/scoring.h"
#include "maintenance/question_store.h"
#include "maintenance/upgrade.h"
#include "practice/practice_sets.h"
#include "store/schema.h"
#include "store/user_bank.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <memory>

using namespace qiming;
using namespace qiming::testing;

namespace {

struct Fault {
    FaultVfs::Op op;
    int error;
    bool persistent;
    const char* name;
};

// Transient faults pass after one failure; persistent ones last, as a full disk does.
const Fault kFaults[] = {
    {FaultVfs::Write, SQLITE_IOERR, false, "write IOERR"},
    {FaultVfs::Write, SQLITE_FULL, true, "write FULL (lasting)"},
    {FaultVfs::Sync, SQLITE_IOERR, false, "sync IOERR"},
    {FaultVfs::Sync, SQLITE_IOERR, true, "sync IOERR (lasting)"},
    {FaultVfs::Lock, SQLITE_BUSY, true, "lock BUSY (lasting)"},
    {FaultVfs::Lock, SQLITE_IOERR, false, "lock IOERR"},
};

// The figures of one loop, for the log of the test run.
void add(const FaultFigures& f)
{
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::printf("%s: %d runs, %d faults injected, %d failures reported\n", test ? test->name() : "", f.runs,
                f.faults, f.reported);
}

// A bank on the fault VFS with a short busy wait, so a lasting lock fault fails at once. With
// QIMING_FAULT_JOURNAL=wal (a test of its own in CTest) it keeps a write-ahead log, as the
// candidate's copy does.
std::unique_ptr<TestBank> faultBank(const QString& sql)
{
    auto bank = std::make_unique<TestBank>(sql);
    sqlite3_busy_timeout(bank->db().handle(), 5);
    if (qEnvironmentVariable("QIMING_FAULT_JOURNAL") == QLatin1String("wal")) {
        EXPECT_TRUE(useWriteAheadLog(bank->db()));
        EXPECT_EQ(bank->db().scalar("pragma journal_mode").toString(), "wal");
    }
    return bank;
}

void expectSound(Database& db, const Fault& fault, int nth)
{
    SCOPED_TRACE(std::string(fault.name) + " at " + std::to_string(nth));
    EXPECT_EQ(integrityProblems(db), QStringList());
    EXPECT_EQ(paperProblems(db), QStringList());
    EXPECT_EQ(counterProblems(db), QStringList());
}

} // namespace

TEST(FaultInjection, GeneratingAPaper)
{
    FaultVfs vfs;
    for (const Fault& fault : kFaults) {
        auto bank = faultBank(examBankSql(6, 3));
        TDM1& dm = bank->dm();
        dm.Cn1Table_cj.open(); // the archive's cached rows must follow the bank
        NewPaper paper;
        auto make = [&] {
            SequenceRandom random{{2, 1, 3, 5, 4}};
            return createPaper(dm, 1, std::function<int(int)>(random), paper);
        };
        const FaultFigures f = forEachFault(
            vfs, fault.op, fault.error, fault.persistent, [&] { EXPECT_EQ(make(), PaperError::None); },
            [&](const FaultRun& run) {
                expectSound(bank->db(), fault, run.nth);
                const qint64 papers = bank->db().scalar("select count(*) from tab_cj").toLongLong();
                EXPECT_EQ(papers, run.threw ? 0 : 1) << fault.name << " at " << run.nth;
                if (!run.threw) {
                    EXPECT_EQ(bank->db().scalar("select count(*) from tab_exam1").toInt(), 9);
                }
                EXPECT_EQ(dm.Cn1Table_cj.isOpen() ? dm.Cn1Table_cj.recordCount() : papers, papers);
                if (run.threw) {
                    // The same operation works once the fault is gone; then the bank is set back.
                    ASSERT_EQ(make(), PaperError::None) << fault.name << " at " << run.nth;
                    EXPECT_EQ(paperProblems(bank->db()), QStringList());
                    deleteArchivedPaper(dm, paper.table);
                    reloadArchive(dm);
                }
            });
        EXPECT_GT(f.faults, 0) << fault.name;
        EXPECT_GT(f.runs, 1) << fault.name;
        if (fault.op == FaultVfs::Write) {
            EXPECT_GT(f.reported, 0) << fault.name;
        }
        add(f);
    }
}

TEST(FaultInjection, GradingAPaper)
{
    FaultVfs vfs;
    for (const Fault& fault : kFaults) {
        auto bank = faultBank(examBankSql(4, 0) +
                              "INSERT INTO tab_rz (A1, A2, A3, B1, B2, D1) VALUES ('2026-03-07', 0, 0, 0, 0, '00:05:00');");
        TDM1& dm = bank->dm();
        NewPaper paper;
        ASSERT_EQ(createPaper(dm, 1, clockRandomSource(), paper), PaperError::None);
        bank->db().exec("update tab_exam1 set E2_1 = A2 where A1 in (select A1 from tab_exam1 order by A1 limit 3)");
        dm.Cn1Table_rz.open(); // a cached log row must not outlive a rollback
        auto state = [&] {
            return bank->db()
                .scalar("select ifnull((select A6 || '/' || D2 from tab_cj), '-') || ' ' || (select D1 from tab_rz)")
                .toString()
                .toStdString();
        };
        const std::string ungraded = "- 00:05:00", graded = "3.0/0:10:00 00:15:00";
        const FaultFigures f = forEachFault(
            vfs, fault.op, fault.error, fault.persistent,
            [&] { EXPECT_EQ(gradePaper(dm, 1, paper.table, "0:10:00").score, 3.0); },
            [&](const FaultRun& run) {
                expectSound(bank->db(), fault, run.nth);
                EXPECT_EQ(state(), run.threw ? ungraded : graded) << fault.name << " at " << run.nth;
                if (run.threw) {
                    ASSERT_NO_THROW(gradePaper(dm, 1, paper.table, "0:10:00"));
                    EXPECT_EQ(state(), graded) << fault.name << " at " << run.nth; // counted once
                    bank->db().exec("update tab_cj set A6=NULL, D2=NULL");
                    bank->db().exec("update tab_rz set D1='00:05:00'");
                    dm.Cn1Table_rz.requery();
                }
            });
        EXPECT_GT(f.faults, 0) << fault.name;
        if (fault.op == FaultVfs::Write) {
            EXPECT_GT(f.reported, 0) << fault.name;
        }
        add(f);
    }
}

TEST(FaultInjection, SavingAnEditedQuestion)
{
    FaultVfs vfs;
    for (const Fault& fault : kFaults) {
        auto bank = faultBank(TestBank::sampleSql());
        QuestionEdit edit;
        edit.key = "030101000001";
        edit.optionCount = 4;
        edit.answer = "C";
        edit.typeName = "单选题";
        edit.stem = QVariant(QByteArray("{\\rtf1 新题干}"));
        edit.points = {"010001000001", "010002000001"};
        auto row = [&] {
            return bank->db()
                .rows("select a.A2 || '/' || a.ecount || '/' || e.A15 from tab_answ a, tab_exer e "
                      "where a.A1=e.A1 and a.A1='030101000001'")
                .value(0)
                .value(0)
                .toString();
        };
        const QString before = row();
        const FaultFigures f = forEachFault(
            vfs, fault.op, fault.error, fault.persistent, [&] { saveQuestionEdit(bank->db(), edit); },
            [&](const FaultRun& run) {
                expectSound(bank->db(), fault, run.nth);
                EXPECT_EQ(row(), run.threw ? before : QString("C/1/{\\rtf1 新题干}")) << fault.name << " at " << run.nth;
                if (run.threw) {
                    ASSERT_NO_THROW(saveQuestionEdit(bank->db(), edit));
                    EXPECT_EQ(row(), "C/1/{\\rtf1 新题干}");
                    bank->db().exec("update tab_answ set A2='B', ecount=0 where A1='030101000001'");
                    bank->db().exec("update tab_exer set A15='题干一' where A1='030101000001'");
                }
            });
        EXPECT_GT(f.faults, 0) << fault.name;
        if (fault.op == FaultVfs::Write) {
            EXPECT_GT(f.reported, 0) << fault.name;
        }
        add(f);
    }
}

TEST(FaultInjection, MergingAnUpgrade)
{
    FaultVfs vfs;
    for (const Fault& fault : kFaults) {
        auto bank = faultBank(TestBank::sampleSql());
        const QString path = bank->folder() + "/up.mdb";
        {
            Database package;
            package.open(path, Database::OpenMode::Create);
            createSchema(package);
            package.execScript(R"SQL(
INSERT INTO tab_sj (sjbs, cpbs) VALUES ('PKG-1', 'QIMING000001');
INSERT INTO tab_kmmc (C1, C2, C3, bh) VALUES ('030103', '第三节 新增', 1, 6);
INSERT INTO tab_answ (A1, A2, A2_1, A10, A13, F1, E3) VALUES ('030103000001', 'C', 4, '030103', 11, 0, 0);
INSERT INTO tab_exer (A1, A15) VALUES ('030103000001', '新题');
INSERT INTO tab_fgmc (id, n, bh, q) VALUES ('010003', '合同编', 4, 0);
)SQL");
        }
        auto merged = [&] {
            return bank->db()
                .scalar("select (select count(*) from tab_answ) || ' ' || (select count(*) from tab_kmmc) || ' ' || "
                        "(select count(*) from tab_exer) || ' ' || (select count(*) from tab_fgmc) || ' ' || "
                        "(select count(*) from tab_sj where sjbs='PKG-1')")
                .toString()
                .toStdString();
        };
        const std::string before = merged(), after = "4 7 4 4 1";
        UpgradeResult result = UpgradeResult::Merged;
        const FaultFigures f = forEachFault(
            vfs, fault.op, fault.error, fault.persistent,
            [&] {
                result = MergeUpgradeFile(bank->dm(), path);
                if (result != UpgradeResult::Merged)
                    throw DbError("merge reported a failure", SQLITE_IOERR);
            },
            [&](const FaultRun& run) {
                expectSound(bank->db(), fault, run.nth);
                if (run.threw) {
                    EXPECT_TRUE(result == UpgradeResult::Failed || result == UpgradeResult::CannotOpen)
                        << int(result);
                }
                EXPECT_EQ(merged(), run.threw ? before : after) << fault.name << " at " << run.nth;
                if (run.threw) {
                    ASSERT_EQ(MergeUpgradeFile(bank->dm(), path), UpgradeResult::Merged);
                    EXPECT_EQ(merged(), after);
                    bank->db().execScript("delete from tab_sj where sjbs='PKG-1'; delete from tab_kmmc where C1='030103';"
                                          "delete from tab_answ where A1='030103000001';"
                                          "delete from tab_exer where A1='030103000001';"
                                          "delete from tab_fgmc where id='010003';");
                }
            });
        EXPECT_GT(f.faults, 0) << fault.name;
        if (fault.op == FaultVfs::Write) {
            EXPECT_GT(f.reported, 0) << fault.name;
        }
        add(f);
    }
}


// One answer after another on the same question, a fault at every step: the answer and all its
// counters stand or fall together, the row in memory matches the bank, no question moves, and
// the same answer goes through once the fault is gone — in practice and in a paper.
TEST(FaultInjection, RecordingAnAnswer)
{
    const QStringList letters{"A", "B", "C", "D"};
    FaultVfs vfs;
    for (const Fault& fault : kFaults) {
        for (const bool inPaper : {false, true}) {
            SCOPED_TRACE(inPaper ? "paper" : "practice");
            auto bank = faultBank(examBankSql(4, 2));
            TDM1& dm = bank->dm();
            Dataset* rows = &dm.Cn1Query_tm;
            QString table = QStringLiteral("tab_answ");
            if (inPaper) {
                NewPaper paper;
                ASSERT_EQ(createPaper(dm, 1, clockRandomSource(), paper), PaperError::None);
                ASSERT_TRUE(openCandidates(dm, 1));
                ASSERT_TRUE(loadPaper(dm, paper.table, true));
                rows = &dm.Cn1Query_exam;
                table = paper.table;
            } else {
                // New questions: a reload would drop answered ones and shift the rest.
                loadPracticeSet(bank->db(), *rows, "select * from tab_answ where ifnull(e2,'')='' order by a1");
            }
            Dataset& q = *rows;
            const int count = q.recordCount();
            ASSERT_GE(count, 2);
            q.moveTo(2);
            const QString id = q.text("A1");
            int next = 0;
            auto answer = [&] {
                const QString a = letters[next % 4];
                if (inPaper)
                    savePaperAnswer(dm, q, 2, a);
                else
                    recordAnswer(dm, q, 2, a);
            };
            const FaultFigures f = forEachFault(vfs, fault.op, fault.error, fault.persistent, answer,
                [&](const FaultRun& run) {
                    SCOPED_TRACE(std::string(fault.name) + " at " + std::to_string(run.nth));
                    EXPECT_EQ(integrityProblems(bank->db()), QStringList());
                    EXPECT_EQ(counterProblems(bank->db()), QStringList());
                    EXPECT_EQ(q.recordCount(), count);
                    EXPECT_EQ(q.recNo(), 2);
                    EXPECT_EQ(q.text("A1"), id);
                    const QVariantList stored =
                        bank->db().rows(QStringLiteral("select ifnull(E2_1,''), ifnull(E2,'') from %1 where A1=?")
                                            .arg(Database::quoteIdentifier(table)), {id}).value(0);
                    EXPECT_EQ(q.text("E2_1"), stored.value(0).toString());
                    EXPECT_EQ(q.text("E2"), stored.value(1).toString());
                    // The review schedule stands or falls with the answer: one step per answer.
                    const qint64 reps = bank->db().hasTable("tab_fx")
                                            ? bank->db().scalar("select ifnull(max(reps),0) from tab_fx where A1=?", {id}).toLongLong()
                                            : 0;
                    EXPECT_EQ(reps, bank->db().scalar("select ifnull(E3,0) from tab_answ where A1=?", {id}).toLongLong());
                    if (run.threw) {
                        ASSERT_NO_THROW(answer());
                        EXPECT_EQ(q.text("E2_1"), letters[next % 4]);
                        EXPECT_EQ(counterProblems(bank->db()), QStringList());
                    }
                    ++next; // the next run gives another answer, so it counts again
                });
            EXPECT_GT(f.faults, 0) << fault.name;
            add(f);
        }
    }
}
