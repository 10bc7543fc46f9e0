#pragma once
// The study plan: the daily goal (questions or minutes a day), the date of the real
// examination and the countdown to it.

#include "ui/skin_dialog.h"

class QButtonGroup;
class QDateEdit;
class QGroupBox;
class QLabel;
class QRadioButton;
class QSpinBox;

namespace qiming {

class ActionButton;

class TFrmplan : public SkinDialog {
    Q_OBJECT
public:
    explicit TFrmplan(QWidget* parent = nullptr);

    QLabel* Label1;   // the days left
    QLabel* epLabel1; // the countdown text before the number
    QLabel* epLabel2; // "天"
    QLabel* Label2;   // "考试日："
    QDateEdit* DateEdit1;
    QGroupBox* SeSkinRadioGroup1;
    QRadioButton* planByAmount; // item 0
    QRadioButton* planByTime;   // item 1
    QSpinBox* suiNumberEdit1;   // questions a day
    QSpinBox* suiNumberEdit2;   // minutes a day
    ActionButton* SpeedButton1; // "设定" / "保存"
    ActionButton* SpeedButton2; // "关闭"

    void FormShow();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SeSkinRadioGroup1Click();
    void FormCloseQuery();

    // The selected goal kind: 0 questions, 1 minutes, -1 none.
    int itemIndex() const;
    void setItemIndex(int index);
    // The date box's text; a stored date that is no date stays as it was until one is picked.
    QString dateText() const;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeQuery() override { FormCloseQuery(); }

private:
    void showExamDate(const QString& stored);
    // Days from today to the date in the box; throws when the box holds no date.
    qint64 computeDays() const;
    void applyCountdown(qint64 days);
    void placeNumberBoxes();

    QButtonGroup* kinds_;
    QString badDate_; // the stored text while the box stands for a date that is none
    bool hasBadDate_ = false;
};

} // namespace qiming
