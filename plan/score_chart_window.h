#pragma once
// The score chart: the chapters' practice progress as a frequency, a distribution or a
// progress chart, with legend and display options, printing and saving as a picture.

#include "ui/skin_dialog.h"

class QBarCategoryAxis;
class QBarSet;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPieSeries;
class QRadioButton;
class QStackedBarSeries;
class QStackedWidget;
class QValueAxis;

namespace qiming {

class ActionButton;
class ChartPage;
struct ChartPoint;

class Tfrmchart : public SkinDialog {
    Q_OBJECT
public:
    explicit Tfrmchart(QWidget* parent = nullptr);

    QStackedWidget* Notebook1;
    ChartPage* DBChart1; // page 0, frequency
    ChartPage* DBChart2; // page 1, distribution
    ChartPage* DBChart3; // page 2, progress
    // The frequency chart's two series stand at the same places, the wrong answers in front.
    // Drawn as one stack: Series4 holds the wrong answers and Series1 the answers above them,
    // so each green bar ends at the chapter's answers.
    QStackedBarSeries* frequency;
    QBarSet* Series1; // "已做题次"
    QBarSet* Series4; // "做错题次"
    QPieSeries* Series2; // "习题分布"
    QStackedBarSeries* Series3; // "进度": one bar set per chapter, so each has its colour
    QLabel* Label1;      // "习题总数:"
    QLabel* Label2;      // the question total

    QGroupBox* RadioGroup1;
    QRadioButton* RadioGroup1Item[3]; // "习题分布", "频度统计", "进度统计"
    QGroupBox* RadioGroup2;
    QRadioButton* RadioGroup2Item[4]; // "上方", "下方", "左侧", "右侧"
    QGroupBox* GroupBox1;             // "显示风格"
    QCheckBox* CheckBox1;             // "立体显示"
    QCheckBox* CheckBox2;             // "显示图例"
    QCheckBox* CheckBox3;             // "显示标签"
    ActionButton* epEfTrBtn1;         // "设置"
    ActionButton* epFocusButton3;     // "存为..."
    ActionButton* epFocusButton1;     // "打印"
    ActionButton* epFocusButton2;     // "关闭"

    void FormShow();
    void RadioGroup1Click(int item);
    void RadioGroup2Click(int item);
    void CheckBox1Click();
    void CheckBox2Click();
    void CheckBox3Click();
    void epFocusButton1Click();
    void epFocusButton2Click();
    void epFocusButton3Click();
    void epEfTrBtn1Click();
    void FormCloseQuery();

    // The chart of the page shown now.
    ChartPage* currentChart() const;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeQuery() override { FormCloseQuery(); }

private:
    void buildControls();
    void applyLayout(bool large);
    void loadSeries();

    QBarCategoryAxis* frequencyAxisX_;
    QValueAxis* frequencyAxisY_;
    QBarCategoryAxis* progressAxisX_;
    QValueAxis* progressAxisY_;
    bool quiet_ = false; // while the program itself selects items, no handler runs
};

} // namespace qiming
