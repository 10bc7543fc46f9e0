#pragma once
// The answer reveal of the practice and exam windows: a panel that slides open over the
// question area and shows the verdict, the given answer and the correct one (in green).

#include <QWidget>

class QAbstractButton;
class QLabel;
class QPlainTextEdit;

namespace qiming {

struct Verdict;

class AnswerRevealPanel : public QWidget {
    Q_OBJECT
public:
    explicit AnswerRevealPanel(QWidget* parent = nullptr);

    QLabel* Lb_answtip;   // verdict line
    QPlainTextEdit* Memo1; // the given answer
    QPlainTextEdit* Memo2; // the correct answer

    void showVerdict(const Verdict& verdict);

    // The "答案" / "返回" button's action: with the caption "答案" show the verdict, slide open
    // and caption the button "返回"; otherwise slide shut and caption it "答案".
    void toggleWith(QAbstractButton& button, const Verdict& verdict);
    // Shuts at once when open, the button back to "答案" (another question was chosen).
    void shutWith(QAbstractButton& button);

    // Places the panel over a question area: full width when open, none when shut. Its
    // contents are laid out for the full width, so opening reveals them.
    void placeOver(const QRect& questionArea);
    // Widens to the area's width, or narrows to nothing, in steps of 20, 40, 60 … pixels,
    // painting each step.
    void slideOpen();
    void slideShut();
    void shutNow();
    bool isOpen() const { return width() > 0; }

private:
    void animateTo(int target);
    void arrange();

    QRect area_;
    bool longAnswer_ = false;
    QLabel* yourAnswerCaption_;
    QLabel* correctAnswerCaption_;
};

} // namespace qiming
