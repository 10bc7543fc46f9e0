// The exam window's components, its two layouts and its background.

#include "exam_window.h"
#include "pause_cover.h"

#include "answering/answer_model.h"
#include "store/dataset.h"
#include "store/process_values.h"
#include "ui/answer_reveal_panel.h"
#include "ui/action_button.h"
#include "ui/image_button.h"
#include "ui/option_button.h"
#include "dialogs/prompt_dialog.h"
#include "ui/rich_text_viewer.h"
#include "ui/style.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>

namespace qiming {

namespace {

// Where the elements sit for one screen mode.
struct ExamLayout {
    QSize client;
    QPoint at; // (-1, -1): centred
    QRect questionArea, answerPanel;
    QPoint previous, next;
    int upperTop, lowerTop;
    std::array<int, 4> rowLefts;
    QRect sideBoard, questionButtons;
    // Inside the side board: the two small buttons, the pause button, the clock.
    int buttonTop, buttonHeight, pauseTop, clockTop, clockHeight;
};

const ExamLayout& layoutFor(bool small)
{
    static const ExamLayout design{{917, 585}, {-1, -1},           {1, 42, 744, 471},  {92, 522, 266, 46},
                                   {12, 528},  {361, 529},         520,                545,
                                   {600, 675, 750, 825},           {747, 2, 162, 511}, {6, 106, 149, 401},
                                   20,         24,                 48,                 76,
                                   26};
    static const ExamLayout compact{{773, 478}, {24, 76},          {1, 42, 600, 375},  {84, 425, 266, 46},
                                    {4, 431},   {353, 432},        423,                449,
                                    {449, 524, 599, 674},          {605, 2, 153, 415}, {10, 117, 131, 288},
                                    18,         22,                44,                 70,
                                    26};
    return small ? compact : design;
}

QLabel* label(const QString& text, QWidget* parent, const QString& name = QString())
{
    auto* l = new QLabel(text, parent);
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

constexpr int kQuestionColumns = 5;
constexpr int kButtonSpacing = 2;

} // namespace

void TFrmExam::buildComponents()
{
    setObjectName(QStringLiteral("FrmExam"));
    buildTitleStrip();
    buildQuestionArea();
    buildSideBoard();
    buildActionButtons();
}

void TFrmExam::buildTitleStrip()
{
    // The top strip: title and status line, then the question number and its type.
    questionLine_ = new QWidget(this);
    epLabel2 = label(QString(), this, QStringLiteral("epLabel2"));
    epLabel2->setStyleSheet(QStringLiteral("color: %1;").arg(style::accentDark().name()));
    Label1 = label(QString(), this, QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1->setStyleSheet(QStringLiteral("color: %1;").arg(style::wrongAnswer().name()));
    auto* line = new QHBoxLayout(questionLine_);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    Label5 = label(QStringLiteral("1"), questionLine_, QStringLiteral("Label5"));
    Label5->setStyleSheet(QStringLiteral("color: %1; font-weight: bold; padding: 0 3px;").arg(style::accent().name()));
    Label7 = label(QString(), questionLine_, QStringLiteral("Label7"));
    Label7->setStyleSheet(QStringLiteral("padding-left: 16px; color: #333333;"));
    line->addWidget(label(QStringLiteral("第"), questionLine_));
    line->addWidget(Label5);
    line->addWidget(label(QStringLiteral("题"), questionLine_));
    line->addWidget(Label7);
    line->addStretch(1);

}

void TFrmExam::buildQuestionArea()
{
    // Question area: the group's shared stem above, the question's own text below.
    Panel1 = new StemView(QStringLiteral("Splitter1"), this);

    // Answer reveal: opens over the question area.
    Panel2 = new AnswerRevealPanel(this);

    Notebook1 = new AnswerPad(this);
    connect(Panel1, &StemView::questionShown, Notebook1, &AnswerPad::describeOptions);
    fcBG_one = Notebook1->singleOptions;
    fcBG_many = Notebook1->multiOptions;

}

void TFrmExam::buildSideBoard()
{
    // Side board: settings, desktop, pause, the time display and the question numbers.
    GroupBox1 = new QGroupBox(QStringLiteral("提示板"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setStyleSheet(QStringLiteral(
        "QGroupBox { background: white; border: 1px solid #9ab4d3; border-radius: 6px; margin-top: 0px; }"
        "QGroupBox::title { subcontrol-origin: padding; subcontrol-position: top center; color: %1; padding: 1px 4px; }")
                                 .arg(style::accentDark().name()));
    timePages = new QStackedWidget(GroupBox1);
    timePages->setObjectName(QStringLiteral("timePages"));
    epLb_time1 = label(QStringLiteral("0:00:00"), nullptr, QStringLiteral("epLb_time1"));
    epLb_time1->setAlignment(Qt::AlignCenter);
    epLb_time1->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 3px; font-weight: bold;")
                                  .arg(style::displayDigits().name(), style::displayBackground().name()));
    timePages->addWidget(epLb_time1);
    auto* review = new QWidget;
    review->setObjectName(QStringLiteral("查卷时"));
    auto* reviewRows = new QVBoxLayout(review);
    reviewRows->setContentsMargins(2, 0, 2, 0);
    reviewRows->setSpacing(2);
    auto* usedRow = new QHBoxLayout;
    usedCaption_ = label(QStringLiteral("用时："), review);
    epLb_time2 = label(QString(), review, QStringLiteral("epLb_time2"));
    epLb_time2->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(style::accent().name()));
    usedRow->addWidget(usedCaption_);
    usedRow->addWidget(epLb_time2, 1);
    reviewRows->addLayout(usedRow);
    Lb_zfs = label(QString(), review, QStringLiteral("Lb_zfs"));
    Lb_zfs->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(style::wrongAnswer().name()));
    reviewRows->addWidget(Lb_zfs);
    timePages->addWidget(review);

    questionScroll = new QScrollArea(GroupBox1);
    questionScroll->setObjectName(QStringLiteral("questionScroll"));
    questionScroll->setFrameShape(QFrame::NoFrame);
    questionScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    questionScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    questionScroll->verticalScrollBar()->setStyleSheet(QStringLiteral("QScrollBar:vertical { width: 9px; }"));
    questionScroll->setFocusPolicy(Qt::NoFocus);
    fcBG_th = new ImageButtonGroup(kQuestionColumns);
    fcBG_th->setObjectName(QStringLiteral("fcBG_th"));
    fcBG_th->setSpacing(kButtonSpacing);
    for (int i = 0; i < kQuestionButtons; ++i)
        fcBG_th->addButton(QString::number(i + 1), 0);
    questionScroll->setWidget(fcBG_th);

}

void TFrmExam::buildActionButtons()
{
    suiPanel1 = new PauseCover(this);
    suiPanel1->epRunPanel1->setLines({QStringLiteral("你知道么？"), QString(), QStringLiteral("启明学堂有以下特点："),
                                      QString(), QStringLiteral("海量题库，涵盖全面； "), QString(),
                                      QStringLiteral("考点关联，错题重做； "), QString(),
                                      QStringLiteral("智能组卷，电脑评判； "), QString(),
                                      QStringLiteral("筛选重点，分类输出； "), QString(),
                                      QStringLiteral("一盘在手，全局把握。")});

    auto button = [this](const char* caption, const char* name, QWidget* parent) {
        return new ActionButton(QString::fromUtf8(caption), parent, QString::fromLatin1(name));
    };
    epEfTrBtn1 = button("上一题", "epEfTrBtn1", this);
    epEfTrBtn2 = button("下一题", "epEfTrBtn2", this);
    epEfTrBtn3 = button("交卷", "epEfTrBtn3", this);
    epEfTrBtn6 = button("答案", "epEfTrBtn6", this);
    epEfTrBtn10 = button("生成文档", "epEfTrBtn10", this);
    epEfTrBtn5 = button("笔记", "epEfTrBtn5", this);
    epEfTrBtn9 = button("考点", "epEfTrBtn9", this);
    epEfTrBtn12 = button("本题作废", "epEfTrBtn12", this);
    epEfTrBtn4 = button("解析", "epEfTrBtn4", this);
    epEfTrBtn7 = button("关闭", "epEfTrBtn7", this);
    epEfTrBtn8 = button("设置", "epEfTrBtn8", GroupBox1);
    epEfTrBtn11 = button("桌面", "epEfTrBtn11", GroupBox1);
    epEfTrBtn13 = button("暂停考试", "epEfTrBtn13", GroupBox1);

    const std::pair<ActionButton*, void (TFrmExam::*)()> handlers[] = {
        {epEfTrBtn1, &TFrmExam::epEfTrBtn1Click},   {epEfTrBtn2, &TFrmExam::epEfTrBtn2Click},
        {epEfTrBtn3, &TFrmExam::epEfTrBtn3Click},   {epEfTrBtn7, &TFrmExam::epEfTrBtn3Click},
        {epEfTrBtn6, &TFrmExam::epEfTrBtn6Click},   {epEfTrBtn10, &TFrmExam::epEfTrBtn10Click},
        {epEfTrBtn5, &TFrmExam::epEfTrBtn5Click},   {epEfTrBtn9, &TFrmExam::epEfTrBtn9Click},
        {epEfTrBtn12, &TFrmExam::epEfTrBtn12Click}, {epEfTrBtn4, &TFrmExam::epEfTrBtn4Click},
        {epEfTrBtn8, &TFrmExam::epEfTrBtn8Click},   {epEfTrBtn11, &TFrmExam::epEfTrBtn11Click},
        {epEfTrBtn13, &TFrmExam::epEfTrBtn13Click},
    };
    // No error may unwind through the event loop: each handler runs guarded.
    for (const auto& [b, handler] : handlers)
        connect(b, &QAbstractButton::clicked, this, [this, h = handler] { runGuarded([this, h] { (this->*h)(); }); });
    connect(fcBG_th, &ImageButtonGroup::changed, this, [this](int i) { runGuarded([this, i] { fcBG_thChange(i); }); });

    setToolTip(QStringLiteral("键盘上的'A,B,C,D,E,F',分别代表选项A,B,C,D,E,F,\n回车键进行下一题,BackSpace键返回上一题."));
}

void TFrmExam::applyLayout(bool small)
{
    const ExamLayout& l = layoutFor(small);
    placeOnScreen(l.client.width(), l.client.height());
    if (l.at.x() >= 0) {
        const QScreen* s = screen();
        const QRect area = s ? s->availableGeometry() : QRect(QPoint(0, 0), l.client);
        // Across as designed; down where placeOnScreen put it, clear of the menu's text.
        if (area.width() >= l.at.x() + width())
            move(area.left() + l.at.x(), y());
    }

    const int stripTop = 3, rowHeight = (l.questionArea.top() - stripTop - 3) / 2;
    epLabel2->setGeometry(8, stripTop, l.questionArea.width() * 2 / 3, rowHeight);
    epLabel2->setFont(style::sansFont(small ? 14 : 15, true));
    Label1->setGeometry(l.questionArea.width() / 3, stripTop, l.questionArea.right() - l.questionArea.width() / 3 - 4,
                        rowHeight);
    Label1->setFont(style::songFont(small ? 13 : 14, true));
    questionLine_->setGeometry(8, stripTop + rowHeight + 1, l.questionArea.width() - 8, rowHeight);
    for (QLabel* lb : questionLine_->findChildren<QLabel*>())
        lb->setFont(style::songFont(small ? 13 : 14, lb == Label5));

    Panel1->setGeometry(l.questionArea);
    Panel2->placeOver(l.questionArea);

    Notebook1->setGeometry(l.answerPanel);
    epEfTrBtn1->setGeometry(QRect(l.previous, QSize(78, 32)));
    epEfTrBtn2->setGeometry(QRect(l.next, QSize(78, 32)));
    const std::array<ActionButton*, 4> upper{epEfTrBtn3, epEfTrBtn6, epEfTrBtn10, epEfTrBtn5};
    const std::array<ActionButton*, 4> lower{epEfTrBtn9, epEfTrBtn12, epEfTrBtn4, epEfTrBtn7};
    for (size_t i = 0; i < 4; ++i) {
        upper[i]->setGeometry(l.rowLefts[i], l.upperTop, 75, 25);
        lower[i]->setGeometry(l.rowLefts[i], l.lowerTop, 75, 25);
    }

    GroupBox1->setGeometry(l.sideBoard);
    GroupBox1->setFont(style::sansFont(small ? 12 : 13, true));
    const int inner = l.sideBoard.width() - 12;
    epEfTrBtn8->setGeometry(6, l.buttonTop, inner / 2 - 2, l.buttonHeight);
    epEfTrBtn11->setGeometry(6 + inner / 2 + 2, l.buttonTop, inner / 2 - 2, l.buttonHeight);
    epEfTrBtn13->setGeometry(6, l.pauseTop, inner, l.buttonHeight);
    placeTimeDisplay();
    epLb_time1->setFont(style::sansFont(small ? 15 : 17, true));
    for (QLabel* lb : {usedCaption_, epLb_time2, Lb_zfs})
        lb->setFont(style::songFont(small ? 13 : 14, true));

    questionScroll->setGeometry(l.questionButtons);
    const int buttonWidth =
        (l.questionButtons.width() - 9 - 1 - (kQuestionColumns - 1) * kButtonSpacing) / kQuestionColumns;
    const int buttonHeight = std::min(22, buttonWidth);
    const int rows = (kQuestionButtons + kQuestionColumns - 1) / kQuestionColumns;
    fcBG_th->resize(kQuestionColumns * buttonWidth + (kQuestionColumns - 1) * kButtonSpacing,
                    rows * buttonHeight + (rows - 1) * kButtonSpacing);
    for (int i = 0; i < fcBG_th->count(); ++i)
        fcBG_th->button(i)->setFont(style::songFont(small ? 10 : 11, true));

    for (ActionButton* b : findChildren<ActionButton*>())
        b->setFont(style::songFont(small ? 12 : 14));
    update();
}

void TFrmExam::placeTimeDisplay()
{
    const ExamLayout& l = layoutFor(processValues().ScreenMode == QLatin1String("800"));
    const int inner = l.sideBoard.width() - 12;
    // The clock sits below the pause button; the review's two lines take the pause button's place.
    if (mode_ == ExamMode::Old)
        timePages->setGeometry(6, l.pauseTop, inner, l.questionButtons.top() - l.pauseTop - 4);
    else
        timePages->setGeometry(6, l.clockTop, inner, l.clockHeight);
}

void TFrmExam::paintEvent(QPaintEvent* event)
{
    SkinDialog::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ExamLayout& l = layoutFor(processValues().ScreenMode == QLatin1String("800"));
    // A shelf behind the answer panel and the action buttons.
    p.setPen(style::frameLine());
    p.setBrush(style::panelBackground());
    const int shelfTop = l.upperTop - 5;
    p.drawRoundedRect(QRectF(4, shelfTop, width() - 9, height() - shelfTop - 5), 6, 6);
    p.setPen(QPen(style::frameLine(), 1, Qt::DotLine));
    const int sep = l.rowLefts[0] - 12;
    p.drawLine(sep, shelfTop + 6, sep, height() - 11);
}

} // namespace qiming
