#include "test_bank.h"

#include "store/bank_lock.h"
#include "store/schema.h"

#include <QDir>

namespace qiming::testing {

TestBank::TestBank(const QString& fillSql) : today_(2026, 3, 7)
{
    QDir(dir_.path()).mkpath(QStringLiteral("data"));
    {
        Database db;
        db.open(bankPath(), Database::OpenMode::Create);
        createSchema(db);
        lockBank(db, defaultBankPassword());
        if (!fillSql.isEmpty())
            db.execScript(fillSql); // a fixture may bring its own BEGIN/COMMIT
    }
    dm_ = std::make_unique<TDM1>(dir_.path(), defaultBankPassword());
    dm_->today = [this] { return today_; };
    dm_->DataModuleCreate();
    DM1 = dm_.get();
}

TestBank::~TestBank()
{
    if (DM1 == dm_.get())
        DM1 = nullptr;
}

void TestBank::setToday(const QDate& day)
{
    today_ = day;
}

QString TestBank::sampleSql()
{
    return QStringLiteral(R"SQL(
INSERT INTO tab_kmmc (C1, C1_1, C2, C3, C4, D1, D2, C6, C7, bh) VALUES
 ('0', '科目甲', '科目甲', 4, 0, 0, 0, '0', '', 1),
 ('03', '第一编', '第一编 总论', 4, 0, 0, 0, '0', '0', 2),
 ('0301', '第一章', '第一章 基本原则', 3, 0, 0, 0, '0', '0', 3),
 ('030101', '第一节', '第一节 平等原则', 2, 0, 0, 0, '0', '', 4),
 ('030102', '第二节', '第二节 诚信原则', 1, 0, 0, 0, '0', '', 5),
 ('xx', '隐藏', '隐藏', 0, 0, 0, 0, '0', '', 99);
INSERT INTO tab_tx1 (A1, B1, B2, B3, time) VALUES (11, '单选题', 80, 1, 1.5), (14, '多选题', 40, 2, 0.1);
INSERT INTO tab_fgmc (id, n, bh, q, q1, q2, q4) VALUES
 ('01', '民法典', 1, 3, 0, 0, 0), ('010001', '总则编', 2, 3, 0, 0, 0), ('010002', '物权编', 3, 1, 0, 0, 0);
INSERT INTO tab_rule (ftid, id, sn, n, q, q1, q2, q4) VALUES
 ('010001000001', '010001', '第一条  ', '为了保护民事主体的合法权益……', 2, 0, 0, 0),
 ('010001000002', '010001', '第二条', '民法调整平等主体……', 1, 0, 0, 0),
 ('010002000001', '010002', '第二百零五条', '本编调整因物的归属和利用产生的民事关系。', 1, 0, 0, 0);
INSERT INTO tab_answ (A1, A2, A2_1, K3, K4, A10, A13, E3, E4, F1, xx, ecount) VALUES
 ('030101000001', 'B', 4, '010001000001', '010002000001', '030101', 11, 0, 0, 0, 1, 0),
 ('030101000002', 'ACD', 5, '010001000001', NULL, '030101', 14, 0, 0, 0, 2, 0),
 ('030102000001', 'A', 4, '010001000002', NULL, '030102', 11, 0, 0, 0, 1, 0);
INSERT INTO tab_exer (A1, A15, jx) VALUES
 ('030101000001', '题干一', '解析一'), ('030101000002', '题干二', NULL), ('030102000001', '题干三', '解析三');
INSERT INTO tab_plan (PlanMark, PlanAmount, PlanTime, ExamDate, ExamTime, LeastMark) VALUES (0, 50, 60, '2026-09-19', 7200, 96);
INSERT INTO tab_sj (sjbs, cpbs) VALUES (NULL, 'QIMING000001');
)SQL");
}

} // namespace qiming::testing
