#include "answer_reveal_panel.h"

#include "question_text.h"
#include "style.h"

#include "answering/answer_model.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPlainTextEdit>
#include <QThread>

namespace qiming {

namespace {

constexpr int kStep = 20;     // each step of the slide 20 pixels longer than the one before
constexpr int kStepPause = 8; // milliseconds between steps

const QString kAnswerCaption = QStringLiteral("答案");
const QString kBackCaption = QStringLiteral("返回");

QPlainTextEdit* answerMemo(QWidget* parent, const QString& name, const QColor& color)
{
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(name);
    memo->setReadOnly(true);
    memo->setFocusPolicy(Qt::NoFocus);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setFont(style::sansFont(20, true));
    memo->setStyleSheet(
        QStringLiteral("QPlainTextEdit { border: 1px solid #9ab4d3; background: white; color: %1; padding: 4px 8px; }")
            .arg(color.name()));
    return memo;
}

QLabel* caption(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setFont(style::songFont(18, true));
    return l;
}

} // namespace

AnswerRevealPanel::AnswerRevealPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Panel2"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#Panel2 { background: #f4f8fd; border: 1px solid #9ab4d3; }"));
    Lb_answtip = new QLabel(this);
    Lb_answtip->setObjectName(QStringLiteral("Lb_answtip"));
    Lb_answtip->setFont(style::sansFont(22, true));
    Lb_answtip->setAlignment(Qt::AlignCenter);
    yourAnswerCaption_ = caption(QStringLiteral("你的答案："), this);
    correctAnswerCaption_ = caption(QStringLiteral("正确答案："), this);
    Memo1 = answerMemo(this, QStringLiteral("Memo1"), style::enabledText());
    Memo2 = answerMemo(this, QStringLiteral("Memo2"), style::rightAnswer());
    resize(0, 0);
}

void AnswerRevealPanel::showVerdict(const Verdict& verdict)
{
    Lb_answtip->setText(verdict.line);
    Lb_answtip->setStyleSheet(
        QStringLiteral("color: %1;").arg((verdict.right ? style::rightAnswer() : style::wrongAnswer()).name()));
    Memo1->setPlainText(verdict.given);
    Memo2->setPlainText(verdict.correct);
    // A model answer runs to paragraphs: smaller type and a scroll bar instead of a key's big letters.
    constexpr int kShortAnswer = 12;
    longAnswer_ = verdict.correct.size() > kShortAnswer;
    // A model answer is read like the explanation, at the question text size.
    Memo2->setFont(longAnswer_ ? style::songFont(qRound(16 * QuestionTextSize::instance().factor()))
                               : style::sansFont(20, true));
    Memo2->setVerticalScrollBarPolicy(longAnswer_ ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    arrange();
}

void AnswerRevealPanel::toggleWith(QAbstractButton& button, const Verdict& verdict)
{
    if (button.text() == kAnswerCaption) {
        showVerdict(verdict);
        slideOpen();
        button.setText(kBackCaption);
    } else {
        slideShut();
        button.setText(kAnswerCaption);
    }
}

void AnswerRevealPanel::shutWith(QAbstractButton& button)
{
    if (button.text() == kBackCaption) {
        button.setText(kAnswerCaption);
        shutNow();
    }
}

void AnswerRevealPanel::placeOver(const QRect& questionArea)
{
    area_ = questionArea;
    setGeometry(area_.x(), area_.y(), isOpen() ? area_.width() : 0, area_.height());
    arrange();
}

void AnswerRevealPanel::arrange()
{
    const int w = area_.width(), h = area_.height();
    if (longAnswer_) {
        // A model answer: the verdict and the choice on top, the answer filling the rest.
        Lb_answtip->setGeometry(20, 12, w - 40, 44);
        yourAnswerCaption_->setGeometry(30, 66, 120, 40);
        Memo1->setGeometry(150, 62, 220, 46);
        correctAnswerCaption_->setGeometry(30, 118, 120, 40);
        Memo2->setGeometry(30, 160, w - 60, std::max(46, h - 160 - 16));
        return;
    }
    Lb_answtip->setGeometry(20, h / 2 - 130, w - 40, 50);
    yourAnswerCaption_->setGeometry(w / 2 - 180, h / 2 - 50, 120, 40);
    Memo1->setGeometry(w / 2 - 50, h / 2 - 54, 220, 46);
    correctAnswerCaption_->setGeometry(w / 2 - 180, h / 2 + 20, 120, 40);
    Memo2->setGeometry(w / 2 - 50, h / 2 + 16, 220, 46);
}

void AnswerRevealPanel::slideOpen()
{
    animateTo(area_.width());
}

void AnswerRevealPanel::slideShut()
{
    animateTo(0);
}

void AnswerRevealPanel::shutNow()
{
    resize(0, area_.height());
}

void AnswerRevealPanel::animateTo(int target)
{
    raise();
    int w = width();
    for (int step = kStep; w != target; step += kStep) {
        w = w < target ? std::min(target, w + step) : std::max(target, w - step);
        resize(w, area_.height());
        repaint();
        QThread::msleep(kStepPause);
    }
}

} // namespace qiming
