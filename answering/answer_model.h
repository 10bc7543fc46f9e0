#pragma once
// The answer model of the practice and exam windows: the answer page of a question type,
// the answer text read from a page, its judgement against the stored answer, the state the
// answer controls and side buttons are given for the question shown, and the verdict of the
// answer panel. No widgets here: the windows hand over the state of their controls and apply
// what comes back. Recording an answer is in answer_recording.h.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>

namespace qiming {

class Dataset;

// Pages of the answer area.
enum AnswerPage { SingleChoicePage = 0, MultipleChoicePage = 1, SubjectivePage = 4 };

constexpr int kOptionButtons = 6; // "A".."F"

// 11 (and true/false, answered A or B) selects the single-choice page, 14 the multiple-choice
// page; every other type is answered by self-assessment ("不会"/"会"), whatever was shown before.
AnswerPage AnswerPageForType(int type);
// Types whose reference answer is never revealed.
bool isNoAnswerType(int type);
// "A".."F" for 0..5.
QString optionCaption(int index);

// What one answer page's controls show.
struct AnswerControls {
    std::array<bool, kOptionButtons> visible{};
    std::array<bool, kOptionButtons> down{};
    int chosenItem = -1; // self-assessment list: -1 nothing chosen, 0 "不会", 1 "会"
};

// The answer text of a page: one letter, the letters in A-to-F order, or the chosen item
// index; empty when nothing is chosen. Hidden options never count.
QString answerText(int page, const AnswerControls& controls);

// How a question stands in the current practice window.
enum class QuestionMark { Unanswered, Right, Wrong };
QuestionMark markFor(const QString& windowAnswer, const QString& correct);

// The question buttons' pictures, by file.
enum class ButtonPicture { Up, Down, Yes, No, DownRight, DownWrong };
ButtonPicture upPicture(QuestionMark mark);
ButtonPicture downPicture(QuestionMark mark);
// Path below the program folder, e.g. "pic/qmkbup.bmp".
QString pictureFile(ButtonPicture picture);
constexpr std::array<ButtonPicture, 6> kAllButtonPictures = {ButtonPicture::Up,  ButtonPicture::Down,
                                                             ButtonPicture::Yes, ButtonPicture::No,
                                                             ButtonPicture::DownRight, ButtonPicture::DownWrong};

// Enabled state of the buttons that reveal something about the question.
struct SideButtons {
    bool answer = false;  // "答案"
    bool explain = false; // "解析"
    bool points = false;  // "考点"
};

// The side buttons for the current question row: nothing is revealed before an answer.
// explanationPresent: the question's explanation (jx) is not NULL.
SideButtons sideButtonsFor(const Dataset& questions, bool explanationPresent);
// "有内容" when the note holds more than blanks, else "笔记".
QString noteCaptionFor(const Dataset& questions);

// The controls of `page` restored from the answer given in this window (current row).
AnswerControls fillAnswerControls(const Dataset& questions, int page);

// The model answer of a self-assessed question: its explanation (RTF or text) as plain text.
QString modelAnswerOf(const QVariant& explanation);

// "不会" and "会", the self-assessment list's items.
QString selfAssessmentItem(int index);

// The answer panel's verdict.
struct Verdict {
    QString line;    // "恭喜你，做对了！" or "很遗憾，做错了，请继续努力！"
    QString given;   // the user's answer as the panel shows it
    QString correct; // the key; for self-assessment the model answer
    bool right = false;
};
// On the self-assessment page the chosen item is judged against the key ("1" = "会") and
// shown by its caption; the model answer (the explanation as plain text) stands for the key.
Verdict answerVerdict(int page, const AnswerControls& controls, const QString& correct,
                      const QString& modelAnswer = QString());

} // namespace qiming
