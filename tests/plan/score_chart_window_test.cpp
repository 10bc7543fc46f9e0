#include "plan_fixture.h"

#include "plan/chart_data.h"
#include "plan/chart_page.h"
#include "plan/score_chart_window.h"
#include "store/process_values.h"
#include "ui/action_button.h"

#include <QBarSet>
#include <QChartView>
#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPieSeries>
#include <QPieSlice>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QStackedBarSeries>
#include <QStackedWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qiming;
using namespace qiming::testing;

namespace {

// Three plotted chapters, the second without questions, and one that is not plotted.
const char* kChapters = R"SQL(
INSERT INTO tab_kmmc (C1, C2, C3, C4, D1, D2, C7, bh) VALUES
 ('01', '第一编', 3, 2, 9, 4, '0', 1),
 ('0101', '不画的章', 5, 5, 5, 5, '', 2),
 ('02', '第二编', 0, 0, 2, 1, '0', 3),
 ('03', '第三编', 10, 9, 12, 0, '0', 4);
)SQL";

QVector<double> values(const QBarSet* set)
{
    QVector<double> v;
    for (int i = 0; i < set->count(); ++i)
        v << set->at(i);
    return v;
}

int pixelsOf(const QImage& image, const QColor& colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == colour;
    return n;
}

} // namespace

TEST(ScoreChart, SeriesFromTheChapters)
{
    PlanFixture f(kChapters);
    Tfrmchart w;
    w.show();
    EXPECT_EQ(w.windowTitle(), "成绩统计图");
    EXPECT_EQ(w.DBChart1->title(), "频 度 统 计 图");
    EXPECT_EQ(w.DBChart2->title(), "习题分布统计图");
    EXPECT_EQ(w.DBChart3->title(), "进度统计图");

    // Frequency: the wrong answers in front, the green bars ending at the answers.
    EXPECT_EQ(w.Series1->label(), "已做题次");
    EXPECT_EQ(w.Series4->label(), "做错题次");
    EXPECT_EQ(values(w.Series4), (QVector<double>{4, 1, 0}));
    EXPECT_EQ(values(w.Series1), (QVector<double>{5, 1, 12}));
    QStringList bars;
    for (const ChartPage::Bar& b : w.DBChart1->bars())
        bars << QString("%1:%2:%3").arg(b.category).arg(b.value).arg(b.mark);
    EXPECT_EQ(bars, QStringList({"0:9:第一编", "1:2:第二编", "2:12:第三编", "0:4:4", "1:1:1", "2:0:0"}));

    ASSERT_EQ(w.Series2->count(), 3); // the chapter without questions keeps its (empty) slice
    const QList<QPieSlice*> slices = w.Series2->slices();
    EXPECT_EQ(slices[0]->value(), 3);
    EXPECT_EQ(slices[1]->value(), 0);
    EXPECT_EQ(slices[2]->value(), 10);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(slices[i]->color(), chartRowColor(i));
    EXPECT_EQ(slices[0]->label(), "第一编 23.08%");
    EXPECT_EQ(w.DBChart2->legendEntries()[2].text, "第三编  10");

    // Progress: no bar for the chapter without questions; 2 of 3 is 66, truncated.
    const QList<QBarSet*> progress = w.Series3->barSets();
    ASSERT_EQ(progress.size(), 2);
    EXPECT_EQ(progress[0]->label(), "第一编");
    EXPECT_EQ(values(progress[0]), (QVector<double>{66, 0}));
    EXPECT_EQ(progress[1]->label(), "第三编");
    EXPECT_EQ(values(progress[1]), (QVector<double>{0, 90}));
    EXPECT_EQ(w.DBChart3->legendEntries()[0].color, chartRowColor(0));
    EXPECT_EQ(w.DBChart3->legendEntries()[1].color, chartRowColor(2));
    EXPECT_EQ(w.DBChart3->legendEntries()[1].text, "第三编  90");

    // It opens on the frequency chart with every option on.
    EXPECT_EQ(w.Notebook1->currentIndex(), 0);
    EXPECT_TRUE(w.RadioGroup1Item[1]->isChecked());
    EXPECT_TRUE(w.RadioGroup2Item[0]->isChecked());
    EXPECT_TRUE(w.CheckBox1->isChecked() && w.CheckBox2->isChecked() && w.CheckBox3->isChecked());
    EXPECT_EQ(w.Label2->text(), "0");
    w.epFocusButton2->click();
    EXPECT_FALSE(DM1->ADOQ_kmmc.isOpen());
}

TEST(ScoreChart, ChartTypeShowsItsPageAndTotal)
{
    PlanFixture f(kChapters);
    Tfrmchart w;
    w.show();
    w.RadioGroup1Item[0]->click();
    EXPECT_EQ(w.currentChart(), w.DBChart2);
    EXPECT_EQ(w.Label2->text(), "13");
    w.RadioGroup1Item[2]->click();
    EXPECT_EQ(w.currentChart(), w.DBChart3);
    w.RadioGroup1Item[1]->click();
    EXPECT_EQ(w.currentChart(), w.DBChart1);
}

TEST(ScoreChart, NoPlottedChapters)
{
    PlanFixture f("INSERT INTO tab_kmmc (C1, C2, C3, C7) VALUES ('01', '甲', 4, '');");
    Tfrmchart w;
    w.show();
    EXPECT_EQ(w.Series1->count(), 0);
    EXPECT_EQ(w.Series2->count(), 0);
    EXPECT_EQ(w.Series3->count(), 0);
    w.RadioGroup1Item[0]->click();
    EXPECT_EQ(w.Label2->text(), "0");
    EXPECT_FALSE(w.DBChart2->picture().isNull());
    EXPECT_TRUE(f.prompts.isEmpty());
}

TEST(ScoreChart, OptionsActOnTheCurrentChartAndResetOnLeaving)
{
    PlanFixture f(kChapters);
    Tfrmchart w;
    w.show();
    w.RadioGroup2Item[3]->click();
    EXPECT_EQ(w.DBChart1->legendAlignment(), Qt::AlignRight);
    w.CheckBox1->click();
    EXPECT_FALSE(w.DBChart1->is3D());
    w.CheckBox3->click();
    EXPECT_FALSE(w.DBChart1->marksVisible());
    w.CheckBox2->click();
    EXPECT_FALSE(w.DBChart1->legendVisible());
    EXPECT_FALSE(w.RadioGroup2->isEnabled());
    EXPECT_TRUE(w.DBChart2->legendVisible() && w.DBChart2->is3D() && w.DBChart2->marksVisible());

    // Choosing another chart puts the options back on the chart being left.
    w.RadioGroup1Item[2]->click();
    EXPECT_EQ(w.currentChart(), w.DBChart3);
    EXPECT_TRUE(w.RadioGroup2Item[0]->isChecked());
    EXPECT_TRUE(w.RadioGroup2->isEnabled());
    EXPECT_TRUE(w.CheckBox1->isChecked() && w.CheckBox2->isChecked() && w.CheckBox3->isChecked());
    EXPECT_EQ(w.DBChart1->legendAlignment(), Qt::AlignTop);
    EXPECT_TRUE(w.DBChart1->legendVisible() && w.DBChart1->is3D() && w.DBChart1->marksVisible());

    w.RadioGroup2Item[2]->click();
    EXPECT_EQ(w.DBChart3->legendAlignment(), Qt::AlignLeft);
    EXPECT_EQ(w.DBChart1->legendAlignment(), Qt::AlignTop);
}

TEST(ScoreChart, TotalFollowsTheLegendOnTheDistributionChart)
{
    PlanFixture f(kChapters);
    Tfrmchart w;
    w.show();
    w.RadioGroup1Item[0]->click();
    EXPECT_EQ(w.Label1->y(), 400);
    w.RadioGroup2Item[1]->click();
    EXPECT_EQ(w.DBChart2->legendAlignment(), Qt::AlignBottom);
    EXPECT_EQ(w.Label1->y(), 370);
    EXPECT_EQ(w.Label2->y(), 370);
    w.RadioGroup2Item[0]->click();
    EXPECT_EQ(w.Label1->y(), 400);
    w.RadioGroup2Item[1]->click();
    w.RadioGroup2Item[3]->click();
    EXPECT_EQ(w.Label2->y(), 400);
    // The total does not move for the other charts.
    w.RadioGroup1Item[1]->click();
    w.RadioGroup2Item[1]->click();
    EXPECT_EQ(w.Label1->y(), 400);
}

TEST(ScoreChart, PictureShowsTheRowColours)
{
    PlanFixture f(kChapters);
    Tfrmchart w;
    w.show();
    w.RadioGroup1Item[2]->click();
    w.CheckBox1->click(); // flat colours
    const QImage progress = w.DBChart3->picture();
    EXPECT_GT(pixelsOf(progress, chartRowColor(0)), 100);
    EXPECT_GT(pixelsOf(progress, chartRowColor(2)), 100);
    EXPECT_EQ(pixelsOf(progress, chartRowColor(1)), 0); // the chapter without questions has no bar

    w.RadioGroup1Item[1]->click();
    w.CheckBox1->click();
    const QImage frequency = w.DBChart1->picture();
    EXPECT_GT(pixelsOf(frequency, answersColor()), 100);
    EXPECT_GT(pixelsOf(frequency, wrongColor()), 100);
}

TEST(ScoreChart, SavesTheCurrentChartAsBitmap)
{
    PlanFixture f(kChapters);
    QTemporaryDir dir;
    Tfrmchart w;
    w.show();
    w.RadioGroup1Item[0]->click();
    f.saveAs = dir.filePath("分布.bmp");
    w.epFocusButton3->click();
    EXPECT_EQ(f.fileFilters, QStringList{"Bitmaps图片 (*.bmp)"});
    QImageReader reader(f.saveAs);
    EXPECT_EQ(reader.format(), "bmp");
    EXPECT_EQ(reader.size(), w.DBChart2->view()->size());
    EXPECT_TRUE(f.prompts.isEmpty());

    // A name typed without the suffix gets the one of the chosen filter; one with it keeps it.
    for (const char* typed : {"图表", "图表.BMP.bmp"}) {
        f.saveAs = dir.filePath(typed);
        w.epFocusButton3->click();
    }
    EXPECT_EQ(QImageReader(dir.filePath("图表.bmp")).format(), "bmp");
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("图表")));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("图表.BMP.bmp")));
    EXPECT_EQ(modal::withFilterSuffix("a.BMP", "Bitmaps图片 (*.bmp)"), "a.BMP");
    EXPECT_EQ(modal::withFilterSuffix("", "Bitmaps图片 (*.bmp)"), "");

    f.saveAs = dir.filePath("没有的文件夹/图.bmp");
    w.epFocusButton3->click();
    EXPECT_EQ(f.prompts, QStringList{"错误|无法保存文件！"});

    f.saveAs.clear(); // cancelled
    w.epFocusButton3->click();
    EXPECT_EQ(f.prompts.size(), 1);
    EXPECT_TRUE(w.isVisible());
}

TEST(ScoreChart, PrintWithoutPrinter)
{
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "this machine has a printer";
    PlanFixture f(kChapters);
    Tfrmchart w;
    w.show();
    w.epFocusButton1->click();
    EXPECT_EQ(f.prompts, QStringList{"提示|没有发现打印机！"});
    EXPECT_TRUE(w.isVisible());
}

TEST(ScoreChart, SettingsButtonOpensTheMusicForm)
{
    PlanFixture f(kChapters);
    processValues().ConfigMode = 1;
    Tfrmchart w;
    w.show();
    w.epEfTrBtn1->click();
    EXPECT_EQ(f.windows, QStringList{"FrmConfig"});
    EXPECT_EQ(processValues().ConfigMode, 0);
}
