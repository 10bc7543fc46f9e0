#pragma once
// A bank with questions for subject 1's paper: `singles` single-choice and `multiples`
// multiple-choice questions under chapter 030101.

#include "test_bank.h"

#include "exam/paper_generation.h"

namespace qiming::testing {

inline QString examBankSql(int singles, int multiples)
{
    QString sql = QStringLiteral(
        "INSERT INTO tab_tx1 (A1, B1, B2, B3, time) VALUES (11, '单选题', 80, 1, 1), (14, '多选题', 40, 2, 2),"
        " (31, '判断题', 0, 1, 1), (22, '名词解释', 5, 2, 1);"
        "INSERT INTO tab_plan (PlanMark, PlanAmount, PlanTime, ExamTime, LeastMark) VALUES (0, 50, 60, 7200, 3);"
        "INSERT INTO tab_kmmc (C1, C2, bh) VALUES ('0', '甲', 1), ('03', '编', 2), ('0301', '章', 3), ('030101', '节', 4);");
    auto add = [&](const QString& id, const char* answer, int type, int f1, const char* chapter = "030101") {
        sql += QStringLiteral("INSERT INTO tab_answ (A1, A2, A2_1, A10, A13, E3, E4, F1, K3) VALUES "
                              "('%1', '%2', 4, '%3', %4, 0, 0, %5, '010001000001');"
                              "INSERT INTO tab_exer (A1, A15, jx) VALUES ('%1', '题干', '解析');")
                   .arg(id, QString::fromLatin1(answer), QString::fromLatin1(chapter))
                   .arg(type)
                   .arg(f1);
    };
    for (int i = 1; i <= singles; ++i)
        add(QStringLiteral("0301010%1").arg(i, 5, 10, QLatin1Char('0')), "B", 11, 0);
    for (int i = 1; i <= multiples; ++i)
        add(QStringLiteral("0301011%1").arg(i, 5, 10, QLatin1Char('0')), "AC", 14, 0);
    add(QStringLiteral("030101900001"), "A", 11, 1);          // discarded by the user
    add(QStringLiteral("020101000001"), "A", 11, 0, "020101"); // another subject's chapter
    add(QStringLiteral("030101800001"), "A", 31, 0);          // a type the paper does not draw
    return sql;
}

// A new paper of the subject as the menu makes one: numbered, registered, drawn from the
// candidates and opened in the exam query. False when any step fails.
inline bool openNewPaper(TDM1& dm, int subject)
{
    NewPaper paper;
    return createPaper(dm, subject, clockRandomSource(), paper) == PaperError::None &&
           loadPaper(dm, paper.table, true);
}

// Answers 1..n in order; a value drawn twice is drawn again by the caller.
struct SequenceRandom {
    QVector<int> values;
    int next = 0;
    int operator()(int n)
    {
        const int v = values.isEmpty() ? 1 : values[next++ % values.size()];
        return std::min(v, n);
    }
};

} // namespace qiming::testing
