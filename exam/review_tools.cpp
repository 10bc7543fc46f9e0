// The exam window's review tools: the answer reveal, the explanation, the related articles,
// discarding a question from future papers.

#include "exam_window.h"
#include "answering/paper_answers.h"

#include "dialogs/prompt_dialog.h"
#include "laws/answer_points.h"
#include "answering/answer_model.h"
#include "practice/explanation_popup.h"
#include "store/data_module.h"
#include "ui/answer_pad.h"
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
    const Dataset& q = paper();
    Panel2->toggleWith(*epEfTrBtn6, answerVerdict(shownPage(), Notebook1->controls(), q.text(QStringLiteral("A2")),
                                                  modelAnswerOf(q.value(QStringLiteral("jx")))));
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
    showQuestionPoints(this, paper().text(QStringLiteral("A1")));
}

void TFrmExam::epEfTrBtn12Click()
{
    if (paper().isEmpty())
        return;
    const bool discard = epEfTrBtn12->text() == QStringLiteral("本题作废");
    try {
        discardPaperQuestion(*DM1, paper(), discard);
    } catch (const DbError& e) {
        showError(e);
        return;
    }
    Label1->setText(discard ? QStringLiteral("本题已被您作废！") : QStringLiteral("本题曾被作废，现已被您取消！"));
    epEfTrBtn12->setText(discard ? QStringLiteral("取消作废") : QStringLiteral("本题作废"));
}

} // namespace qiming
