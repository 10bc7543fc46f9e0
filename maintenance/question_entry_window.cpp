#include "question_entry_window.h"

#include "dialogs/settings_window.h"
#include "store/data_module.h"
#include "store/process_values.h"
#include "ui/action_button.h"
#include "ui/modal.h"
#include "ui/rich_text_editor.h"
#include "ui/style.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QSpinBox>

namespace qiming {

namespace {

constexpr int kTitleBand = 40;

QuestionForm::Captions entryCaptions()
{
    return {QStringLiteral("待选答案个数："), QStringLiteral("试题答案："), QStringLiteral("题    型："),
            QStringLiteral("试题对应考点最多为10条！\r如果要去掉考点，请选中要\r去掉的考点，再按键盘上的\r[Delete]键！"),
            1};
}

bool smallScreen()
{
    return processValues().ScreenMode == QLatin1String("800");
}

} // namespace

TFrmInPut::TFrmInPut(QWidget* parent) : QuestionForm(entryCaptions(), parent)
{
    setObjectName(QStringLiteral("FrmInPut"));
    setWindowTitle(QStringLiteral("试题录入"));
    setHeading(QStringLiteral("试题录入"), kTitleBand);

    Lb_cap = new QLabel(this);
    Lb_cap->setObjectName(QStringLiteral("Lb_cap"));
    Lb_cap->hide();

    stemLabel = new QLabel(QStringLiteral("试题内容："), this);
    explanationLabel = new QLabel(QStringLiteral("试题解析："), this);
    Re1 = new RichTextEditor(this);
    Re1->setObjectName(QStringLiteral("Re1"));
    Re2 = new RichTextEditor(this);
    Re2->setObjectName(QStringLiteral("Re2"));
    setTabOrder(Re1, Re2);

    SpeedButton2 = new ActionButton(QStringLiteral("使用说明"), this, QStringLiteral("SpeedButton2"));
    SpeedButton3 = new ActionButton(QStringLiteral("清除"), this, QStringLiteral("SpeedButton3"));
    SpeedButton4 = new ActionButton(QStringLiteral("保存"), this, QStringLiteral("SpeedButton4"));
    SpeedButton1 = new ActionButton(QStringLiteral("设置"), this, QStringLiteral("SpeedButton1"));
    SpeedButton7 = new ActionButton(QStringLiteral("关闭"), this, QStringLiteral("SpeedButton7"));
    SpeedButton6 = new ActionButton(QStringLiteral("×"), this, QStringLiteral("SpeedButton6"));
    SpeedButton6->setToolTip(QStringLiteral("关闭"));
    connect(SpeedButton2, &QAbstractButton::clicked, this, &TFrmInPut::epBtn_helpClick);
    connect(SpeedButton3, &QAbstractButton::clicked, this, &TFrmInPut::epBtn_ClearClick);
    connect(SpeedButton4, &QAbstractButton::clicked, this, &TFrmInPut::epBtn_SaveClick);
    connect(SpeedButton1, &QAbstractButton::clicked, this, &TFrmInPut::epBtn_ConfigClick);
    connect(SpeedButton7, &QAbstractButton::clicked, this, &TFrmInPut::epBtn_CloseClick);
    connect(SpeedButton6, &QAbstractButton::clicked, this, &TFrmInPut::SpeedButton6Click);
    connect(ComboBox1, &QComboBox::activated, this, &TFrmInPut::ComboBox1Change);

    applyLayout();
    FormCreate();
}

void TFrmInPut::FormCreate()
{
    savedCount_ = 0;
    SE_Num->setValue(5);
    loadTypes();
    if (ComboBox1->count() > 0)
        ComboBox1->setCurrentIndex(0);
}

void TFrmInPut::applyLayout()
{
    const bool s = smallScreen();
    placeOnScreen(s ? 762 : 931, s ? 480 : 611);
    const QFont text = style::songFont(s ? 13 : 15);
    for (QWidget* w : std::initializer_list<QWidget*>{stemLabel, explanationLabel, optionCountLabel, answerLabel,
                                                      typeLabel, pointsLabel, SE_Num, Edit1, ComboBox1, ListBox1})
        w->setFont(text);

    if (s) {
        stemLabel->setGeometry(40, 44, 200, 20);
        Re1->setGeometry(40, 64, 462, 175);
        explanationLabel->setGeometry(40, 246, 200, 20);
        Re2->setGeometry(40, 266, 462, 175);
    } else {
        stemLabel->setGeometry(59, 54, 200, 22);
        Re1->setGeometry(59, 80, 566, 225);
        explanationLabel->setGeometry(59, 315, 200, 22);
        Re2->setGeometry(59, 341, 566, 225);
    }

    // The information panel, from the top: option count, answer, type, points.
    const int left = s ? 522 : 650, fieldLeft = s ? 604 : 748, right = s ? 744 : 912;
    const int row = s ? 26 : 30, pitch = s ? 34 : 38, top = s ? 64 : 80;
    optionCountLabel->setGeometry(left, top, fieldLeft + 40 - left, row);
    SE_Num->setGeometry(s ? 640 : 790, top, s ? 60 : 70, row);
    answerLabel->setGeometry(left, top + pitch, fieldLeft - left, row);
    Edit1->setGeometry(fieldLeft, top + pitch, right - fieldLeft, row);
    typeLabel->setGeometry(left, top + 2 * pitch, fieldLeft - left, row);
    ComboBox1->setGeometry(fieldLeft, top + 2 * pitch, right - fieldLeft, row);
    const int pointsTop = top + 3 * pitch + (s ? 4 : 6);
    pointsLabel->setGeometry(left, pointsTop, 100, row);
    BtnAddFg->setGeometry(right - (s ? 80 : 96), pointsTop - 2, s ? 80 : 96, row + 4);
    ListBox1->setGeometry(left, pointsTop + row + 6, right - left, s ? 88 : 98);

    // The hot areas of the painted buttons.
    const QSize size = s ? QSize(84, 30) : QSize(100, 36);
    SpeedButton2->setGeometry(QRect(s ? QPoint(566, 304) : QPoint(692, 357), size));
    SpeedButton3->setGeometry(QRect(s ? QPoint(566, 342) : QPoint(692, 404), size));
    SpeedButton4->setGeometry(QRect(s ? QPoint(566, 380) : QPoint(692, 451), size));
    SpeedButton1->setGeometry(QRect(s ? QPoint(662, 404) : QPoint(810, 480), size));
    SpeedButton7->setGeometry(QRect(s ? QPoint(662, 442) : QPoint(810, 526), size));
    SpeedButton6->setGeometry(width() - 36, 7, 28, 26);
    BtnAddFg->setFont(style::songFont(s ? 13 : 14, true));
    for (ActionButton* b : {SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton1, SpeedButton7})
        b->setFont(style::songFont(s ? 14 : 16, true));
}

void TFrmInPut::paintEvent(QPaintEvent* event)
{
    QuestionForm::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(style::frameLine());
    p.setBrush(style::panelBackground());
    const QRect panel = optionCountLabel->geometry().united(ListBox1->geometry()).adjusted(-10, -10, 10, 10);
    p.drawRoundedRect(QRectF(panel), 6, 6);
}

void TFrmInPut::ComboBox1Change()
{
    unlockAnswerBoxes();
    if (isSubjectiveType(ComboBox1->currentText()))
        lockForSubjectiveType();
    else
        Edit1->clear();
}

void TFrmInPut::refuse(const QString& message, QWidget* field)
{
    modal::messageBox(QMessageBox::Information, QStringLiteral("提示"), message);
    field->setFocus();
}

void TFrmInPut::epBtn_SaveClick()
{
    unlockAnswerBoxes();
    if (Re1->isEmpty()) {
        refuse(QStringLiteral("请填写试题内容！"), Re1);
        return;
    }
    if (Edit1->text().trimmed().isEmpty()) {
        refuse(QStringLiteral("请填写试题答案！"), Edit1);
        return;
    }
    const int type = ComboBox1->currentIndex();
    if (type < 0 || type >= questionTypes().size()) {
        refuse(QStringLiteral("请选择题型！"), ComboBox1);
        return;
    }

    NewQuestion q;
    q.chapter = chapterCode_;
    q.optionCount = SE_Num->value();
    q.typeCode = questionTypes()[type].code;
    q.answer = Edit1->text().trimmed();
    q.stem = Re1->rtf();
    if (!Re2->isEmpty())
        q.explanation = Re2->rtf();
    q.points = linkedPoints().keys();

    const QString failed = QStringLiteral("保存试题出现错误！");
    try {
        const int sequence = nextSequence(DM1->ADOCn1);
        if (sequence > kMaxSequence) {
            modal::messageBox(QMessageBox::Warning, QStringLiteral("提示"), QStringLiteral("最多只能录入9999道题！"));
            return;
        }
        insertQuestion(DM1->ADOCn1, questionKey(q.chapter, q.typeCode, q.optionCount, sequence), q);
    } catch (const DbError&) {
        modal::messageBox(QMessageBox::Information, QStringLiteral("提示"), failed);
        return;
    }
    epBtn_ClearClick();
    ++savedCount_;
}

void TFrmInPut::epBtn_ClearClick()
{
    Re1->clear();
    Re2->clear();
    Edit1->clear();
    clearPoints();
    if (ComboBox1->count() > 0)
        ComboBox1->setCurrentIndex(0);
}

void TFrmInPut::epBtn_helpClick()
{
    showUsageNotes();
}

void TFrmInPut::epBtn_ConfigClick()
{
    processValues().ConfigMode = 0;
    TFrmConfig settings(this);
    modal::exec(settings);
}

void TFrmInPut::epBtn_CloseClick()
{
    unlockAnswerBoxes();
    close();
}

void TFrmInPut::SpeedButton6Click()
{
    epBtn_CloseClick();
}

} // namespace qiming
