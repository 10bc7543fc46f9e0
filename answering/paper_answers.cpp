#include "answering/paper_answers.h"

#include "answering/answer_recording.h"
#include "store/data_module.h"

namespace qiming {

namespace {

QString field(const char* name)
{
    return QString::fromLatin1(name);
}

} // namespace

PaperAnswerResult savePaperAnswer(TDM1& dm, Dataset& paper, int record, const QString& answer)
{
    PaperAnswerResult result;
    if (record <= 0 || !paper.moveTo(record))
        return result;
    PinnedDay pinned(dm);
    changeCurrentRow(dm.ADOCn1, paper, [&] {
        paper.edit();
        if (answer.isEmpty()) {
            result.emptyAnswer = true;
            paper.setValue(field("E2_1"), QString());
        } else {
            const QString today = dm.todayText();
            if (answer != paper.text(field("E2_1"))) {
                const AnswerFacts facts = answerFacts(answer, paper.text(field("A2")), paper.text(field("E2")),
                                                      paper.text(field("E1")), today);
                countAnswer(dm, facts, paper.text(field("A10")), linkedArticles(paper));
                // Before the bank row moves: a review table made now takes the history without
                // this answer. No key is shown while a paper is answered: a right answer is Good.
                scheduleReview(dm, paper.text(field("A1")), facts, {});
                const bool moved = UpdateBankRecord(dm, paper.text(field("A1")), answer);
                result.counted = true;
                // Carried to the candidate's other computers with the answer, in its transaction.
                if (dm.journal)
                    dm.journal->answerRecorded(
                        journalAnswer(paper.text(field("A1")), answer, QStringLiteral("exam"), facts, moved));
            }
            paper.setValue(field("E2_1"), answer);
            paper.setValue(field("E2"), answer);
            paper.setValue(field("E1"), today);
        }
        paper.post();
    });
    if (result.counted)
        emit dm.answerCounted();
    return result;
}

bool UpdateBankRecord(TDM1& dm, const QString& id, const QString& answer)
{
    // Only a question still among the paper's candidates (not discarded since).
    Dataset& candidates = dm.Cn1Query_tm;
    if (!candidates.isOpen() || !candidates.locate(field("A1"), id))
        return false;
    // Its history is read afresh and moved in SQL: the candidate rows are a snapshot.
    const QVariantList row =
        dm.ADOCn1.rows(QStringLiteral("select A2, E2, E4, E1 from tab_answ where A1=?"), {id}).value(0);
    if (row.isEmpty())
        return false;
    const QString today = dm.todayText();
    const AnswerFacts facts = answerFacts(answer, row[0].toString(), row[1].toString(), row[3].toString(), today);
    dm.ADOCn1.exec(QStringLiteral("update tab_answ set E4=?, E3=ifnull(E3,0)+1, E2_1=?, E2=?, E1=? where A1=?"),
                   {wrongBalanceAfter(row[2].toLongLong(), facts), answer, answer, today, id});
    return true;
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

void discardPaperQuestion(TDM1& dm, Dataset& paper, bool discard)
{
    if (paper.recNo() <= 0)
        return;
    changeCurrentRow(dm.ADOCn1, paper, [&] {
        paper.edit();
        paper.setValue(field("f1"), discard ? 1 : 0);
        paper.setValue(field("e2"), discard ? QStringLiteral("zero") : QString());
        paper.post();
        discardInBank(dm.ADOCn1, paper.text(field("A1")), discard, dm.journal);
    });
}

QString TypeScoreCaption(const Dataset& types)
{
    const double each = types.number(field("B3"));
    const double total = each * double(types.integer(field("B2")));
    return types.text(field("B1")) + QStringLiteral(" 每题") + QString::number(each, 'g', 12) +
           QStringLiteral("分 共") + QString::number(total, 'g', 12) + QStringLiteral("分");
}

} // namespace qiming
