#include "notes_popup.h"

#include "dialogs/prompt_dialog.h"
#include "store/dataset.h"
#include "store/process_values.h"
#include "ui/action_button.h"
#include "ui/modal.h"
#include "ui/question_text.h"
#include "ui/style.h"

#include <QPlainTextEdit>

namespace qiming {

TFrmBj::TFrmBj(QWidget* parent) : SkinDialog(Frame::System, parent)
{
    setObjectName(QStringLiteral("FrmBj"));
    setWindowTitle(QStringLiteral("笔记"));
    placeOnScreen(392, 353);
    DBMemo1 = new QPlainTextEdit(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Notes are question text too: at the size "题目字号" gives (it cannot change while they are open).
    DBMemo1->setFont(style::songFont(qRound(14 * QuestionTextSize::instance().factor())));
    DBMemo1->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #fffdf2; border: 1px solid #9ab4d3; }"));
    DBMemo1->setGeometry(7, 7, 377, 305);
    epEfTrBtn1 = new ActionButton(QStringLiteral("关  闭"), this, QStringLiteral("epEfTrBtn1"));
    epEfTrBtn1->setGeometry((392 - 75) / 2, 320, 75, 26);
    connect(epEfTrBtn1, &QAbstractButton::clicked, this, &QWidget::close);
}

void TFrmBj::BindNote(Dataset& set, const QString& field)
{
    set_ = &set;
    field_ = field;
    set.edit();
    loaded_ = set.text(field);
    DBMemo1->setPlainText(loaded_);
}

void TFrmBj::closeQuery()
{
    if (!set_)
        return;
    const QString note = DBMemo1->toPlainText();
    try {
        set_->edit();
        // An untouched note keeps its stored value (NULL stays NULL); the row is posted anyway.
        if (note != loaded_)
            set_->setValue(field_, note);
        set_->post();
    } catch (const DbError& e) {
        set_->cancel();
        showError(e);
        return;
    }
    processValues().NoteHasText = !note.trimmed().isEmpty();
}

QString editNote(QWidget* owner, Dataset& set, const QString& field)
{
    TFrmBj popup(owner);
    try {
        popup.BindNote(set, field);
    } catch (const DbError& e) {
        showError(e);
        return QString();
    }
    modal::exec(popup);
    return processValues().NoteHasText ? QStringLiteral("有内容") : QStringLiteral("笔记");
}

} // namespace qiming
