#include "study_plan_window.h"

#include "countdown.h"
#include "daily_target.h"
#include "date_box.h"
#include "forecast_chart.h"

#include "dialogs/prompt_dialog.h"
#include "review/review_store.h"
#include "store/schema.h"
#include "store/data_module.h"
#include "ui/action_button.h"
#include "ui/style.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QStyleOptionButton>

#include <stdexcept>

namespace qiming {

namespace {

const QString kEdit = QStringLiteral("设定");
constexpr int kForecastDays = 28;
const QString kSave = QStringLiteral("保存");

// The texts before each number box and the blank the box sits in.
const QString kItemLead = QStringLiteral("      每天");
const QString kItemGap = QStringLiteral("                   ");

QLabel* makeLabel(const QString& text, QWidget* parent, const QString& name, const QFont& font)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(font);
    return label;
}

QSpinBox* makeNumberBox(QWidget* parent, const QString& name)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(0, 999); // whole numbers of at most three digits
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    box->setAlignment(Qt::AlignCenter);
    box->setFont(style::songFont(14, true));
    box->setEnabled(false);
    return box;
}

} // namespace

TFrmplan::TFrmplan(QWidget* parent) : SkinDialog(Frame::Borderless, parent)
{
    setObjectName(QStringLiteral("Frmplan"));
    setWindowTitle(QStringLiteral("学习计划"));
    setHeading(QStringLiteral("学习计划"));
    placeOnScreen(660, 480);

    epLabel1 = makeLabel(QStringLiteral("距离考试还有"), this, QStringLiteral("epLabel1"), style::songFont(22, true));
    epLabel1->setGeometry(34, 46, 160, 48);
    epLabel1->setStyleSheet(QStringLiteral("color: %1;").arg(style::accentDark().name()));
    QFont days = style::sansFont(47, true);
    days.setItalic(true);
    Label1 = makeLabel(QString(), this, QStringLiteral("Label1"), days);
    Label1->setGeometry(196, 36, 128, 64);
    Label1->setAlignment(Qt::AlignCenter);
    epLabel2 = makeLabel(QStringLiteral("天"), this, QStringLiteral("epLabel2"), style::songFont(22, true));
    epLabel2->setGeometry(330, 46, 40, 48);
    epLabel2->setStyleSheet(epLabel1->styleSheet());

    Label2 = makeLabel(QStringLiteral("考试日："), this, QStringLiteral("Label2"), style::songFont(14, true));
    Label2->setGeometry(34, 112, 70, 26);
    DateEdit1 = new DateBox(this);
    DateEdit1->setObjectName(QStringLiteral("DateEdit1"));
    DateEdit1->setGeometry(104, 112, 140, 26);
    DateEdit1->setEnabled(false);
    DateEdit1->setStyleSheet(QStringLiteral("QLineEdit:disabled { color: #6E7F94; }"));

    SeSkinRadioGroup1 = new QGroupBox(QStringLiteral("学习计划"), this);
    SeSkinRadioGroup1->setObjectName(QStringLiteral("SeSkinRadioGroup1"));
    SeSkinRadioGroup1->setGeometry(20, 144, 420, 66);
    SeSkinRadioGroup1->setEnabled(false);
    // Locked, the plan must still read well: a darker grey than the default disabled text.
    SeSkinRadioGroup1->setStyleSheet(QStringLiteral("QGroupBox { font-weight: bold; color: %1; }"
                                                    "QGroupBox:disabled, QRadioButton:disabled { color: #6E7F94; }")
                                         .arg(style::accentDark().name()));
    planByAmount = new QRadioButton(QStringLiteral("按作题数量制定学习计划") + kItemLead + kItemGap + QStringLiteral("道题"),
                                    SeSkinRadioGroup1);
    planByAmount->setGeometry(8, 18, 408, 22);
    planByTime = new QRadioButton(QStringLiteral("按作题时间制定学习计划") + kItemLead + kItemGap + QStringLiteral("分钟"),
                                  SeSkinRadioGroup1);
    planByTime->setGeometry(8, 40, 408, 22);
    for (QRadioButton* item : {planByAmount, planByTime})
        item->setFont(style::songFont(13));
    kinds_ = new QButtonGroup(this);
    kinds_->addButton(planByAmount, 0);
    kinds_->addButton(planByTime, 1);
    connect(kinds_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            SeSkinRadioGroup1Click();
    });

    // The boxes belong to the window, not to the group: they stay usable while the group is locked.
    suiNumberEdit1 = makeNumberBox(this, QStringLiteral("suiNumberEdit1"));
    suiNumberEdit2 = makeNumberBox(this, QStringLiteral("suiNumberEdit2"));

    buildTargetPanel();

    SpeedButton1 = new ActionButton(kEdit, this, QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(466, 442, 80, 28);
    SpeedButton2 = new ActionButton(QStringLiteral("关闭"), this, QStringLiteral("SpeedButton2"));
    SpeedButton2->setGeometry(560, 442, 80, 28);
    connect(SpeedButton1, &QAbstractButton::clicked, this, &TFrmplan::SpeedButton1Click);
    connect(SpeedButton2, &QAbstractButton::clicked, this, &TFrmplan::SpeedButton2Click);

    placeNumberBoxes();
}

void TFrmplan::buildTargetPanel()
{
    const QFont text = style::songFont(13);
    const QString locked = QStringLiteral("QGroupBox { font-weight: bold; color: %1; }"
                                          "QGroupBox:disabled, QCheckBox:disabled, QLabel:disabled { color: #6E7F94; }")
                               .arg(style::accentDark().name());
    auto labelAt = [&](const QString& caption, const QRect& at) {
        QLabel* l = makeLabel(caption, this, QString(), text);
        l->setGeometry(at);
        return l;
    };
    auto numberAt = [&](const QString& name, int low, int high, const QRect& at) {
        QSpinBox* box = makeNumberBox(this, name);
        box->setRange(low, high);
        box->setFont(style::songFont(13, true));
        box->setGeometry(at);
        return box;
    };
    labelAt(QStringLiteral("考前预留"), QRect(262, 112, 60, 26));
    reserveBox = numberAt(QStringLiteral("reserveBox"), 0, 365, QRect(322, 112, 44, 26));
    reserveBox->setToolTip(QStringLiteral("考试前这些天不再安排新题，留给模拟考试和复习"));
    labelAt(QStringLiteral("天"), QRect(370, 112, 20, 26));
    labelAt(QStringLiteral("每日复习上限"), QRect(400, 112, 88, 26));
    capBox = numberAt(QStringLiteral("capBox"), 1, 999, QRect(488, 112, 52, 26));
    labelAt(QStringLiteral("道"), QRect(544, 112, 20, 26));

    subjectGroup = new QGroupBox(QStringLiteral("计划科目"), this);
    subjectGroup->setObjectName(QStringLiteral("subjectGroup"));
    subjectGroup->setGeometry(448, 144, 196, 66);
    subjectGroup->setStyleSheet(locked);
    subjectGroup->setEnabled(false);
    for (int s = 0; s < kSubjectCount; ++s) {
        subjectBoxes[s] = new QCheckBox(subjectTitle(s + 1), subjectGroup);
        subjectBoxes[s]->setObjectName(QStringLiteral("subjectBox%1").arg(s + 1));
        subjectBoxes[s]->setFont(style::songFont(12));
        subjectBoxes[s]->setGeometry(8 + (s % 3) * 62, 18 + (s / 3) * 22, 62, 22);
    }

    targetLabel = makeLabel(QString(), this, QStringLiteral("targetLabel"), style::songFont(14));
    targetLabel->setGeometry(20, 216, 400, 26);
    doneLabel = makeLabel(QString(), this, QStringLiteral("doneLabel"), style::songFont(14));
    doneLabel->setGeometry(450, 216, 194, 26);
    doneLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel* l : {targetLabel, doneLabel})
        l->setStyleSheet(QStringLiteral("color: %1;").arg(style::accentDark().name()));
    forecastChart = new ForecastChart(this);
    forecastChart->setObjectName(QStringLiteral("forecastChart"));
    forecastChart->setGeometry(16, 246, 628, 188);
}

void TFrmplan::setTargetEditing(bool on)
{
    subjectGroup->setEnabled(on);
    reserveBox->setEnabled(on);
    capBox->setEnabled(on);
}

void TFrmplan::showTarget()
{
    const DayPlan today = todayTarget(*DM1);
    // Without an exam date the plan's own amount is the day's goal (as on the menu and at quit).
    const int goal = dailyGoal(*DM1);
    if (planExamDate(*DM1))
        targetLabel->setText(QStringLiteral("今日目标 <b>%1</b> 道（新题 %2 · 复习 %3）")
                                 .arg(today.total())
                                 .arg(today.newQuestions)
                                 .arg(today.reviews));
    else
        targetLabel->setText(QStringLiteral("今日目标 <b>%1</b> 道（计划每天 %1 道，设了考试日期后按日期计算）").arg(goal));
    const int done = doneToday(*DM1);
    doneLabel->setText(QStringLiteral("今日已做 <b>%1</b>/%2 道").arg(done).arg(goal) +
                       (goal > 0 && done >= goal ? QStringLiteral(" ✓") : QString()));
    // Today as fixed this morning; the days after as the bank stands now.
    QVector<DayPlan> days = computeForecast(*DM1, kForecastDays);
    if (!days.isEmpty())
        days[0] = today;
    forecastChart->setDays(days);
}

void TFrmplan::showEvent(QShowEvent* event)
{
    SkinDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFrmplan::resizeEvent(QResizeEvent* event)
{
    SkinDialog::resizeEvent(event);
    placeNumberBoxes();
}

void TFrmplan::placeNumberBoxes()
{
    // Each box is centred in the blank of its item's text, so the item reads as a sentence.
    const QRadioButton* items[] = {planByAmount, planByTime};
    QSpinBox* boxes[] = {suiNumberEdit1, suiNumberEdit2};
    for (int i = 0; i < 2; ++i) {
        const QRadioButton* item = items[i];
        QStyleOptionButton option;
        option.initFrom(item);
        option.text = item->text();
        const int textLeft = item->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, item).left();
        const QFontMetrics fm(item->font());
        const int lead = fm.horizontalAdvance(item->text().left(item->text().indexOf(kItemGap)));
        const int gap = fm.horizontalAdvance(kItemGap);
        const int width = std::min(gap - 10, 64);
        const QPoint at = item->mapTo(this, QPoint(textLeft + lead + (gap - width) / 2, 0));
        boxes[i]->setGeometry(at.x(), at.y(), width, item->height());
        boxes[i]->raise();
    }
}

void TFrmplan::FormShow()
{
    try {
        Dataset& plan = DM1->planRow();
        suiNumberEdit1->setValue(int(plan.integer(QStringLiteral("PlanAmount"))));
        suiNumberEdit2->setValue(int(plan.integer(QStringLiteral("PlanTime"))));
        DateEdit1->setToday(DM1->today());
        DateEdit1->setText(plan.text(QStringLiteral("ExamDate")));
        setItemIndex(int(plan.integer(QStringLiteral("PlanMark"))));
        Database& db = DM1->ADOCn1;
        ensureReviewTables(db, DM1->today());
        const QVector<int> subjects = planSubjects(db);
        for (int s = 0; s < kSubjectCount; ++s)
            subjectBoxes[s]->setChecked(subjects.contains(s + 1));
        reserveBox->setValue(reserveDays(db));
        capBox->setValue(reviewCap(db));
        const qint64 days = computeDays();
        Label1->setText(daysText(days));
        applyCountdown(days);
        showTarget();
    } catch (const DbError& e) {
        showError(e);
    } catch (const std::invalid_argument& e) {
        showError(QString::fromStdString(e.what()));
    }
}

QString TFrmplan::dateText() const
{
    return DateEdit1->text().trimmed();
}

qint64 TFrmplan::computeDays() const
{
    return daysUntilExam(DM1->today(), parseExamDate(dateText()));
}

void TFrmplan::applyCountdown(qint64 days)
{
    const CountdownDisplay shown = countdownDisplay(days);
    epLabel1->setText(shown.text);
    Label1->setVisible(shown.showDays);
    epLabel2->setVisible(shown.showDays);
    if (shown.daysColor.isValid()) {
        QPalette palette = Label1->palette();
        palette.setColor(QPalette::WindowText, shown.daysColor);
        Label1->setPalette(palette);
    }
    update();
}

int TFrmplan::itemIndex() const
{
    return kinds_->checkedId();
}

void TFrmplan::setItemIndex(int index)
{
    {
        const QSignalBlocker block(kinds_);
        if (QAbstractButton* item = kinds_->button(index)) {
            item->setChecked(true);
        } else {
            kinds_->setExclusive(false);
            planByAmount->setChecked(false);
            planByTime->setChecked(false);
            kinds_->setExclusive(true);
        }
    }
    if (itemIndex() >= 0)
        SeSkinRadioGroup1Click();
}

void TFrmplan::SeSkinRadioGroup1Click()
{
    const int index = itemIndex();
    if (index < 0)
        return;
    QSpinBox* chosen = index == 0 ? suiNumberEdit1 : suiNumberEdit2;
    QSpinBox* other = index == 0 ? suiNumberEdit2 : suiNumberEdit1;
    chosen->setEnabled(true);
    chosen->setFocus();
    other->setEnabled(false);
}

void TFrmplan::SpeedButton1Click()
{
    if (SpeedButton1->text() == kEdit) {
        SpeedButton1->setText(kSave);
        DateEdit1->setEnabled(true);
        SeSkinRadioGroup1->setEnabled(true);
        setTargetEditing(true);
        if (itemIndex() >= 0)
            (itemIndex() == 0 ? suiNumberEdit1 : suiNumberEdit2)->setEnabled(true);
        return;
    }

    // Everything is checked and stored before the window leaves editing, so a bad date or a
    // failed write leaves the user's entries on screen to correct or drop.
    Dataset& plan = DM1->Cn1Table_plan;
    try {
        const qint64 days = computeDays();
        // The plan, the target's settings and today's target stand or fall together.
        Transaction tx(DM1->ADOCn1);
        plan.open();
        if (plan.isEmpty()) {
            plan.append();
        } else {
            plan.first();
            plan.edit();
        }
        plan.setValue(QStringLiteral("PlanAmount"), suiNumberEdit1->value());
        plan.setValue(QStringLiteral("PlanTime"), suiNumberEdit2->value());
        plan.setValue(QStringLiteral("ExamDate"), dateText());
        if (itemIndex() >= 0)
            plan.setValue(QStringLiteral("PlanMark"), itemIndex());
        plan.post();
        QVector<int> subjects;
        for (int s = 0; s < kSubjectCount; ++s)
            if (subjectBoxes[s]->isChecked())
                subjects << s + 1;
        saveReviewSettings(DM1->ADOCn1, capBox->value(), reserveBox->value(), subjects);
        refreshTodayTarget(*DM1);
        if (DM1->journal)
            DM1->journal->planSaved();
        tx.commit();

        SpeedButton1->setText(kEdit);
        DateEdit1->setEnabled(false);
        SeSkinRadioGroup1->setEnabled(false);
        setTargetEditing(false);
        Label1->setText(daysText(days));
        applyCountdown(days);
        showTarget();
    } catch (const DbError& e) {
        if (plan.state() == Dataset::State::Edit || plan.state() == Dataset::State::Insert)
            plan.cancel();
        plan.close(); // a posted row may have been rolled back: read it afresh next time
        showError(e);
    } catch (const std::invalid_argument& e) {
        showError(QString::fromStdString(e.what()));
    }
}

void TFrmplan::SpeedButton2Click()
{
    close();
}

void TFrmplan::FormCloseQuery()
{
    DM1->Cn1Table_plan.close();
}

void TFrmplan::paintEvent(QPaintEvent* event)
{
    SkinDialog::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The countdown sits on a card; a calendar leaf at its right edge.
    const QRectF card(16, 38, width() - 32, 66);
    p.setPen(style::frameLine());
    p.setBrush(style::panelBackground());
    p.drawRoundedRect(card, 8, 8);

    const QRectF leaf(card.right() - 62, card.top() + 10, 44, 46);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xF3, 0xF6, 0xFA));
    p.drawRoundedRect(leaf, 5, 5);
    p.setBrush(style::wrongAnswer());
    p.drawRoundedRect(QRectF(leaf.left(), leaf.top(), leaf.width(), 13), 5, 5);
    p.drawRect(QRectF(leaf.left(), leaf.top() + 7, leaf.width(), 6));
    p.setPen(style::accentDark());
    p.setFont(style::sansFont(18, true));
    p.drawText(leaf.adjusted(0, 13, 0, 0), Qt::AlignCenter, QString::number(DM1 ? DM1->today().day() : 1));
    p.setPen(QPen(style::frameLine(), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(leaf, 5, 5);
}

} // namespace qiming
