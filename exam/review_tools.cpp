// The exam window's review tools: the answer reveal, the explanation, the related articles,
// discarding a question from future papers.

#include "exam_window.h"
#include "exam_answers.h"

#include "dialogs/prompt_dialog.h"
#include "laws/answer_points.h"
#include "practice/answer_model.h"
#include "practice/explanation_popup.h"
#include "store/data_module.h"
#include "ui/answer_reveal_panel.h"
#include "ui/action_button.h"
#include "ui/modal.h"
#include "ui/style.h"
#include "ui/wait_cursor.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QThread>

#include <memory>

namespace qiming {

namespace {
} // namespace

void TFrmExam::applyReviewTools()
{
    const ReviewTools tools = reviewToolsFor(paper());
    epEfTrBtn6->setEnabled(tools.answer);
    epEfTrBtn4->setEnabled(tools.explain);
    epEfTrBtn9->setEnabled(tools.points);
    epEfTrBtn12->setEnabled(true);
    epEfTrBtn12->setText(tools.discardCaption);
    Label1->setText(tools.status);
}

void TFrmExam::epEfTrBtn6Click()
{
    if (epEfTrBtn6->text() == QStringLiteral("答案")) {
        const Verdict v = answerVerdict(shownPage_, controlsOf(shownPage_), paper().text(QStringLiteral("A2")));
        Panel2->showVerdict(v.line, v.given, v.correct);
    }
    ToggleAnswerPanel();
}

void TFrmExam::ToggleAnswerPanel()
{
    if (epEfTrBtn6->text() == QStringLiteral("答案")) {
        epEfTrBtn6->setText(QStringLiteral("返回"));
        Panel2->slideOpen();
    } else {
        epEfTrBtn6->setText(QStringLiteral("答案"));
        Panel2->slideShut();
    }
}

void TFrmExam::epEfTrBtn4Click()
{
    std::unique_ptr<TFrmJx> popup;
    {
        WaitCursor wait;
        popup = std::make_unique<TFrmJx>(this);
        popup->BindRichText(paper(), QStringLiteral("jx"));
    }
    modal::exec(*popup);
}

void TFrmExam::epEfTrBtn9Click()
{
    TfrmAnswFagui points(this);
    bool linked = false;
    try {
        linked = points.LoadQuestionPoints(paper().text(QStringLiteral("A1")));
    } catch (const DbError& e) {
        showError(e.message());
    }
    if (linked)
        modal::exec(points);
}

void TFrmExam::epEfTrBtn12Click()
{
    if (paper().isEmpty())
        return;
    const bool discard = epEfTrBtn12->text() == QStringLiteral("本题作废");
    try {
        discardQuestion(*DM1, paper(), discard);
    } catch (const DbError& e) {
        showError(e.message());
        return;
    }
    Label1->setText(discard ? QStringLiteral("本题已被您作废！") : QStringLiteral("本题曾被作废，现已被您取消！"));
    epEfTrBtn12->setText(discard ? QStringLiteral("取消作废") : QStringLiteral("本题作废"));
}

} // namespace qiming
