#pragma once
// The answer area of the practice and exam windows: a single-choice page of six options
// "A".."F" (one down at most), a multiple-choice page of six toggles, and a self-assessment
// list ("不会"/"会"), one page shown at a time with a side label naming it. The pad reads and
// restores its controls as the answer model's AnswerControls.

#include "answering/answer_model.h"

#include <QStackedWidget>

#include <array>

class QAbstractButton;
class QComboBox;
class QLabel;

namespace qiming {

class OptionButton;

class AnswerPad : public QStackedWidget {
    Q_OBJECT
public:
    explicit AnswerPad(QWidget* parent = nullptr);

    void setPage(AnswerPage page); // shows it and its hint
    AnswerPage page() const { return page_; }

    // The controls of a page as they stand (hidden options read as hidden).
    AnswerControls controlsOf(AnswerPage page) const;
    AnswerControls controls() const { return controlsOf(page_); }
    // The answer the page shown holds.
    QString answer() const { return answerText(page_, controls()); }
    void apply(AnswerPage page, const AnswerControls& controls);

    // The self-assessment page's side label: two characters stacked.
    void setSubjectiveSide(const QString& caption);

    // A-F on a choice page: press that option, releasing the others, hidden ones included
    // (single choice), or toggle it (multiple choice). False when the key is no answer key here.
    bool pressOptionKey(int key);

    // Names each option for screen readers by its letter and its line in the question text
    // ("A．…"); an option without such a line is named by its letter.
    void describeOptions(const QString& questionText);

    std::array<OptionButton*, kOptionButtons> singleOptions{}; // fcBG_one1..6
    std::array<OptionButton*, kOptionButtons> multiOptions{};  // fcBG_many1..6
    QComboBox* selfAssessment;                                 // ComboBox1
    QLabel* subjectiveSide;

private:
    QWidget* addPage(const QString& caption, QLabel** side);
    int indexOf(AnswerPage page) const;

    AnswerPage page_ = SubjectivePage;
};

// The keys of both answering windows: Backspace and Enter click the previous and next buttons
// when they are enabled; while the pad takes input A-F answer a choice page, and on the
// self-assessment page H chooses "会" (huì) and B "不会" (bú huì). True when the key was theirs.
constexpr int kKnowKey = Qt::Key_H, kDontKnowKey = Qt::Key_B;
bool handleAnswerKey(int key, AnswerPad& pad, QAbstractButton& previous, QAbstractButton& next);

} // namespace qiming
