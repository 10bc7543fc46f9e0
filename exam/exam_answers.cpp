#include "exam_answers.h"

#include "practice/answer_model.h"
#include "store/data_module.h"

namespace qiming {

namespace {

constexpr int kYes = 2, kNo = 1;

QString field(const char* name)
{
    return QString::fromLatin1(name);
}

// After a rollback the row sets hold values the database no longer has.
void reloadAfterFailure(TDM1& dm, Dataset& paper, int record)
{
    paper.cancel();
    dm.Cn1Query_tm.cancel();
    for (Dataset* set : {&paper, &dm.Cn1Query_tm, &dm.Cn1Table_kmmc, &dm.Cn1Table_rz}) {
        try {
            if (set->isOpen())
                set->requery();
        } catch (const DbError&) {
            set->close();
        }
    }
    paper.moveTo(record);
}

} // namespace

PaperAnswerResult savePaperAnswer(TDM1& dm, Dataset& paper, int record, const QString& answer)
{
    PaperAnswerResult result;
    if (record <= 0 || !paper.moveTo(record))
        return result;
    try {
        Transaction tx(dm.ADOCn1);
        paper.edit();
        if (answer.isEmpty()) {
            result.emptyAnswer = true;
            paper.setValue(field("E2_1"), QString());
        } else {
            const QString today = dm.todayText();
            if (answer != paper.text(field("E2_1"))) {
                const QString correct = paper.text(field("A2"));
                const QString before = paper.text(field("E2"));
                const int firstToday = paper.text(field("E1")).left(10) == today ? kNo : kYes;
                const int wrong = answer == correct ? kNo : kYes;
                const int previousWrong = before.isEmpty() || before != correct ? kYes : kNo;
                const int firstAnswer = before.isEmpty() ? kYes : kNo;
                dm.LogDailyProgress(firstToday, wrong, previousWrong);
                dm.BumpChapterCounters(paper.text(field("A10")), firstAnswer, wrong);
                const LinkedArticles links = linkedArticles(paper);
                if (!links.articles.isEmpty())
                    dm.BumpRuleCounters(links.articles, links.laws, links.groups, firstAnswer, wrong);
                UpdateBankRecord(dm, paper.text(field("A1")), answer);
                result.counted = true;
            }
            paper.setValue(field("E2_1"), answer);
            paper.setValue(field("E2"), answer);
            paper.setValue(field("E1"), today);
        }
        paper.post();
        tx.commit();
    } catch (...) {
        reloadAfterFailure(dm, paper, record);
        throw;
    }
    return result;
}

void UpdateBankRecord(TDM1& dm, const QString& id, const QString& answer)
{
    Dataset& bank = dm.Cn1Query_tm;
    if (!bank.isOpen() || !bank.locate(field("A1"), id))
        return;
    const bool right = answer == bank.text(field("A2"));
    qint64 balance = bank.integer(field("E4"));
    if (bank.text(field("E2")).isEmpty())
        balance = right ? 0 : -3;
    else if (!right)
        --balance;
    else if (balance < 0)
        ++balance; // a right answer never raises the balance above 0
    bank.edit();
    bank.setValue(field("E4"), balance);
    bank.setValue(field("E3"), bank.integer(field("E3")) + 1);
    bank.setValue(field("E2_1"), answer);
    bank.setValue(field("E2"), answer);
    bank.setValue(field("E1"), dm.todayText());
    bank.post();
}

ReviewTools reviewToolsFor(const Dataset& paper)
{
    ReviewTools tools;
    tools.answer = !isNoAnswerType(int(paper.integer(field("A13"))));
    tools.explain = !paper.isNull(field("jx"));
    tools.points = !paper.text(field("k3")).isEmpty();
    const qint64 f1 = paper.integer(field("f1"));
    tools.discardCaption = f1 == 1 ? QStringLiteral("取消作废") : QStringLiteral("本题作废");
    if (f1 == 1)
        tools.status = QStringLiteral("本题已被您作废！");
    else if (f1 == 2)
        tools.status = QStringLiteral("本题是您加入的题目！");
    return tools;
}

void discardQuestion(TDM1& dm, Dataset& paper, bool discard)
{
    const int record = paper.recNo();
    if (record <= 0)
        return;
    try {
        Transaction tx(dm.ADOCn1);
        paper.edit();
        paper.setValue(field("f1"), discard ? 1 : 0);
        paper.setValue(field("e2"), discard ? QStringLiteral("zero") : QString());
        paper.post();
        // The bank keeps "zero" as the last answer after an undo: the question never comes
        // back as one that was never answered.
        dm.ADOCn1.exec(discard ? QStringLiteral("update tab_answ set f1=1, e2='zero' where a1=?")
                               : QStringLiteral("update tab_answ set f1=0 where a1=?"),
                       {paper.text(field("A1"))});
        tx.commit();
    } catch (...) {
        reloadAfterFailure(dm, paper, record);
        throw;
    }
}

QString TypeScoreCaption(const Dataset& types)
{
    const double each = types.number(field("B3"));
    const double total = each * double(types.integer(field("B2")));
    return types.text(field("B1")) + QStringLiteral(" 每题") + QString::number(each, 'g', 12) +
           QStringLiteral("分 共") + QString::number(total, 'g', 12) + QStringLiteral("分");
}

} // namespace qiming
