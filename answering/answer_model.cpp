#include "answering/answer_model.h"

#include "richtext/rtf.h"
#include "store/dataset.h"

namespace qiming {

namespace {

QString field(const char* name)
{
    return QString::fromLatin1(name);
}

bool blank(const QString& s)
{
    return s.trimmed().isEmpty();
}

} // namespace

AnswerPage AnswerPageForType(int type)
{
    constexpr int kTrueFalseType = 31;
    // True/false questions are answered "A" (对) or "B" (错): on a self-assessment page they
    // could never be answered right, so they take the single-choice page too. Any other type
    // left on a choice page could only be answered wrong.
    if (type == 11 || type == kTrueFalseType)
        return SingleChoicePage;
    if (type == 14)
        return MultipleChoicePage;
    return SubjectivePage;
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

QString modelAnswerOf(const QVariant& explanation)
{
    if (!explanation.isValid())
        return QString();
    const QByteArray data = explanation.typeId() == QMetaType::QByteArray ? explanation.toByteArray()
                                                                          : explanation.toString().toUtf8();
    return richtext::toPlainText(data).trimmed();
}

QString selfAssessmentItem(int index)
{
    return index == 0 ? QStringLiteral("不会") : index == 1 ? QStringLiteral("会") : QString();
}

Verdict answerVerdict(int page, const AnswerControls& controls, const QString& correct, const QString& modelAnswer)
{
    Verdict v;
    const QString given = answerText(page, controls);
    v.right = given == correct;
    v.line = v.right ? QStringLiteral("恭喜你，做对了！") : QStringLiteral("很遗憾，做错了，请继续努力！");
    if (page == SubjectivePage) {
        v.given = selfAssessmentItem(controls.chosenItem);
        v.correct = blank(modelAnswer) ? selfAssessmentItem(correct.toInt()) : modelAnswer;
    } else {
        v.given = given;
        v.correct = correct;
    }
    return v;
}

} // namespace qiming
