#pragma once
// The answer model of the practice windows: the answer text read from an answer page,
// its judgement against the stored answer, what one recorded answer writes to the
// question row and to the progress counters, and the state the answer controls and
// side buttons are given for the question shown. No widgets here: the windows hand
// over the state of their controls and apply what comes back.

#include <QString>
#include <QStringList>

#include <array>

namespace qiming {

class Dataset;
class TDM1;

// Pages of the answer area.
enum AnswerPage { SingleChoicePage = 0, MultipleChoicePage = 1, SubjectivePage = 4 };

constexpr int kOptionButtons = 6; // "A".."F"

// 11 selects the single-choice page, 14 the multiple-choice page; other types keep the page shown.
int AnswerPageForType(int type, int currentPage);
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

// The answer panel's verdict.
struct Verdict {
    QString line;    // "恭喜你，做对了！" or "很遗憾，做错了，请继续努力！"
    QString given;   // the user's answer as the panel shows it
    QString correct; // a2
};
Verdict answerVerdict(int page, const AnswerControls& controls, const QString& correct);

// Outcome of recording one answer.
struct RecordResult {
    bool emptyAnswer = false; // nothing chosen: the window answer was cleared
    bool counted = false;     // a new answer: counters were bumped
    QuestionMark mark = QuestionMark::Unanswered;
};

// Records `answer` for the question at `record` (1-based in the filtered question set):
// moves the set there, updates e1..e4, e2_1 of the row and bumps the day, chapter and
// article counters, all in one transaction. An answer equal to the one already given in
// this window is stored again without counting. An empty answer only clears e2_1.
// Throws DbError; the data module's row sets are then reloaded to match the database.
RecordResult recordAnswer(TDM1& dm, Dataset& questions, int record, const QString& answer);

// Article, law and group ids of the question's linked articles: the slots k3..k12 up to
// the first empty one. Duplicates are kept.
struct LinkedArticles {
    QStringList articles, laws, groups;
};
LinkedArticles linkedArticles(const Dataset& questions);

} // namespace qiming
