// The exam window's clock, the time limit, submitting or discarding a paper, grading and the
// retention rule when a review is closed.

#include "exam_window.h"

#include "dialogs/prompt_dialog.h"
#include "store/process_values.h"
#include "store/data_module.h"
#include "ui/modal.h"

#include <QApplication>
#include <QLabel>

namespace qiming {

namespace {
constexpr int kSubmit = 1, kDiscard = 2, kGoOn = 3;
} // namespace

void TFrmExam::KZTimeCounter1Timer()
{
    epLb_time1->setText(clock_.text());
    // While the submit prompt holds the clock the limit cannot be reached.
    if (mode_ != ExamMode::New || !clock_.isRunning())
        return;
    qint64 limit = 0;
    try {
        limit = readExamTime(*DM1);
    } catch (const DbError&) {
        return;
    }
    if (!examTimeIsUp(clock_.elapsedSeconds(), limit))
        return;
    // A window opened from this one (notes, settings) is still up: close it, which keeps
    // what it holds, and end the exam on the next tick, once its own event loop has returned.
    QWidget* top = QApplication::activeModalWidget();
    if (top && top != this) {
        for (const QObject* owner = top->parent(); owner; owner = owner->parent()) {
            if (owner == this) {
                top->close();
                break;
            }
        }
        return;
    }
    endOnTime();
}

void TFrmExam::endOnTime()
{
    clock_.stop();
    tick_.stop();
    elapsed_ = clock_.text();
    const int current = currentQuestion();
    SaveAnswer(current, pageOf(current), true);
    try {
        const int unanswered = unansweredCount(DM1->ADOCn1, table_);
        modal::messageBox(QMessageBox::Information, QStringLiteral("提示"), QStringLiteral("很遗憾，考试时间到了！"),
                          QMessageBox::Ok);
        if (unanswered < kQuestionButtons) {
            GradePaper();
        } else {
            DM1->DeletePaperTable(table_);
            closePaper();
        }
    } catch (const std::exception&) {
        showError(QStringLiteral("发生错误！"));
    }
}

void TFrmExam::epEfTrBtn3Click()
{
    if (mode_ == ExamMode::Old) {
        if (belowPass_)
            DM1->DeletePaperTable(table_);
        closePaper();
        return;
    }
    clock_.stop(); // the tick goes on while the prompt is open
    elapsed_ = clock_.text();
    const int current = currentQuestion();
    if (!SaveAnswer(current, pageOf(current), true)) {
        clock_.start(); // the answer stays on screen to be handed in again
        return;
    }
    int unanswered = 0;
    try {
        unanswered = unansweredCount(DM1->ADOCn1, table_);
    } catch (const DbError&) {
        showError(QStringLiteral("发生错误！"));
        clock_.start();
        return;
    }
    if (unanswered >= kQuestionButtons) {
        DM1->DeletePaperTable(table_);
        closePaper();
        return;
    }
    switch (ShowPromptDialog(QStringLiteral("提示"), submitQuestion(unanswered), 2, QStringLiteral("Exam"), 0)) {
    case kSubmit:
        GradePaper();
        break;
    case kGoOn:
        clock_.start();
        break;
    case kDiscard:
        try {
            discardPaper(*DM1, table_, unanswered, elapsed_);
        } catch (const std::exception&) {
            showError(QStringLiteral("发生错误！"));
        }
        closePaper();
        break;
    default:
        break;
    }
}

void TFrmExam::GradePaper()
{
    hideKeepingModal();
    ShowProgress(QStringLiteral("正在判卷..."));
    mode_ = ExamMode::Old;
    elapsed_ = clock_.text();
    try {
        const GradeResult result = gradePaper(*DM1, subject_, table_, elapsed_);
        score_ = result.score;
        belowPass_ = result.belowPass;
    } catch (const std::exception&) {
        HideProgress();
        showError(QStringLiteral("发生错误！"));
        // The review that follows keeps the paper, so "关闭" only closes the window.
        belowPass_ = false;
    }
    OpenPaper();
    HideProgress();
    show();
    FormShow();
}

} // namespace qiming
