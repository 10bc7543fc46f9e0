#pragma once
// "查阅试卷": the stored papers, newest first, with score and time; how many there are, how
// many passed and their average; review a paper in the exam window or delete it.

#include "ui/skin_dialog.h"

class QLabel;

namespace qiming {

class ActionButton;
class DatasetGrid;
class NumericDisplay;

class TFrmCheck : public SkinDialog {
    Q_OBJECT
public:
    explicit TFrmCheck(QWidget* parent = nullptr);

    void FormShow();
    void epEfTrBtn1Click();   // review the selected paper
    void SpeedButton4Click(); // delete it
    void epEfButton3Click();  // settings
    void epEfTrBtn2Click();   // close

    DatasetGrid* DBGrid1;
    NumericDisplay* papersPanel;  // "考试次数"
    NumericDisplay* passesPanel;  // "及格次数"
    NumericDisplay* averagePanel; // "平均成绩"
    QLabel* Lbtip;
    ActionButton* SpeedButton1; // settings
    ActionButton* SpeedButton2; // review
    ActionButton* SpeedButton3; // close
    ActionButton* SpeedButton4; // delete

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeQuery() override; // FormCloseQuery

private:
    void applyLayout(bool small);
    void refreshFigures(); // 考试次数, 及格次数, 平均成绩; throws DbError
    void offerToDeleteBrokenPaper();
    void deleteSelectedPaper();
    QList<QLabel*> captions_;
};

} // namespace qiming
