#include "answer_model.h"

#include "store/data_module.h"

namespace qiming {

namespace {

constexpr int kYes = 2, kNo = 1;

QString field(const char* name)
{
    return QString::fromLatin1(name);
}

bool blank(const QString& s)
{
    return s.trimmed().isEmpty();
}

// After a rollback the row sets hold values the database no longer has.
void reloadAfterFailure(TDM1& dm, Dataset& questions)
{
    questions.cancel();
    for (Dataset* set : {&questions, &dm.Cn1Table_kmmc, &dm.Cn1Table_rz}) {
        try {
            if (set->isOpen())
                set->requery();
        } catch (const DbError&) {
            set->close();
        }
    }
}

} // namespace

int AnswerPageForType(int type, int currentPage)
{
    constexpr int kTrueFalseType = 31;
    // True/false questions are answered "A" (对) or "B" (错): left on a self-assessment page
    // they could never be answered right, so they take the single-choice page too.
    if (type == 11 || type == kTrueFalseType)
        return SingleChoicePage;
    if (type == 14)
        return MultipleChoicePage;
    return currentPage;
}

bool isNoAnswerType(int type)
{
    return type == 22 || type == 72 || type == 73 || type == 74;
}

QString optionCaption(int index)
{
    return QString(QChar(u'A' + index));
}

QString answerText(int page, const AnswerControls& controls)
{
    QString text;
    if (page == SingleChoicePage || page == MultipleChoicePage) {
        for (int i = 0; i < kOptionButtons; ++i) {
            if (!controls.visible[size_t(i)] || !controls.down[size_t(i)])
                continue;
            text += optionCaption(i);
            if (page == SingleChoicePage)
                break;
        }
    } else if (page == SubjectivePage && controls.chosenItem >= 0) {
        text = QString::number(controls.chosenItem);
    }
    return text;
}

QuestionMark markFor(const QString& windowAnswer, const QString& correct)
{
    if (windowAnswer.isEmpty())
        return QuestionMark::Unanswered;
    return windowAnswer == correct ? QuestionMark::Right : QuestionMark::Wrong;
}

ButtonPicture upPicture(QuestionMark mark)
{
    switch (mark) {
    case QuestionMark::Right:
        return ButtonPicture::Yes;
    case QuestionMark::Wrong:
        return ButtonPicture::No;
    default:
        return ButtonPicture::Up;
    }
}

ButtonPicture downPicture(QuestionMark mark)
{
    switch (mark) {
    case QuestionMark::Right:
        return ButtonPicture::DownRight;
    case QuestionMark::Wrong:
        return ButtonPicture::DownWrong;
    default:
        return ButtonPicture::Down;
    }
}

QString pictureFile(ButtonPicture picture)
{
    switch (picture) {
    case ButtonPicture::Up:
        return QStringLiteral("pic/qmkbup.bmp");
    case ButtonPicture::Down:
        return QStringLiteral("pic/qmkbdw.bmp");
    case ButtonPicture::Yes:
        return QStringLiteral("pic/qmkbyes.bmp");
    case ButtonPicture::No:
        return QStringLiteral("pic/qmkbno.bmp");
    case ButtonPicture::DownRight:
        return QStringLiteral("pic/qmkbdw_r.bmp");
    case ButtonPicture::DownWrong:
        return QStringLiteral("pic/qmkbdw_w.bmp");
    }
    return QString();
}

SideButtons sideButtonsFor(const Dataset& questions, bool explanationPresent)
{
    SideButtons b;
    if (questions.text(field("e2_1")).isEmpty())
        return b;
    b.answer = !isNoAnswerType(int(questions.integer(field("a13"))));
    b.explain = explanationPresent;
    b.points = !blank(questions.text(field("k3")));
    return b;
}

QString noteCaptionFor(const Dataset& questions)
{
    return blank(questions.text(field("a14"))) ? QStringLiteral("笔记") : QStringLiteral("有内容");
}

AnswerControls fillAnswerControls(const Dataset& questions, int page)
{
    AnswerControls c;
    const QString given = questions.text(field("e2_1"));
    const qint64 options = questions.integer(field("a2_1"));
    for (int i = 0; i < kOptionButtons; ++i) {
        c.visible[size_t(i)] = i < options;
        if (!c.visible[size_t(i)])
            continue;
        if (page == SingleChoicePage)
            c.down[size_t(i)] = optionCaption(i) == given;
        else if (page == MultipleChoicePage)
            c.down[size_t(i)] = given.contains(optionCaption(i));
    }
    if (given == QLatin1String("0"))
        c.chosenItem = 0;
    else if (given == QLatin1String("1"))
        c.chosenItem = 1;
    return c;
}

Verdict answerVerdict(int page, const AnswerControls& controls, const QString& correct)
{
    Verdict v;
    v.correct = correct;
    // The self-assessment page has no answer to show beside the reference answer.
    v.given = page == SubjectivePage ? QString() : answerText(page, controls);
    v.line = v.given == correct ? QStringLiteral("恭喜你，做对了！") : QStringLiteral("很遗憾，做错了，请继续努力！");
    return v;
}

LinkedArticles linkedArticles(const Dataset& questions)
{
    LinkedArticles links;
    for (int k = 3; k <= 12; ++k) {
        const QString id = questions.text(QStringLiteral("k%1").arg(k));
        if (id.isEmpty())
            break;
        links.articles << id;
        links.laws << id.left(6);
        links.groups << id.left(2);
    }
    return links;
}

RecordResult recordAnswer(TDM1& dm, Dataset& questions, int record, const QString& answer)
{
    RecordResult result;
    if (record <= 0 || !questions.moveTo(record))
        return result;
    const QString correct = questions.text(field("a2"));
    try {
        if (answer.isEmpty()) {
            result.emptyAnswer = true;
            questions.edit();
            questions.setValue(field("e2_1"), QString());
            questions.post();
            return result;
        }

        Transaction tx(dm.ADOCn1);
        questions.edit();
        if (answer != questions.text(field("e2_1"))) {
            const QString today = dm.todayText();
            const int todayFlag = questions.text(field("e1")) == today ? kNo : kYes;
            const int nowFlag = answer == correct ? kNo : kYes;
            const QString before = questions.text(field("e2"));
            const int beforeFlag = before == correct ? kNo : kYes;
            const QString chapter = questions.text(field("a10"));

            int kind;
            qint64 balance = questions.integer(field("e4"));
            if (before.isEmpty()) {
                balance = nowFlag == kNo ? 0 : -3;
                kind = kYes;
            } else {
                if (nowFlag == kYes)
                    --balance;
                else if (balance < 0)
                    ++balance;
                kind = kNo;
            }
            questions.setValue(field("e4"), balance);
            questions.setValue(field("e3"), questions.integer(field("e3")) + 1);

            dm.LogDailyProgress(todayFlag, nowFlag, beforeFlag);
            dm.BumpChapterCounters(chapter, kind, nowFlag);
            const LinkedArticles links = linkedArticles(questions);
            if (!links.articles.isEmpty())
                dm.BumpRuleCounters(links.articles, links.laws, links.groups, kind, nowFlag);
            result.counted = true;
        }
        questions.setValue(field("e2_1"), answer);
        questions.setValue(field("e2"), answer);
        questions.setValue(field("e1"), dm.todayText());
        questions.post();
        tx.commit();
    } catch (...) {
        reloadAfterFailure(dm, questions);
        questions.moveTo(record);
        throw;
    }
    result.mark = markFor(answer, correct);
    return result;
}

} // namespace qiming
