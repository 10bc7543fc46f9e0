#include "question_editor_window.h"

#include "dialogs/prompt_dialog.h"
#include "store/data_module.h"
#include "store/process_values.h"
#include "ui/action_button.h"
#include "ui/rich_text_editor.h"
#include "ui/style.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpinBox>

namespace qiming {

namespace {

QuestionForm::Captions editorCaptions()
{
    return {QStringLiteral("备选个数："), QStringLiteral("答　　案："), QStringLiteral("题　　型："),
            QStringLiteral("试题对应知识点最多为10条！\r如果要去掉知识点，请选中要\r去掉的知识点，再按键盘上的\r[Delete]键！"),
            2};
}

bool smallScreen()
{
    return processValues().ScreenMode == QLatin1String("800");
}

QString slotField(int slot)
{
    return QStringLiteral("k%1").arg(slot + 3);
}

// The question row's fields the editor writes, as the practice window's query holds them.
QStringList editedFields(const Dataset& q)
{
    QStringList fields{QStringLiteral("a2_1"), QStringLiteral("a2"), QStringLiteral("a13"), QStringLiteral("ecount")};
    for (int i = 0; i < kMaxLinkedPoints; ++i)
        fields << slotField(i);
    QStringList present;
    for (const QString& f : fields) {
        if (q.fieldIndex(f) >= 0)
            present << f;
    }
    return present;
}

void writeFields(Dataset& q, const QHash<QString, QVariant>& values)
{
    q.edit();
    for (auto it = values.begin(); it != values.end(); ++it)
        q.setValue(it.key(), it.value());
    q.post();
}

void reportSaveError()
{
    showError(QStringLiteral("保存试题出现错误！"));
}

} // namespace

TfrmTedit::TfrmTedit(QWidget* parent) : QuestionForm(editorCaptions(), parent)
{
    setObjectName(QStringLiteral("frmTedit"));
    setWindowTitle(QStringLiteral("试题修改"));

    caseLabel = new QLabel(QStringLiteral("题目："), this);
    stemLabel = new QLabel(QStringLiteral("试题内容："), this);
    explanationLabel = new QLabel(QStringLiteral("试题解析："), this);
    RxDBRichEdit3 = new RichTextEditor(this);
    RxDBRichEdit3->setObjectName(QStringLiteral("RxDBRichEdit3"));
    RxDBRichEdit3->setToolTip(QStringLiteral("题目"));
    RxDBRichEdit1 = new RichTextEditor(this);
    RxDBRichEdit1->setObjectName(QStringLiteral("RxDBRichEdit1"));
    RxDBRichEdit1->setToolTip(QStringLiteral("题目"));
    RxDBRichEdit2 = new RichTextEditor(this);
    RxDBRichEdit2->setObjectName(QStringLiteral("RxDBRichEdit2"));
    setTabOrder(RxDBRichEdit3, RxDBRichEdit1);
    setTabOrder(RxDBRichEdit1, RxDBRichEdit2);

    // A type name may also be typed; it is looked up by name when saving.
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    connect(ComboBox1, &QComboBox::currentTextChanged, this, &TfrmTedit::ComboBox1Change);

    SpeedButton4 = new ActionButton(QStringLiteral("保存"), this, QStringLiteral("SpeedButton4"));
    SpeedButton3 = new ActionButton(QStringLiteral("取消"), this, QStringLiteral("SpeedButton3"));
    SpeedButton2 = new ActionButton(QStringLiteral("使用说明"), this, QStringLiteral("SpeedButton2"));
    connect(SpeedButton4, &QAbstractButton::clicked, this, &TfrmTedit::SpeedButton4Click);
    connect(SpeedButton3, &QAbstractButton::clicked, this, &TfrmTedit::SpeedButton3Click);
    connect(SpeedButton2, &QAbstractButton::clicked, this, &TfrmTedit::SpeedButton2Click);
    applyLayout();
}

void TfrmTedit::showEvent(QShowEvent* event)
{
    QuestionForm::showEvent(event);
    if (!shown_ && !event->spontaneous()) {
        shown_ = true;
        FormShow();
    }
}

void TfrmTedit::applyLayout()
{
    const bool s = smallScreen();
    placeOnScreen(s ? 780 : 944, s ? 490 : 623);
    const QFont text = style::songFont(s ? 13 : 15);
    for (QWidget* w : std::initializer_list<QWidget*>{caseLabel, stemLabel, explanationLabel, optionCountLabel,
                                                      answerLabel, typeLabel, pointsLabel, SE_Num, Edit1, ComboBox1,
                                                      ListBox1})
        w->setFont(text);

    // Boxes on the left: shared stem, stem, explanation, each under its caption.
    const int boxLeft = s ? 16 : 20, boxWidth = s ? 445 : 560, caption = s ? 16 : 20;
    const QRect caseBox = s ? QRect(boxLeft, 24, boxWidth, 115) : QRect(boxLeft, 34, boxWidth, 150);
    const QRect stemBox = s ? QRect(boxLeft, 160, boxWidth, 115) : QRect(boxLeft, 214, boxWidth, 150);
    const QRect explanationBox = s ? QRect(boxLeft, 294, boxWidth, 155) : QRect(boxLeft, 394, boxWidth, 205);
    caseLabel->setGeometry(boxLeft, caseBox.top() - caption, 200, caption);
    RxDBRichEdit3->setGeometry(caseBox);
    RxDBRichEdit3->setVisible(showsCase_);
    caseLabel->setVisible(showsCase_);
    // Without a shared stem the stem box takes the shared stem's place as well.
    const QRect stem = showsCase_ ? stemBox : stemBox.adjusted(0, caseBox.top() - stemBox.top(), 0, 0);
    stemLabel->setGeometry(boxLeft, stem.top() - caption, 200, caption);
    RxDBRichEdit1->setGeometry(stem);
    explanationLabel->setGeometry(boxLeft, explanationBox.top() - caption, 200, caption);
    RxDBRichEdit2->setGeometry(explanationBox);

    // The information column on the right: title, fields, exam points, buttons.
    const int left = s ? 471 : 600, fieldLeft = s ? 606 : 710, right = s ? 753 : 924, row = s ? 26 : 30;
    titleArea_ = QRect(left, 4, right - left, s ? 30 : 32);
    const int tops[] = {48, s ? 84 : 90, s ? 120 : 131};
    optionCountLabel->setGeometry(left, tops[0], fieldLeft - left, row);
    SE_Num->setGeometry(fieldLeft, tops[0], s ? 60 : 70, row);
    answerLabel->setGeometry(left, tops[1], fieldLeft - left, row);
    Edit1->setGeometry(fieldLeft, tops[1], right - fieldLeft, row);
    typeLabel->setGeometry(left, tops[2], fieldLeft - left, row);
    ComboBox1->setGeometry(fieldLeft, tops[2], right - fieldLeft, row);
    const QRect list = s ? QRect(471, 194, 282, 191) : QRect(left, 214, right - left, 226);
    pointsLabel->setGeometry(left, list.top() - row - 6, 100, row);
    BtnAddFg->setGeometry(list.right() + 1 - (s ? 80 : 96), list.top() - row - 8, s ? 80 : 96, row + 2);
    ListBox1->setGeometry(list);

    const int buttonTop = s ? 428 : 458;
    const QSize size = s ? QSize(88, 32) : QSize(100, 36);
    SpeedButton4->setGeometry(QRect(QPoint(left, buttonTop), size));
    SpeedButton3->setGeometry(QRect(QPoint(s ? 571 : 712, buttonTop), size));
    SpeedButton2->setGeometry(QRect(QPoint(s ? 670 : 824, buttonTop), size));
    BtnAddFg->setFont(style::songFont(s ? 13 : 14, true));
    for (ActionButton* b : {SpeedButton4, SpeedButton3, SpeedButton2})
        b->setFont(style::songFont(s ? 14 : 16, true));
    update();
}

void TfrmTedit::paintEvent(QPaintEvent* event)
{
    QuestionForm::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient band(0, titleArea_.top(), 0, titleArea_.bottom());
    band.setColorAt(0, style::accent());
    band.setColorAt(1, style::accentDark());
    p.setPen(Qt::NoPen);
    p.setBrush(band);
    p.drawRoundedRect(QRectF(titleArea_), 6, 6);
    p.setPen(style::titleText());
    p.setFont(style::songFont(smallScreen() ? 20 : 22, true));
    p.drawText(titleArea_, Qt::AlignCenter, QStringLiteral("试 题 修 改"));

    p.setPen(style::frameLine());
    p.setBrush(style::panelBackground());
    const QRect panel = optionCountLabel->geometry().united(ListBox1->geometry()).adjusted(-8, -8, 8, 8);
    p.drawRoundedRect(QRectF(panel), 6, 6);
    const QRect shelf = SpeedButton4->geometry().united(SpeedButton2->geometry()).adjusted(-8, -8, 8, 8);
    p.setBrush(QColor(0xE3, 0xEC, 0xF7));
    p.drawRoundedRect(QRectF(shelf), 8, 8);

    // Which question is being changed.
    p.setPen(style::accentDark());
    p.setFont(style::songFont(smallScreen() ? 12 : 13));
    // Below the buttons, or on the small screen in the gap above them.
    const QRect line = smallScreen() ? QRect(shelf.left(), panel.bottom() + 4, shelf.width(), shelf.top() - panel.bottom() - 6)
                                     : QRect(shelf.left(), shelf.bottom() + 6, shelf.width(), 22);
    p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("试题编号：") + key_);
}

void TfrmTedit::FormShow()
{
    try {
        loadQuestion();
    } catch (const DbError&) {
        showError(QStringLiteral("无法打开试题！"));
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
    }
}

void TfrmTedit::loadQuestion()
{
    const Dataset& q = DM1->Cn1Query_tm;
    const Dataset& nr = DM1->cn1query_nr;
    RxDBRichEdit1->setValue(nr.value(QStringLiteral("a15")));
    RxDBRichEdit2->setValue(nr.value(QStringLiteral("jx")));
    SE_Num->setValue(int(q.integer(QStringLiteral("a2_1"))));
    Edit1->setText(q.text(QStringLiteral("a2")));

    const QString key = q.text(QStringLiteral("a1"));
    key_ = key;
    showsCase_ = isCasePart(key);
    if (showsCase_) {
        Dataset& shared = DM1->Cn1Query2;
        shared.close();
        shared.setSql(QStringLiteral("select * from tab_title where A1=:A1"), {caseKeyOf(key)});
        shared.open();
        RxDBRichEdit3->setValue(shared.value(QStringLiteral("A15")));
    }
    applyLayout();
    // Only a box the user changes is written back; the others keep their stored text untouched.
    for (RichTextEditor* box : {RxDBRichEdit3, RxDBRichEdit1, RxDBRichEdit2})
        box->document()->setModified(false);

    {
        QSignalBlocker block(ComboBox1);
        loadTypes();
        ComboBox1->setCurrentIndex(-1);
        ComboBox1->setEditText(QString());
        const QString type = q.text(QStringLiteral("a13"));
        for (int i = 0; i < questionTypes().size(); ++i) {
            if (QString::number(questionTypes()[i].code) == type)
                ComboBox1->setCurrentIndex(i);
        }
    }
    if (isSubjectiveType(ComboBox1->currentText()))
        lockForSubjectiveType();

    QStringList keys;
    for (int i = 0; i < kMaxLinkedPoints; ++i) {
        const QString k = q.text(slotField(i));
        if (!k.isEmpty())
            keys << k;
    }
    const QStringList lines = storedPointLines(DM1->ADOCn1, keys);
    LinkedPoints points;
    for (int i = 0; i < keys.size(); ++i)
        points.add(keys[i], lines[i]);
    setPoints(points);
}

void TfrmTedit::ComboBox1Change()
{
    unlockAnswerBoxes();
    if (isSubjectiveType(ComboBox1->currentText()))
        lockForSubjectiveType();
}

void TfrmTedit::SpeedButton4Click()
{
    save();
}

void TfrmTedit::save()
{
    const int subject = processValues().examSubject();
    Dataset& q = DM1->Cn1Query_tm;

    QuestionEdit e;
    e.key = q.text(QStringLiteral("a1"));
    e.subject = subject;
    e.optionCount = SE_Num->value();
    e.answer = Edit1->text().trimmed();
    e.typeName = ComboBox1->currentText();
    if (RxDBRichEdit1->document()->isModified())
        e.stem = QVariant(RxDBRichEdit1->rtf());
    if (RxDBRichEdit2->document()->isModified())
        e.explanation = RxDBRichEdit2->isEmpty() ? QVariant() : QVariant(RxDBRichEdit2->rtf());
    if (showsCase_ && RxDBRichEdit3->document()->isModified())
        e.caseText = QVariant(RxDBRichEdit3->rtf());
    e.points = linkedPoints().keys();

    // The question query's row mirrors what the bank holds: it changes with the save, and
    // gets its old values back when the save fails after it changed.
    const QStringList fields = editedFields(q);
    QHash<QString, QVariant> before;
    for (const QString& f : fields)
        before.insert(f, q.value(f));
    bool mirrored = false;
    try {
        Transaction tx(DM1->ADOCn1);
        const EditedQuestion edited = saveQuestionEdit(DM1->ADOCn1, e);
        QHash<QString, QVariant> after{{QStringLiteral("a2_1"), e.optionCount},
                                       {QStringLiteral("a2"), e.answer},
                                       {QStringLiteral("a13"), edited.typeCode},
                                       {QStringLiteral("ecount"), edited.editCount}};
        for (int i = 0; i < kMaxLinkedPoints; ++i)
            after.insert(slotField(i), i < e.points.size() ? e.points[i] : QString());
        for (auto it = after.begin(); it != after.end();)
            it = fields.contains(it.key()) ? std::next(it) : after.erase(it);
        writeFields(q, after);
        mirrored = true;
        tx.commit();
    } catch (const DbError&) {
        q.cancel();
        if (mirrored) {
            try {
                writeFields(q, before);
            } catch (const DbError&) {
                // The bank is as it was; only the row shown may be off until it is reloaded.
            }
        }
        reportSaveError();
        return;
    }
    saved_ = true;
    try {
        DM1->cn1query_nr.requery();
        if (showsCase_)
            DM1->Cn1Query2.requery();
    } catch (const DbError&) {
        showError(QStringLiteral("无法打开试题！"));
    }
    close();
}

void TfrmTedit::SpeedButton3Click()
{
    close();
}

void TfrmTedit::SpeedButton2Click()
{
    showUsageNotes();
}

} // namespace qiming
