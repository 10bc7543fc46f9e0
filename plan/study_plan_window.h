#pragma once
// The study plan: the daily goal (questions or minutes a day), the date of the real
// examination and the countdown to it; below it the daily target to the exam (new questions of
// the chosen subjects and the reviews due), today's work against it and the coming weeks.

#include "ui/skin_dialog.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QSpinBox;

namespace qiming {

class ActionButton;
class DateBox;
class ForecastChart;

class TFrmplan : public SkinDialog {
    Q_OBJECT
public:
    explicit TFrmplan(QWidget* parent = nullptr);

    QLabel* Label1;   // the days left
    QLabel* epLabel1; // the countdown text before the number
    QLabel* epLabel2; // "天"
    QLabel* Label2;   // "考试日："
    DateBox* DateEdit1;
    QGroupBox* SeSkinRadioGroup1;
    QRadioButton* planByAmount; // item 0
    QRadioButton* planByTime;   // item 1
    QSpinBox* suiNumberEdit1;   // questions a day
    QSpinBox* suiNumberEdit2;   // minutes a day
    ActionButton* SpeedButton1; // "设定" / "保存"
    ActionButton* SpeedButton2; // "关闭"

    // The daily target, edited with the plan.
    QGroupBox* subjectGroup;               // "计划科目"
    QCheckBox* subjectBoxes[5];            // 科目甲 … 科目戊
    QSpinBox* reserveBox;                  // days before the exam kept for mock exams and review
    QSpinBox* capBox;                      // reviews a day at most
    QLabel* targetLabel;                   // today's target and its parts
    QLabel* doneLabel;                     // what is done today
    ForecastChart* forecastChart;

    void FormShow();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SeSkinRadioGroup1Click();
    void FormCloseQuery();

    // The selected goal kind: 0 questions, 1 minutes, -1 none.
    int itemIndex() const;
    void setItemIndex(int index);
    // The date box's text, as stored or as typed.
    QString dateText() const;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeQuery() override { FormCloseQuery(); }

private:
    // Days from today to the date in the box; throws when the box holds no date.
    qint64 computeDays() const;
    void applyCountdown(qint64 days);
    void placeNumberBoxes();
    void buildTargetPanel();
    void showTarget();
    void setTargetEditing(bool on);

    QButtonGroup* kinds_;
};

} // namespace qiming
