#include "question_form.h"

#include "law_selection.h"
#include "list_style.h"

#include "store/data_module.h"
#include "store/process_values.h"
#include "ui/action_button.h"
#include "ui/modal.h"
#include "ui/style.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QValidator>

namespace qiming {

namespace {

// Answer letters are upper case whatever the keyboard gives.
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

} // namespace

QuestionForm::QuestionForm(const Captions& captions, QWidget* parent)
    : SkinDialog(Frame::Borderless, parent), captions_(captions)
{
    optionCountLabel = new QLabel(captions.optionCount, this);
    answerLabel = new QLabel(captions.answer, this);
    typeLabel = new QLabel(captions.type, this);
    pointsLabel = new QLabel(QStringLiteral("对应考点："), this);

    SE_Num = new QSpinBox(this);
    SE_Num->setObjectName(QStringLiteral("SE_Num"));
    SE_Num->setRange(1, 7);
    SE_Num->setValue(5);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(100);
    Edit1->setValidator(new UpperCaseValidator(Edit1));

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));

    BtnAddFg = new ActionButton(QStringLiteral("添加考点"), this, QStringLiteral("BtnAddFg"));
    connect(BtnAddFg, &QAbstractButton::clicked, this, &QuestionForm::BtnAddFgClick);

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    styleList(ListBox1);
    ListBox1->setToolTip(QStringLiteral("点击\"Delete\"键可以删除考点"));
    ListBox1->installEventFilter(this);
}

void QuestionForm::loadTypes()
{
    const int subject = processValues().examSubject();
    Dataset& table = DM1->Cn1Table_tx;
    DM1->openTypeTable(subject);
    table.sortBy(QStringLiteral("A1"), true);
    types_ = readQuestionTypes(table);
    ComboBox1->clear();
    for (const QuestionType& t : types_)
        ComboBox1->addItem(t.name);
}

void QuestionForm::lockForSubjectiveType()
{
    SE_Num->setValue(1);
    SE_Num->setEnabled(false);
    Edit1->setText(QStringLiteral("1"));
    Edit1->setEnabled(false);
}

void QuestionForm::unlockAnswerBoxes()
{
    SE_Num->setEnabled(true);
    Edit1->setEnabled(true);
}

void QuestionForm::BtnAddFgClick()
{
    if (ListBox1->count() >= kMaxLinkedPoints) {
        modal::messageBox(QMessageBox::Information, QStringLiteral("提示"),
                          QString(captions_.pointLimit).replace(QLatin1Char('\r'), QLatin1Char('\n')));
        return;
    }
    processValues().LinkedPointCount = ListBox1->count();
    TFrmSelectFG dialog(this);
    dialog.setPage(TFrmSelectFG::SelectionPage);
    dialog.setCallerMark(captions_.callerMark);
    dialog.setLinkedKeys(points_.keys());
    if (modal::exec(dialog) != QDialog::Accepted)
        return;
    const QString entry = dialog.entryName();
    for (const TFrmSelectFG::Choice& c : dialog.choices()) {
        // A key already linked is skipped; the next ticked article is still considered.
        if (c.chosen)
            points_.add(c.key, pointLine(entry, c.title));
    }
    showPoints();
}

void QuestionForm::ListBox1KeyDown(int key)
{
    const int row = ListBox1->currentRow();
    if (key != Qt::Key_Delete || row < 0 || ListBox1->currentItem() == nullptr ||
        !ListBox1->currentItem()->isSelected())
        return;
    points_.removeAt(row);
    showPoints();
}

bool QuestionForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ListBox1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Delete) {
            ListBox1KeyDown(key);
            return true;
        }
    }
    return SkinDialog::eventFilter(watched, event);
}

void QuestionForm::setPoints(const LinkedPoints& points)
{
    points_ = points;
    showPoints();
}

void QuestionForm::clearPoints()
{
    points_.clear();
    showPoints();
}

void QuestionForm::showPoints()
{
    ListBox1->clear();
    ListBox1->addItems(points_.lines());
}

void QuestionForm::showUsageNotes()
{
    TFrmSelectFG dialog(this);
    dialog.setPage(TFrmSelectFG::UsagePage);
    dialog.setCallerMark(captions_.callerMark);
    modal::exec(dialog);
}

} // namespace qiming
