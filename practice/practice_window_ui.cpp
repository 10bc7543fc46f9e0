// The practice window's components, their two layouts and its background.

#include "practice_window.h"

#include "store/process_values.h"
#include "store/dataset.h"
#include "ui/answer_reveal_panel.h"
#include "ui/action_button.h"
#include "ui/clock_label.h"
#include "ui/elided_label.h"
#include "ui/gauge.h"
#include "ui/image_button.h"
#include "ui/option_button.h"
#include "ui/pulse_animation.h"
#include "dialogs/prompt_dialog.h"
#include "ui/rich_text_viewer.h"
#include "ui/style.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStackedWidget>

namespace qiming {

namespace {

QLabel* label(const QString& text, QWidget* parent, const QString& name = QString())
{
    auto* l = new QLabel(text, parent);
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

} // namespace

PracticeVariant PracticeVariant::chapterPractice()
{
    PracticeVariant v;
    v.design.client = {923, 585};
    v.design.stem = {21, 42, 700, 463};
    v.design.gauge = {8, 42, 15, 463};
    v.design.typeButtons = {754, 120, 157, 106};
    v.design.questionButtons = {753, 249, 157, 170};
    v.design.answerArea = {101, 529, 273, 46};
    v.design.previousQuestion = {15, 530};
    v.design.nextQuestion = {380, 530};
    v.design.firstRowTop = 527;
    v.design.secondRowTop = 552;
    v.design.rowLefts = {600, 675, 750, 825};
    v.design.settings = {753, 14};
    v.design.desktop = {826, 14};

    v.small.client = {780, 490};
    v.small.stem = {21, 42, 590, 384};
    v.small.gauge = {8, 16, 15, 409};
    v.small.typeButtons = {625, 112, 140, 103};
    v.small.questionButtons = {625, 241, 140, 112};
    v.small.answerArea = {96, 437, 273, 46};
    v.small.previousQuestion = {11, 438};
    v.small.nextQuestion = {376, 438};
    v.small.firstRowTop = 435;
    v.small.secondRowTop = 461;
    v.small.rowLefts = {463, 538, 613, 688};
    v.small.settings = {624, 6};
    v.small.desktop = {697, 6};
    return v;
}

void TFrmLxxt::buildComponents()
{
    setObjectName(QStringLiteral("FrmLxxt"));
    setWindowTitle(variant_.title);
    buildQuestionLine();
    buildAnswerArea();
    buildRightColumn();
    buildActionButtons();
}

void TFrmLxxt::buildQuestionLine()
{
    // The top line: the banner, then the question line at the right.
    questionLine_ = new QWidget(this);
    auto* line = new QHBoxLayout(questionLine_);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    epLabel2 = new ElidedLabel(QStringLiteral("提示板"), questionLine_);
    epLabel2->setObjectName(QStringLiteral("epLabel2"));
    epLabel2->setStyleSheet(QStringLiteral("color: %1;").arg(style::accentDark().name()));
    line->addWidget(epLabel2, 1);
    line->addSpacing(16); // a long banner is elided rather than running into the question line
    Label11 = label(QStringLiteral("第"), questionLine_, QStringLiteral("Label11"));
    Label12 = label(QStringLiteral("1"), questionLine_, QStringLiteral("Label12"));
    Label13 = label(QStringLiteral("题"), questionLine_, QStringLiteral("Label13"));
    Label14 = label(QStringLiteral("（第"), questionLine_, QStringLiteral("Label14"));
    Label15 = label(QStringLiteral("1"), questionLine_, QStringLiteral("Label15"));
    Label16 = label(QStringLiteral("次出现）"), questionLine_, QStringLiteral("Label16"));
    Label21 = label(QString(), questionLine_, QStringLiteral("Label21"));
    Label24 = label(QString(), questionLine_, QStringLiteral("Label24"));
    for (QLabel* l : {Label12, Label15}) {
        l->setStyleSheet(QStringLiteral("color: %1; font-weight: bold; padding: 0 3px;").arg(style::accent().name()));
    }
    Label21->setStyleSheet(QStringLiteral("color: %1; padding-left: 12px;").arg(style::wrongAnswer().name()));
    Label24->setStyleSheet(QStringLiteral("color: #8a5a00; padding-left: 8px;"));
    for (QLabel* l : {Label11, Label12, Label13, Label14, Label15, Label16, Label21, Label24})
        line->addWidget(l);
    Label24->setVisible(variant_.hasEditor);

}

void TFrmLxxt::buildAnswerArea()
{
    // Stem area: shared stem above, the part's own stem below when there is one.
    Panel1 = new StemView(QStringLiteral("FlatSplitter1"), this);

    // Answer panel: opens over the stem area.
    Panel2 = new AnswerRevealPanel(this);

    epIndiGauge1 = new Gauge(this);
    epIndiGauge1->setObjectName(QStringLiteral("epIndiGauge1"));

    Notebook1 = new AnswerPad(this);
    connect(Panel1, &StemView::questionShown, Notebook1, &AnswerPad::describeOptions);
    singleOptions = Notebook1->singleOptions;
    multiOptions = Notebook1->multiOptions;
    subjectiveList = Notebook1->selfAssessment;
    subjectiveSide = Notebook1->subjectiveSide;

}

void TFrmLxxt::buildRightColumn()
{
    // Right column: settings, desktop, clock, animation, type and question buttons, groups.
    typeHeading_ = label(QStringLiteral("题型指示板"), this);
    questionHeading_ = label(QStringLiteral("题目指示板"), this);
    for (QLabel* l : {typeHeading_, questionHeading_}) {
        l->setAlignment(Qt::AlignCenter);
        l->setStyleSheet(QStringLiteral("color: white; background: %1; border-radius: 3px;").arg(style::accent().name()));
    }
    fcBG_tx = new ImageButtonGroup(2, this);
    fcBG_tx->setObjectName(QStringLiteral("fcBG_tx"));
    fcBG_th = new ImageButtonGroup(5, this);
    fcBG_th->setObjectName(QStringLiteral("fcBG_th"));
    for (int i = 0; i < QuestionGroupSize; ++i)
        fcBG_th->addButton(QString::number(i + 1), 0);

    groupLine1_ = new QWidget(this);
    groupLine2_ = new QWidget(this);
    Lb_zs = label(QStringLiteral("0"), groupLine1_, variant_.groupCountName);
    Lb_ts = label(QStringLiteral("0"), groupLine1_, variant_.questionCountName);
    Lb_zb = label(QStringLiteral("0"), groupLine2_, variant_.groupShownName);
    auto fillLine = [](QWidget* w, const QList<QLabel*>& parts) {
        auto* l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(2);
        l->addStretch(1);
        for (QLabel* p : parts)
            l->addWidget(p);
        l->addStretch(1);
    };
    fillLine(groupLine1_, {label(QStringLiteral("共"), groupLine1_), Lb_zs, label(QStringLiteral("组"), groupLine1_),
                           Lb_ts, label(QStringLiteral("道题"), groupLine1_)});
    fillLine(groupLine2_, {label(QStringLiteral("第"), groupLine2_), Lb_zb, label(QStringLiteral("组"), groupLine2_)});
    for (QLabel* l : {Lb_zs, Lb_ts, Lb_zb})
        l->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(style::accent().name()));
    FlatSpeedButton1 = new ActionButton(QStringLiteral("<-上一组"), this, QStringLiteral("FlatSpeedButton1"));
    FlatSpeedButton2 = new ActionButton(QStringLiteral("下一组->"), this, QStringLiteral("FlatSpeedButton2"));

    clockCaption_ = label(variant_.clockCaption, this);
    epLabel1 = new ClockLabel(this);
    epLabel1->setObjectName(QStringLiteral("epLabel1"));
    epLabel1->setAlignment(Qt::AlignCenter);
    epLabel1->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 3px; font-weight: bold;")
                                .arg(style::displayDigits().name(), style::displayBackground().name()));
    animation = new PulseAnimation(this);

}

void TFrmLxxt::buildActionButtons()
{
    auto button = [this](const char* caption, const QString& name) {
        return new ActionButton(QString::fromUtf8(caption), this, name);
    };
    epEfTrBtn1 = button("上一题", QStringLiteral("epEfTrBtn1"));
    epEfTrBtn2 = button("下一题", QStringLiteral("epEfTrBtn2"));
    epEfTrBtn3 = button("完成", QStringLiteral("epEfTrBtn3"));
    epEfTrBtn6 = button("答案", QStringLiteral("epEfTrBtn6"));
    epEfTrBtn4 = button("解析", QStringLiteral("epEfTrBtn4"));
    epEfTrBtn5 = button("笔记", QStringLiteral("epEfTrBtn5"));
    epEfTrBtn9 = button("考点", QStringLiteral("epEfTrBtn9"));
    epEfTrBtn11 = button("修改本题", QStringLiteral("epEfTrBtn11"));
    epEfTrBtn10 = button("", QStringLiteral("epEfTrBtn10"));
    epEfTrBtn10->setText(variant_.discardCaption);
    epEfTrBtn99 = button("关闭", variant_.closeName);
    epEfTrBtn8 = button("设置", QStringLiteral("epEfTrBtn8"));
    epEfTrBtn7 = button("桌面", variant_.desktopName);
    epEfTrBtn4->setVisible(variant_.explanationVisible);
    epEfTrBtn11->setVisible(variant_.hasEditor);

    const std::pair<ActionButton*, void (TFrmLxxt::*)()> handlers[] = {
        {epEfTrBtn1, &TFrmLxxt::epEfTrBtn1Click},   {epEfTrBtn2, &TFrmLxxt::epEfTrBtn2Click},
        {epEfTrBtn3, &TFrmLxxt::epEfTrBtn3Click},   {epEfTrBtn6, &TFrmLxxt::epEfTrBtn6Click},
        {epEfTrBtn4, &TFrmLxxt::epEfTrBtn4Click},   {epEfTrBtn5, &TFrmLxxt::epEfTrBtn5Click},
        {epEfTrBtn9, &TFrmLxxt::epEfTrBtn9Click},   {epEfTrBtn11, &TFrmLxxt::epEfTrBtn11Click},
        {epEfTrBtn10, &TFrmLxxt::epEfTrBtn10Click}, {epEfTrBtn8, &TFrmLxxt::epEfTrBtn8Click},
        {epEfTrBtn7, &TFrmLxxt::epEfTrBtn7Click},   {FlatSpeedButton1, &TFrmLxxt::FlatSpeedButton1Click},
        {FlatSpeedButton2, &TFrmLxxt::FlatSpeedButton2Click},
    };
    // No error may unwind through the event loop: each handler runs guarded.
    for (const auto& [b, handler] : handlers)
        connect(b, &QAbstractButton::clicked, this, [this, h = handler] { runGuarded([this, h] { (this->*h)(); }); });
    connect(epEfTrBtn99, &QAbstractButton::clicked, this, &QWidget::close);
    connect(fcBG_tx, &ImageButtonGroup::changed, this, [this](int i) { runGuarded([this, i] { fcBG_txChange(i); }); });
    connect(fcBG_th, &ImageButtonGroup::changed, this, [this](int i) { runGuarded([this, i] { fcBG_thChange(i); }); });
}

void TFrmLxxt::applyLayout()
{
    const bool small = processValues().ScreenMode == QLatin1String("800");
    const PracticeLayout& l = small ? variant_.small : variant_.design;
    placeOnScreen(l.client.width(), l.client.height());

    const int bannerSize = small ? 14 : 16, lineSize = small ? 12 : 14;
    epLabel2->setFont(style::sansFont(bannerSize, true));
    for (QLabel* lb : questionLine_->findChildren<QLabel*>())
        if (lb != epLabel2)
            lb->setFont(style::songFont(lineSize, lb == Label12 || lb == Label15));
    const int top = 8;
    questionLine_->setGeometry(l.gauge.right() + 6, top, l.stem.right() - l.gauge.right() - 6,
                               l.stem.top() - top - 6);

    Panel1->setGeometry(l.stem);
    epIndiGauge1->setGeometry(l.gauge);
    epIndiGauge1->raise();
    Panel2->placeOver(l.stem);

    Notebook1->setGeometry(l.answerArea);
    const int navWidth = l.answerArea.left() - l.previousQuestion.x() - 6;
    epEfTrBtn1->setGeometry(l.previousQuestion.x(), l.previousQuestion.y(), navWidth, 26);
    epEfTrBtn2->setGeometry(l.nextQuestion.x(), l.nextQuestion.y(), navWidth, 26);

    // Two rows of action buttons; a window without "解析" or "修改本题" closes up its rows.
    const int rowHeight = l.secondRowTop - l.firstRowTop - 2;
    QVector<ActionButton*> first{epEfTrBtn3, epEfTrBtn6};
    if (variant_.explanationVisible)
        first << epEfTrBtn4;
    first << epEfTrBtn5;
    QVector<ActionButton*> second{epEfTrBtn9};
    if (variant_.hasEditor)
        second << epEfTrBtn11;
    second << epEfTrBtn10 << epEfTrBtn99;
    for (int i = 0; i < l.rowLefts.size(); ++i) {
        if (i < first.size())
            first[i]->setGeometry(l.rowLefts[i], l.firstRowTop, l.rowButtonWidth, rowHeight);
        if (i < second.size())
            second[i]->setGeometry(l.rowLefts[i], l.secondRowTop, l.rowButtonWidth, rowHeight);
    }
    const int columnWidth = l.questionButtons.width();
    const int x = l.questionButtons.x();
    const int topButtonWidth = l.desktop.x() - l.settings.x() - 3;
    epEfTrBtn8->setGeometry(l.settings.x(), l.settings.y(), topButtonWidth, small ? 22 : 24);
    epEfTrBtn7->setGeometry(l.desktop.x(), l.desktop.y(), topButtonWidth, small ? 22 : 24);

    const int clockTop = l.settings.y() + (small ? 28 : 32);
    clockCaption_->setGeometry(x, clockTop, 40, 22);
    clockCaption_->setFont(style::songFont(small ? 13 : 14, true));
    epLabel1->setGeometry(x + 42, clockTop, columnWidth - 42, 22);
    epLabel1->setFont(style::sansFont(small ? 14 : 15, true));
    const int headingHeight = small ? 17 : 19;
    typeHeading_->setGeometry(x, l.typeButtons.top() - headingHeight - 3, columnWidth, headingHeight);
    const int animTop = clockTop + 26;
    animation->setGeometry(x + 10, animTop, columnWidth - 20, typeHeading_->y() - animTop - 4);
    fcBG_tx->setGeometry(l.typeButtons);
    questionHeading_->setGeometry(x, l.questionButtons.top() - headingHeight - 3, columnWidth, headingHeight);
    fcBG_th->setGeometry(l.questionButtons);
    for (QLabel* h : {typeHeading_, questionHeading_})
        h->setFont(style::sansFont(small ? 12 : 13, true));

    const int lineHeight = small ? 17 : 20;
    groupLine1_->setGeometry(x, l.questionButtons.bottom() + 4, columnWidth, lineHeight);
    groupLine2_->setGeometry(x, groupLine1_->geometry().bottom() + 1, columnWidth, lineHeight);
    for (QLabel* lb : groupLine1_->findChildren<QLabel*>() + groupLine2_->findChildren<QLabel*>())
        lb->setFont(style::songFont(small ? 12 : 13));
    const int navTop = groupLine2_->geometry().bottom() + 4;
    FlatSpeedButton1->setGeometry(x, navTop, columnWidth / 2 - 2, small ? 22 : 24);
    FlatSpeedButton2->setGeometry(x + columnWidth / 2 + 2, navTop, columnWidth / 2 - 2, small ? 22 : 24);
    for (ActionButton* b : findChildren<ActionButton*>())
        b->setFont(style::songFont(small ? 12 : 14));
    update();
}

void TFrmLxxt::paintEvent(QPaintEvent* event)
{
    SkinDialog::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool small = processValues().ScreenMode == QLatin1String("800");
    const PracticeLayout& l = small ? variant_.small : variant_.design;
    // A card behind the right column and a shelf behind the bottom controls.
    p.setPen(style::frameLine());
    p.setBrush(style::panelBackground());
    const int cardLeft = l.questionButtons.x() - 8;
    p.drawRoundedRect(QRectF(cardLeft, 4, width() - cardLeft - 5, FlatSpeedButton2->geometry().bottom() + 8 - 4),
                      6, 6);
    const int shelfTop = l.firstRowTop - 5;
    p.drawRoundedRect(QRectF(4, shelfTop, width() - 9, height() - shelfTop - 5), 6, 6);
    // The separator between the answer controls and the action buttons.
    p.setPen(QPen(style::frameLine(), 1, Qt::DotLine));
    const int sep = l.rowLefts.value(0) - 12;
    p.drawLine(sep, shelfTop + 6, sep, height() - 11);
}

} // namespace qiming
