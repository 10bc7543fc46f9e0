#include "exam_settings_window.h"

#include "exam_settings.h"
#include "exam_window.h"

#include "store/process_values.h"
#include "store/data_module.h"
#include "ui/modal.h"
#include "ui/style.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>

namespace qiming {

namespace {

constexpr int kTitleHeight = 26;

QLineEdit* numberEdit(QWidget* parent, const char* name, const QString& hint)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(3);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), edit));
    edit->setToolTip(hint);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return edit;
}

} // namespace

TFrmEset::TFrmEset(QWidget* parent) : SkinDialog(Frame::Borderless, parent)
{
    setObjectName(QStringLiteral("FrmEset"));
    setWindowTitle(QStringLiteral("模拟考试设置"));
    setHeading(QStringLiteral("模拟考试设置"), kTitleHeight);
    placeOnScreen(360, 159);

    suiCheckBox1 = new QCheckBox(QStringLiteral("保留试卷最低分数"), this);
    suiCheckBox1->setObjectName(QStringLiteral("suiCheckBox1"));
    suiCheckBox1->setGeometry(24, 44, 170, 24);
    suiNumberEdit1 = numberEdit(this, "suiNumberEdit1", QStringLiteral("与试卷总分数相关"));
    suiNumberEdit1->setGeometry(200, 44, 56, 24);
    suiCheckBox2 = new QCheckBox(QStringLiteral("模拟考试答题时间"), this);
    suiCheckBox2->setObjectName(QStringLiteral("suiCheckBox2"));
    suiCheckBox2->setGeometry(24, 80, 170, 24);
    suiNumberEdit2 = numberEdit(this, "suiNumberEdit2", QStringLiteral("（单位：分钟）"));
    suiNumberEdit2->setGeometry(200, 80, 56, 24);

    suiButton1 = new QPushButton(QStringLiteral("默认"), this);
    suiButton1->setObjectName(QStringLiteral("suiButton1"));
    suiButton1->setToolTip(QStringLiteral("先选择要恢复默认值的项"));
    suiButton1->setGeometry(24, 120, 75, 25);
    suiButton1->setEnabled(false);
    suiButton2 = new QPushButton(QStringLiteral("关闭"), this);
    suiButton2->setObjectName(QStringLiteral("suiButton2"));
    suiButton2->setToolTip(QStringLiteral("保存后退出本界面"));
    suiButton2->setGeometry(261, 120, 75, 25);
    for (QPushButton* b : {suiButton1, suiButton2}) {
        b->setCursor(Qt::PointingHandCursor);
        b->setAutoDefault(false);
    }

    connect(suiNumberEdit1, &QLineEdit::textChanged, this, [this] { suiNumberEdit1Change(); });
    connect(suiCheckBox1, &QAbstractButton::clicked, this, [this] { suiCheckBox1Click(); });
    connect(suiCheckBox2, &QAbstractButton::clicked, this, [this] { suiCheckBox1Click(); });
    connect(suiButton1, &QPushButton::clicked, this, [this] { suiButton1Click(); });
    connect(suiButton2, &QPushButton::clicked, this, [this] { suiButton2Click(); });
}

void TFrmEset::showEvent(QShowEvent* event)
{
    SkinDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFrmEset::FormShow()
{
    try {
        DM1->openTypeTable(processValues().examSubject());
        totalScore_ = DM1->TotalPaperScore();
        const ExamSettingsText settings = readExamSettings(*DM1);
        suiNumberEdit1->setText(settings.leastMark);
        suiNumberEdit2->setText(settings.minutes);
    } catch (const DbError&) {
        // An unreadable plan leaves the edits empty; "关闭" then reports that saving failed.
    }
}

void TFrmEset::suiNumberEdit1Change()
{
    const LeastMarkCheck check = checkLeastMark(suiNumberEdit1->text(), totalScore_);
    if (check.capped)
        modal::messageBox(QMessageBox::Information, QStringLiteral("提示"), QStringLiteral("最低分数不能超过总分数！"));
    if (check.text != suiNumberEdit1->text())
        suiNumberEdit1->setText(check.text);
    if (check.capped)
        suiNumberEdit1->setFocus();
}

void TFrmEset::suiCheckBox1Click()
{
    suiButton1->setEnabled(suiCheckBox1->isChecked() || suiCheckBox2->isChecked());
}

void TFrmEset::suiButton1Click()
{
    if (suiCheckBox1->isChecked())
        suiNumberEdit1->setText(QString::number(defaultLeastMark(totalScore_)));
    if (suiCheckBox2->isChecked())
        suiNumberEdit2->setText(QString::number(kDefaultExamMinutes));
}

void TFrmEset::suiButton2Click()
{
    if (!saveExamSettings(*DM1, suiNumberEdit1->text(), suiNumberEdit2->text()))
        modal::messageBox(QMessageBox::Critical, QStringLiteral("警告"), QStringLiteral("保存设置失败！"));
    done(QDialog::Accepted);
}

void TFrmEset::closeQuery()
{
    DM1->Cn1Table_plan.close();
}

void TFrmEset::paintEvent(QPaintEvent* event)
{
    SkinDialog::paintEvent(event);
    QPainter p(this);
    p.setPen(style::frameLine());
    p.drawLine(12, 112, width() - 12, 112);
}

} // namespace qiming
