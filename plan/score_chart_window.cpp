#include "score_chart_window.h"

#include "chart_data.h"
#include "chart_page.h"

#include "dialogs/prompt_dialog.h"
#include "dialogs/settings_window.h"
#include "store/data_module.h"
#include "store/process_values.h"
#include "ui/action_button.h"
#include "ui/modal.h"
#include "ui/style.h"
#include "ui/wait_cursor.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDir>
#include <QStandardPaths>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QShowEvent>
#include <QStackedBarSeries>
#include <QStackedWidget>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace qiming {

namespace {

constexpr int kTotalTop = 400; // the question total's place under the pie

QString legendText(const ChartPoint& p)
{
    return p.label + QStringLiteral("  ") + QString::number(p.value);
}

// A value axis from 0 with whole-number ticks and room above the tallest bar for its mark.
void fitValueAxis(QValueAxis* axis, qint64 highest)
{
    const double top = std::max(1.0, std::ceil(double(highest) * 1.15));
    // The smallest step of 1, 2 or 5 x 10^n that needs at most six intervals.
    double step = 1;
    for (double scale = 1; step * 6 < top; scale *= 10) {
        for (const double base : {1.0, 2.0, 5.0}) {
            step = base * scale;
            if (step * 6 >= top)
                break;
        }
    }
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    axis->setTickInterval(step);
    axis->setRange(0, std::ceil(top / step) * step);
}

QGroupBox* makeRadioGroup(const QString& title, const char* const* items, int count, QRadioButton** buttons,
                          QWidget* parent, const QString& name)
{
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(name);
    auto* group = new QButtonGroup(box);
    for (int i = 0; i < count; ++i) {
        buttons[i] = new QRadioButton(QString::fromUtf8(items[i]), box);
        group->addButton(buttons[i], i);
    }
    return box;
}

} // namespace

Tfrmchart::Tfrmchart(QWidget* parent) : SkinDialog(Frame::Borderless, parent)
{
    quiet_ = true;
    setObjectName(QStringLiteral("frmchart"));
    setWindowTitle(QStringLiteral("成绩统计图"));

    Notebook1 = new QStackedWidget(this);
    Notebook1->setObjectName(QStringLiteral("Notebook1"));
    DBChart1 = new ChartPage(ChartPage::Kind::Bars, QStringLiteral("频 度 统 计 图"), this);
    DBChart2 = new ChartPage(ChartPage::Kind::Pie, QStringLiteral("习题分布统计图"), this);
    DBChart3 = new ChartPage(ChartPage::Kind::Bars, QStringLiteral("进度统计图"), this);
    DBChart1->view()->setObjectName(QStringLiteral("DBChart1"));
    DBChart2->view()->setObjectName(QStringLiteral("DBChart2"));
    DBChart3->view()->setObjectName(QStringLiteral("DBChart3"));
    for (ChartPage* page : {DBChart1, DBChart2, DBChart3})
        Notebook1->addWidget(page->view());

    frequency = new QStackedBarSeries(this);
    frequency->setBarWidth(0.6);
    Series4 = new QBarSet(QStringLiteral("做错题次"), this);
    Series1 = new QBarSet(QStringLiteral("已做题次"), this);
    frequency->append(Series4);
    frequency->append(Series1);
    frequencyAxisX_ = new QBarCategoryAxis(this);
    frequencyAxisY_ = new QValueAxis(this);
    QChart* frequencyChart = DBChart1->chart();
    frequencyChart->addSeries(frequency);
    frequencyChart->addAxis(frequencyAxisX_, Qt::AlignBottom);
    frequencyChart->addAxis(frequencyAxisY_, Qt::AlignLeft);
    frequency->attachAxis(frequencyAxisX_);
    frequency->attachAxis(frequencyAxisY_);

    Series2 = new QPieSeries(this);
    Series2->setName(QStringLiteral("习题分布"));
    Series2->setPieSize(0.62);
    DBChart2->chart()->addSeries(Series2);
    DBChart2->setPie(Series2);

    Series3 = new QStackedBarSeries(this);
    Series3->setName(QStringLiteral("进度"));
    Series3->setBarWidth(0.6);
    progressAxisX_ = new QBarCategoryAxis(this);
    progressAxisY_ = new QValueAxis(this);
    QChart* progress = DBChart3->chart();
    progress->addSeries(Series3);
    progress->addAxis(progressAxisX_, Qt::AlignBottom);
    progress->addAxis(progressAxisY_, Qt::AlignLeft);
    Series3->attachAxis(progressAxisX_);
    Series3->attachAxis(progressAxisY_);

    for (QBarCategoryAxis* x : {frequencyAxisX_, progressAxisX_})
        x->setVisible(false); // the marks name the chapters
    for (QValueAxis* y : {frequencyAxisY_, progressAxisY_}) {
        y->setLabelFormat(QStringLiteral("%d"));
        y->setLabelsFont(style::sansFont(12));
        y->setLabelsColor(style::accentDark());
        y->setGridLinePen(QPen(QColor(0xC8, 0xD6, 0xE8), 1, Qt::DotLine));
    }
    fitValueAxis(frequencyAxisY_, 0);
    fitValueAxis(progressAxisY_, 0);

    Label1 = new QLabel(QStringLiteral("习题总数:"), DBChart2->view());
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("0"), DBChart2->view());
    Label2->setObjectName(QStringLiteral("Label2"));
    for (QLabel* l : {Label1, Label2}) {
        l->setFont(style::songFont(14, true));
        l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(style::accentDark().name()));
    }
    Label1->setGeometry(14, kTotalTop, 72, 22);
    Label2->setGeometry(88, kTotalTop, 90, 22);

    buildControls();
    applyLayout(false);
    quiet_ = false;
}

// The chart type and legend choices, the style boxes and the buttons.
void Tfrmchart::buildControls()
{
    static const char* const kChartTypes[] = {"习题分布", "频度统计", "进度统计"};
    static const char* const kLegendSides[] = {"上方", "下方", "左侧", "右侧"};
    RadioGroup1 = makeRadioGroup(QStringLiteral("统计图类型"), kChartTypes, 3, RadioGroup1Item, this,
                                 QStringLiteral("RadioGroup1"));
    RadioGroup2 = makeRadioGroup(QStringLiteral("图例位置"), kLegendSides, 4, RadioGroup2Item, this,
                                 QStringLiteral("RadioGroup2"));
    for (int i = 0; i < 3; ++i)
        connect(RadioGroup1Item[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on && !quiet_)
                RadioGroup1Click(i);
        });
    for (int i = 0; i < 4; ++i)
        connect(RadioGroup2Item[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on && !quiet_)
                RadioGroup2Click(i);
        });
    RadioGroup1Item[1]->setChecked(true);
    RadioGroup2Item[0]->setChecked(true);

    GroupBox1 = new QGroupBox(QStringLiteral("显示风格"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    CheckBox1 = new QCheckBox(QStringLiteral("立体显示"), GroupBox1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox2 = new QCheckBox(QStringLiteral("显示图例"), GroupBox1);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox3 = new QCheckBox(QStringLiteral("显示标签"), GroupBox1);
    CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
    for (QCheckBox* box : {CheckBox1, CheckBox2, CheckBox3})
        box->setChecked(true);
    connect(CheckBox1, &QCheckBox::toggled, this, &Tfrmchart::CheckBox1Click);
    connect(CheckBox2, &QCheckBox::toggled, this, &Tfrmchart::CheckBox2Click);
    connect(CheckBox3, &QCheckBox::toggled, this, &Tfrmchart::CheckBox3Click);

    epEfTrBtn1 = new ActionButton(QStringLiteral("设置"), this, QStringLiteral("epEfTrBtn1"));
    epFocusButton3 = new ActionButton(QStringLiteral("存为..."), this, QStringLiteral("epFocusButton3"));
    epFocusButton1 = new ActionButton(QStringLiteral("打印"), this, QStringLiteral("epFocusButton1"));
    epFocusButton2 = new ActionButton(QStringLiteral("关闭"), this, QStringLiteral("epFocusButton2"));
    connect(epEfTrBtn1, &QAbstractButton::clicked, this, &Tfrmchart::epEfTrBtn1Click);
    connect(epFocusButton3, &QAbstractButton::clicked, this, &Tfrmchart::epFocusButton3Click);
    connect(epFocusButton1, &QAbstractButton::clicked, this, &Tfrmchart::epFocusButton1Click);
    connect(epFocusButton2, &QAbstractButton::clicked, this, &Tfrmchart::epFocusButton2Click);
}

void Tfrmchart::showEvent(QShowEvent* event)
{
    SkinDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void Tfrmchart::FormShow()
{
    WaitCursor wait;
    applyLayout(processValues().ScreenMode != QLatin1String("800"));
    try {
        loadSeries();
    } catch (const DbError& e) {
        showError(e);
    }
    quiet_ = true;
    Notebook1->setCurrentIndex(0);
    RadioGroup1Item[1]->setChecked(true);
    quiet_ = false;
}

void Tfrmchart::applyLayout(bool large)
{
    const int columnLeft = large ? 813 : 660, columnWidth = large ? 111 : 120;
    if (large) {
        placeOnScreen(934, 600);
        Notebook1->setGeometry(10, 10, 783, 559);
        RadioGroup1->setGeometry(columnLeft, 96, columnWidth, 110);
        RadioGroup2->setGeometry(columnLeft, 216, columnWidth, 126);
        GroupBox1->setGeometry(columnLeft, 352, columnWidth, 94);
    } else {
        placeOnScreen(790, 472);
        Notebook1->setGeometry(10, 10, 639, 447);
        RadioGroup1->setGeometry(columnLeft, 76, columnWidth, 88);
        RadioGroup2->setGeometry(columnLeft, 170, columnWidth, 110);
        GroupBox1->setGeometry(columnLeft, 286, columnWidth, 80);
    }
    const int pitch = large ? 26 : 21, first = large ? 24 : 20;
    for (int i = 0; i < 3; ++i)
        RadioGroup1Item[i]->setGeometry(12, first + i * pitch, columnWidth - 16, 20);
    for (int i = 0; i < 4; ++i)
        RadioGroup2Item[i]->setGeometry(12, first + i * pitch, columnWidth - 16, 20);
    const int checkPitch = large ? 22 : 19;
    int row = 0;
    for (QCheckBox* box : {CheckBox1, CheckBox2, CheckBox3})
        box->setGeometry(12, first + row++ * checkPitch, columnWidth - 16, 20);
    for (QGroupBox* g : {RadioGroup1, RadioGroup2, GroupBox1})
        g->setFont(style::songFont(13, true));
    for (QWidget* w : std::initializer_list<QWidget*>{RadioGroup1Item[0], RadioGroup1Item[1], RadioGroup1Item[2],
                                                     RadioGroup2Item[0], RadioGroup2Item[1], RadioGroup2Item[2],
                                                     RadioGroup2Item[3], CheckBox1, CheckBox2, CheckBox3})
        w->setFont(style::songFont(13));

    const int buttonLeft = columnLeft + 10, buttonWidth = columnWidth - 20, buttonHeight = large ? 32 : 28;
    epEfTrBtn1->setGeometry(buttonLeft, large ? 52 : 40, buttonWidth, buttonHeight);
    epFocusButton3->setGeometry(buttonLeft, large ? 456 : 374, buttonWidth, buttonHeight);
    epFocusButton1->setGeometry(buttonLeft, large ? 496 : 406, buttonWidth, buttonHeight);
    epFocusButton2->setGeometry(buttonLeft, large ? 536 : 438, buttonWidth, buttonHeight);
    for (ActionButton* b : {epEfTrBtn1, epFocusButton3, epFocusButton1, epFocusButton2})
        b->setFont(style::songFont(14, true));

    // Every page fills the notebook, also those not shown yet.
    for (ChartPage* page : {DBChart1, DBChart2, DBChart3})
        page->view()->setGeometry(Notebook1->rect());
    Label1->move(Label1->x(), kTotalTop);
    Label2->move(Label2->x(), kTotalTop);
    update();
}

void Tfrmchart::loadSeries()
{
    const ChartSeriesValues v = chartSeriesValues(readChartChapters(*DM1));

    Series1->remove(0, Series1->count());
    Series4->remove(0, Series4->count());
    QStringList places;
    QVector<ChartPage::Bar> frequencyBars;
    qint64 highest = 0;
    for (int i = 0; i < v.answers.size(); ++i) {
        const qint64 answers = v.answers[i].value, wrong = v.wrong[i].value;
        Series4->append(double(wrong));
        Series1->append(double(std::max<qint64>(answers - wrong, 0)));
        places << QString::number(i + 1);
        highest = std::max({highest, answers, wrong});
        frequencyBars.push_back({frequency, Series1, i, qreal(answers), answersColor(), v.answers[i].label});
    }
    for (int i = 0; i < v.wrong.size(); ++i)
        frequencyBars.push_back(
            {frequency, Series4, i, qreal(v.wrong[i].value), wrongColor(), QString::number(v.wrong[i].value)});
    frequencyAxisX_->clear();
    frequencyAxisX_->append(places);
    fitValueAxis(frequencyAxisY_, highest);
    DBChart1->setBars(frequencyBars);
    DBChart1->setLegendEntries({{answersColor(), Series1->label()}, {wrongColor(), Series4->label()}});

    Series2->clear();
    qint64 total = 0;
    for (const ChartPoint& p : v.distribution)
        total += p.value;
    QVector<ChartPage::LegendEntry> slices;
    for (const ChartPoint& p : v.distribution) {
        QPieSlice* slice = Series2->append(distributionMark(p.label, p.value, total), double(p.value));
        slice->setColor(p.color);
        slice->setLabelPosition(QPieSlice::LabelOutside);
        slice->setLabelFont(style::songFont(12));
        slice->setLabelColor(style::accentDark());
        slices.push_back({p.color, legendText(p)});
    }
    DBChart2->setPie(Series2);
    DBChart2->setLegendEntries(slices);

    Series3->clear();
    QStringList chapters;
    QVector<ChartPage::Bar> progressBars;
    QVector<ChartPage::LegendEntry> points;
    for (int i = 0; i < v.progress.size(); ++i) {
        const ChartPoint& p = v.progress[i];
        // Each chapter stands alone at its place: zero everywhere else in its set.
        auto* set = new QBarSet(p.label);
        for (int j = 0; j < v.progress.size(); ++j)
            set->append(j == i ? double(p.value) : 0.0);
        Series3->append(set);
        chapters << QString::number(i + 1);
        progressBars.push_back({Series3, set, i, qreal(p.value), p.color, p.label});
        points.push_back({p.color, legendText(p)});
    }
    progressAxisX_->clear();
    progressAxisX_->append(chapters);
    qint64 top = 0;
    for (const ChartPoint& p : v.progress)
        top = std::max(top, p.value);
    fitValueAxis(progressAxisY_, top);
    DBChart3->setBars(progressBars);
    DBChart3->setLegendEntries(points);
}

ChartPage* Tfrmchart::currentChart() const
{
    switch (Notebook1->currentIndex()) {
    case 1:
        return DBChart2;
    case 2:
        return DBChart3;
    default:
        return DBChart1;
    }
}

void Tfrmchart::RadioGroup1Click(int item)
{
    // Putting the options back acts on the chart being left, through their own handlers.
    RadioGroup2Item[0]->setChecked(true);
    for (QCheckBox* box : {CheckBox1, CheckBox2, CheckBox3})
        box->setChecked(true);

    if (item == 0) {
        Notebook1->setCurrentIndex(1);
        try {
            Label2->setText(QString::number(readChartQuestionTotal(*DM1)));
        } catch (const DbError& e) {
            showError(e);
        }
    } else if (item == 1) {
        Notebook1->setCurrentIndex(0);
    } else {
        Notebook1->setCurrentIndex(2);
    }
}

void Tfrmchart::RadioGroup2Click(int item)
{
    static const Qt::Alignment kSides[] = {Qt::AlignTop, Qt::AlignBottom, Qt::AlignLeft, Qt::AlignRight};
    currentChart()->setLegendAlignment(kSides[std::clamp(item, 0, 3)]);
    if (Notebook1->currentIndex() == 1) {
        const int top = item == 1 ? Label1->y() - 30 : kTotalTop;
        Label1->move(Label1->x(), top);
        Label2->move(Label2->x(), top);
    }
}

void Tfrmchart::CheckBox1Click()
{
    currentChart()->set3D(CheckBox1->isChecked());
}

void Tfrmchart::CheckBox2Click()
{
    RadioGroup2->setEnabled(CheckBox2->isChecked());
    currentChart()->setLegendVisible(CheckBox2->isChecked());
}

void Tfrmchart::CheckBox3Click()
{
    currentChart()->setMarksVisible(CheckBox3->isChecked());
}

void Tfrmchart::epFocusButton1Click()
{
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        showNotice(QStringLiteral("没有发现打印机！"));
        return;
    }
    QPrinterInfo target = QPrinterInfo::defaultPrinter();
    if (target.isNull())
        target = QPrinterInfo::availablePrinters().constFirst();
    QPrinter printer(target, QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(windowTitle());
    QPainter painter;
    bool printed = painter.begin(&printer);
    if (printed) {
        const QSize page = printer.pageLayout().paintRectPixels(printer.resolution()).size();
        currentChart()->render(&painter, QRectF(QPointF(), page));
        printed = painter.end();
    }
    if (!printed)
        showError(QStringLiteral("打印时发生错误！"));
}

void Tfrmchart::epFocusButton3Click()
{
    // Where the program's other documents go (the wrong-question book, exported papers).
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        documents = QDir::homePath();
    QString folder = QDir(documents).filePath(QStringLiteral("启明学堂"));
    if (!QDir().mkpath(folder))
        folder = documents;
    const QString file = modal::saveFileName(this, QStringLiteral("存为"), folder,
                                             QStringLiteral("Bitmaps图片 (*.bmp)"));
    if (file.isEmpty())
        return;
    if (!currentChart()->picture().save(file, "BMP"))
        showError(QStringLiteral("无法保存文件！"));
}

void Tfrmchart::epEfTrBtn1Click()
{
    processValues().ConfigMode = 0;
    TFrmConfig settings(this);
    modal::exec(settings);
}

void Tfrmchart::epFocusButton2Click()
{
    close();
}

void Tfrmchart::FormCloseQuery()
{
    DM1->ADOQ_kmmc.close();
}

void Tfrmchart::paintEvent(QPaintEvent* event)
{
    SkinDialog::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The option column on its own panel, headed by the window's name.
    const QRect column(RadioGroup1->x() - 6, Notebook1->y(), width() - RadioGroup1->x() - 4,
                       Notebook1->height());
    QLinearGradient panel(column.topLeft(), column.bottomLeft());
    panel.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
    panel.setColorAt(1, QColor(0xDC, 0xE8, 0xF6));
    p.setPen(style::frameLine());
    p.setBrush(panel);
    p.drawRoundedRect(QRectF(column), 6, 6);
    const QRect band(column.left(), column.top(), column.width(), epEfTrBtn1->y() - column.top() - 4);
    p.setPen(style::accentDark());
    p.setFont(style::songFont(processValues().ScreenMode == QLatin1String("800") ? 16 : 18, true));
    p.drawText(band, Qt::AlignCenter, QStringLiteral("成绩统计"));
    p.setPen(style::frameLine());
    p.drawRect(Notebook1->geometry().adjusted(-1, -1, 0, 0));
}

} // namespace qiming
