#pragma once
// The daily log: one row per day of study, newest first, and the totals over all days.

#include "ui/skin_dialog.h"

#include <QHash>

class QLabel;

namespace qiming {

class ActionButton;
class Dataset;
class DatasetGrid;

class TFrmRz : public SkinDialog {
    Q_OBJECT
public:
    explicit TFrmRz(QWidget* parent = nullptr);

    DatasetGrid* DBGrid1;
    QLabel* Label1;   // "已做习题（道次）"
    QLabel* Label2;   // "做错习题（道次）"
    QLabel* Label3;   // "综合成绩"
    QLabel* epLabel2; // total answers
    QLabel* epLabel3; // total wrong answers
    QLabel* epLabel4; // overall score
    ActionButton* SpeedButton1; // settings
    ActionButton* SpeedButton3; // close

    void FormCreate();
    void FormShow();
    void SpeedButton1Click();
    void SpeedButton3Click();
    void FormCloseQuery();

    // The layout follows the screen's width: the designed one on an 800-pixel screen.
    bool narrowScreen() const;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeQuery() override { FormCloseQuery(); }

private:
    QHash<QString, int> targets_; // the daily target by day, since targets were kept
    // The log's days, and the days that had a target but no answer (shown with nothing done).
    Dataset* days_;
};

} // namespace qiming
