#include "daily_log_window.h"

#include "daily_target.h"
#include "log_totals.h"

#include "dialogs/prompt_dialog.h"
#include "dialogs/settings_window.h"
#include "store/data_module.h"
#include "store/dataset.h"
#include "store/process_values.h"
#include "ui/action_button.h"
#include "ui/dataset_grid.h"
#include "ui/modal.h"
#include "ui/style.h"

#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QShowEvent>

namespace qiming {

namespace {

// Designed column widths of the 800-pixel layout, in grid order; the day's target sits beside
// the questions done.
constexpr int kDesignedWidths[] = {113, 60, 60, 60, 60, 60, 80, 71};
constexpr int kColumns = 8;

QLabel* makeCaption(const QString& text, QWidget* parent, const QString& name)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(style::songFont(14, true));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(style::accentDark().name()));
    return label;
}

// A large dark red number that stands out from the panel.
QLabel* makeTotal(QWidget* parent, const QString& name)
{
    auto* label = new QLabel(QStringLiteral("0"), parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(style::sansFont(29, true));
    label->setStyleSheet(QStringLiteral("color: rgb(128, 0, 0);"));
    auto* raised = new QGraphicsDropShadowEffect(label);
    raised->setBlurRadius(2);
    raised->setOffset(2, 2);
    raised->setColor(QColor(0, 0, 0, 110));
    label->setGraphicsEffect(raised);
    return label;
}

} // namespace

TFrmRz::TFrmRz(QWidget* parent) : SkinDialog(Frame::Borderless, parent)
{
    setObjectName(QStringLiteral("FrmRz"));
    setWindowTitle(QStringLiteral("日志"));

    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    days_ = new Dataset(DM1->ADOCn1, QStringLiteral("days"), this);
    DBGrid1 = new DatasetGrid(*days_,
                              {{QStringLiteral("A1"), QStringLiteral("日期")},
                               {QStringLiteral("B1"), QStringLiteral("做过题数")},
                               {QStringLiteral("A1"), QStringLiteral("目标题数"), Qt::AlignLeft | Qt::AlignVCenter,
                                [this](const QVariant& day) {
                                    const auto t = targets_.constFind(day.toString().left(10));
                                    return t == targets_.constEnd() ? QString() : QString::number(*t);
                                }},
                               {QStringLiteral("B2"), QStringLiteral("做错题数")},
                               {QStringLiteral("A2"), QStringLiteral("做过道次")},
                               {QStringLiteral("A3"), QStringLiteral("做错道次")},
                               {QStringLiteral("D1"), QStringLiteral("总用时"), right},
                               {QStringLiteral("A4"), QStringLiteral("平均成绩"), right}},
                              this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    for (int c = 0; c < kColumns; ++c)
        DBGrid1->setColumnWidth(c, kDesignedWidths[c]);

    // The Song face has little leading: two-line captions get some air between their lines.
    Label1 = makeCaption(QStringLiteral("<div style=\"line-height:125%\">已做习题<br>（道次）</div>"), this,
                         QStringLiteral("Label1"));
    Label2 = makeCaption(QStringLiteral("<div style=\"line-height:125%\">做错习题<br>（道次）</div>"), this,
                         QStringLiteral("Label2"));
    Label3 = makeCaption(QStringLiteral("综合成绩"), this, QStringLiteral("Label3"));
    epLabel2 = makeTotal(this, QStringLiteral("epLabel2"));
    epLabel3 = makeTotal(this, QStringLiteral("epLabel3"));
    epLabel4 = makeTotal(this, QStringLiteral("epLabel4"));

    SpeedButton1 = new ActionButton(QStringLiteral("设置"), this, QStringLiteral("SpeedButton1"));
    SpeedButton3 = new ActionButton(QStringLiteral("关闭"), this, QStringLiteral("SpeedButton3"));
    for (ActionButton* b : {SpeedButton1, SpeedButton3})
        b->setFont(style::songFont(15, true));
    connect(SpeedButton1, &QAbstractButton::clicked, this, &TFrmRz::SpeedButton1Click);
    connect(SpeedButton3, &QAbstractButton::clicked, this, &TFrmRz::SpeedButton3Click);

    FormCreate();
    FormShow(); // lays the window out before it is first shown
}

bool TFrmRz::narrowScreen() const
{
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    return s && s->geometry().width() == 800;
}

void TFrmRz::FormCreate()
{
    try {
        targets_ = storedTargets(DM1->ADOCn1);
        QString days = QStringLiteral("select A1, A2, A3, B1, B2, A4, D1 from tab_rz");
        if (DM1->ADOCn1.hasTable(QStringLiteral("tab_fxmb")))
            days += QStringLiteral(" union all select A1, 0, 0, 0, 0, NULL, NULL from tab_fxmb where A1 not in "
                                   "(select substr(A1, 1, 10) from tab_rz where A1 is not null)");
        days_->close();
        days_->setSql(days);
        days_->open();
        days_->sortBy(QStringLiteral("A1"), false);
        days_->first();
        if (!narrowScreen()) {
            DBGrid1->setColumnWidth(0, 192);
            for (int c = 1; c < kColumns; ++c)
                DBGrid1->setColumnWidth(c, 80);
        }
        const LogTotals totals = readLogTotals(*DM1);
        epLabel2->setText(QString::number(totals.answers));
        epLabel3->setText(QString::number(totals.wrong));
        epLabel4->setText(totals.score);
    } catch (const DbError& e) {
        showError(e);
    }
}

void TFrmRz::showEvent(QShowEvent* event)
{
    SkinDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFrmRz::FormShow()
{
    if (narrowScreen()) {
        placeOnScreen(761, 480);
        DBGrid1->setGeometry(18, 56, 608, 352);
        DBGrid1->setColumnWidth(0, 142);
        DBGrid1->setFonts(style::songFont(13), style::sansFont(12, true));
        Label1->setGeometry(663, 94, 70, 40);
        epLabel2->setGeometry(648, 138, 100, 36);
        Label2->setGeometry(663, 190, 70, 40);
        epLabel3->setGeometry(648, 234, 100, 36);
        Label3->setGeometry(663, 296, 70, 20);
        epLabel4->setGeometry(648, 322, 100, 36);
        SpeedButton1->setGeometry(445, 428, 85, 32);
        SpeedButton3->setGeometry(541, 428, 85, 32);
    } else {
        placeOnScreen(934, 611);
        // The designed captions are 28 high; two lines of this face need a little more.
        Label1->setGeometry(829, 153, 56, 38);
        Label2->setGeometry(829, 237, 56, 38);
        Label3->setGeometry(829, 324, 56, 18);
        epLabel2->setGeometry(812, 195, 95, 34);
        epLabel3->setGeometry(812, 276, 95, 34);
        epLabel4->setGeometry(812, 346, 95, 34);
        SpeedButton1->setGeometry(585, 541, 85, 36);
        SpeedButton3->setGeometry(676, 541, 85, 36);
        DBGrid1->setGeometry(20, 53, 773, 474);
        DBGrid1->setColumnWidth(0, 172);
        DBGrid1->setFonts(style::songFont(14), style::sansFont(13, true));
    }
    for (QLabel* caption : {Label1, Label2, Label3})
        caption->setFont(style::songFont(narrowScreen() ? 14 : 13, true));
    update();
}

void TFrmRz::SpeedButton1Click()
{
    processValues().ConfigMode = 0;
    TFrmConfig settings(this);
    modal::exec(settings);
}

void TFrmRz::SpeedButton3Click()
{
    close();
}

void TFrmRz::FormCloseQuery()
{
    days_->close();
    DM1->Cn1Table_rz.close();
}

void TFrmRz::paintEvent(QPaintEvent* event)
{
    SkinDialog::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect grid = DBGrid1->geometry();

    // The title band above the grid.
    const int band = grid.top() - 10;
    QLinearGradient bar(0, 0, 0, band);
    bar.setColorAt(0, style::accent());
    bar.setColorAt(1, style::accentDark());
    p.fillRect(QRect(1, 1, width() - 2, band), bar);
    p.setPen(style::titleText());
    p.setFont(style::songFont(narrowScreen() ? 26 : 30, true));
    p.drawText(QRect(grid.left(), 0, grid.width(), band), Qt::AlignCenter, QStringLiteral("学 习 日 志"));
    p.setFont(style::sansFont(13));
    p.drawText(QRect(16, 0, width() - 32, band - 6), Qt::AlignRight | Qt::AlignBottom,
               QStringLiteral("启明学堂 · 每日学习记录"));

    // Frames around the grid and the totals.
    p.setPen(style::frameLine());
    p.setBrush(style::panelBackground());
    p.drawRoundedRect(QRectF(grid.adjusted(-6, -6, 6, 6)), 6, 6);
    const int left = std::min(Label1->x(), epLabel2->x()) - 14;
    const QRect totals(left, Label1->y() - 22, width() - left - 16, epLabel4->geometry().bottom() - Label1->y() + 44);
    p.drawRoundedRect(QRectF(totals), 6, 6);
    p.setPen(QPen(style::frameLine(), 1, Qt::DashLine));
    const std::pair<const QLabel*, const QLabel*> between[] = {{epLabel2, Label2}, {epLabel3, Label3}};
    for (const auto& [above, below] : between) {
        const int y = (above->geometry().bottom() + below->y()) / 2;
        p.drawLine(totals.left() + 10, y, totals.right() - 10, y);
    }
    const QRect shelf = SpeedButton1->geometry().united(SpeedButton3->geometry()).adjusted(-12, -8, 12, 8);
    p.setPen(style::frameLine());
    p.setBrush(QColor(0xE3, 0xEC, 0xF7));
    p.drawRoundedRect(QRectF(shelf), 8, 8);
}

} // namespace qiming
