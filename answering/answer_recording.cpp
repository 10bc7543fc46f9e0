#include "answering/answer_recording.h"

#include "review/review_store.h"
#include "store/data_module.h"

#include <utility>

namespace qiming {

namespace {

QString field(const char* name)
{
    return QString::fromLatin1(name);
}

} // namespace

AnswerFacts answerFacts(const QString& answer, const QString& key, const QString& lastAnswer,
                        const QString& lastDate, const QString& today)
{
    AnswerFacts facts;
    facts.firstToday = lastDate.left(10) != today;
    facts.wrong = answer != key;
    facts.previousWrong = lastAnswer.isEmpty() || lastAnswer != key;
    facts.firstAnswer = lastAnswer.isEmpty();
    return facts;
}

qint64 wrongBalanceAfter(qint64 balance, const AnswerFacts& facts)
{
    if (facts.firstAnswer)
        return facts.wrong ? -3 : 0;
    if (facts.wrong)
        return balance - 1;
    return balance < 0 ? balance + 1 : balance;
}

LinkedArticles linkedArticles(const QStringList& slotIds)
{
    LinkedArticles links;
    for (const QString& id : slotIds) {
        if (id.isEmpty())
            break;
        links.articles << id;
        links.laws << id.left(6);
        links.groups << id.left(2);
    }
    return links;
}

LinkedArticles linkedArticles(const Dataset& questions)
{
    static const QString slotFields[] = {QStringLiteral("k3"), QStringLiteral("k4"),  QStringLiteral("k5"),
                                         QStringLiteral("k6"), QStringLiteral("k7"),  QStringLiteral("k8"),
                                         QStringLiteral("k9"), QStringLiteral("k10"), QStringLiteral("k11"),
                                         QStringLiteral("k12")};
    QStringList slotIds;
    for (const QString& slot : slotFields)
        slotIds << questions.text(slot);
    return linkedArticles(slotIds);
}

void countAnswer(TDM1& dm, const AnswerFacts& facts, const QString& chapter, const LinkedArticles& links)
{
    dm.LogDailyProgress(facts.firstToday, facts.wrong, facts.previousWrong);
    dm.BumpChapterCounters(chapter, facts.firstAnswer, facts.wrong);
    if (!links.articles.isEmpty())
        dm.BumpRuleCounters(links.articles, links.laws, links.groups, facts.firstAnswer, facts.wrong);
}

void scheduleReview(TDM1& dm, const QString& id, const AnswerFacts& facts, const ScheduleOptions& options)
{
    if (options.schedule)
        scheduleAnswer(dm.ADOCn1, id, ratingFor(!facts.wrong, options.answerSeen), dm.today());
}

RecordResult recordAnswer(TDM1& dm, Dataset& questions, int record, const QString& answer,
                          const ScheduleOptions& options)
{
    RecordResult result;
    if (record <= 0 || !questions.moveTo(record))
        return result;
    const QString key = questions.text(field("a2"));
    PinnedDay pinned(dm);
    changeCurrentRow(dm.ADOCn1, questions, [&] {
        AnswerFacts counted;
        questions.edit();
        if (answer.isEmpty()) {
            result.emptyAnswer = true;
            questions.setValue(field("e2_1"), QString());
        } else {
            const QString today = dm.todayText();
            if (answer != questions.text(field("e2_1"))) {
                const AnswerFacts facts = answerFacts(answer, key, questions.text(field("e2")),
                                                      questions.text(field("e1")), today);
                questions.setValue(field("e4"), wrongBalanceAfter(questions.integer(field("e4")), facts));
                questions.setValue(field("e3"), questions.integer(field("e3")) + 1);
                countAnswer(dm, facts, questions.text(field("a10")), linkedArticles(questions));
                scheduleReview(dm, questions.text(field("a1")), facts, options);
                result.counted = true;
                counted = facts;
            }
            questions.setValue(field("e2_1"), answer);
            questions.setValue(field("e2"), answer);
            questions.setValue(field("e1"), today);
        }
        questions.post();
        // Carried to the candidate's other computers with the answer, in its transaction.
        if (result.counted && dm.journal)
        {
            ProgressJournal::Answer recorded =
                journalAnswer(questions.text(field("a1")), answer, QStringLiteral("practice"), counted, true);
            recorded.revealed = options.answerSeen;
            dm.journal->answerRecorded(recorded);
        }
    });
    if (result.counted)
        emit dm.answerCounted();
    result.mark = markFor(answer, key);
    return result;
}

ProgressJournal::Answer journalAnswer(const QString& id, const QString& answer, const QString& window,
                                      const AnswerFacts& facts, bool movedHistory)
{
    ProgressJournal::Answer a;
    a.question = id;
    a.answer = answer;
    a.window = window;
    a.wrong = facts.wrong;
    a.movedHistory = movedHistory;
    a.firstToday = facts.firstToday;
    a.previousWrong = facts.previousWrong;
    a.firstAnswer = facts.firstAnswer;
    return a;
}

void discardInBank(Database& db, const QString& id, bool discard, ProgressJournal* journal)
{
    db.exec(discard ? QStringLiteral("update tab_answ set f1=1, e2='zero' where a1=?")
                    : QStringLiteral("update tab_answ set f1=0 where a1=?"),
            {id});
    if (journal)
        journal->questionDiscarded(id, discard);
}

void discardQuestion(Database& db, Dataset& questions, bool discard, ProgressJournal* journal)
{
    changeCurrentRow(db, questions, [&] {
        questions.edit();
        questions.setValue(field("f1"), discard ? 1 : 0);
        if (discard)
            questions.setValue(field("e2"), QStringLiteral("zero"));
        questions.post();
        if (journal)
            journal->questionDiscarded(questions.text(field("a1")), discard);
    });
}

} // namespace qiming
