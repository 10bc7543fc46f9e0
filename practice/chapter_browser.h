#pragma once
// "科目名称": the chapter catalogue with its counters and overall statistics, where a
// chapter's new, wrong or review questions are started in the practice window.

#include "practice_sets.h"

#include "practice_window.h"

#include "ui/skin_dialog.h"

#include <QHash>

#include <functional>

class QLabel;

namespace qiming {

class ActionButton;
class DatasetGrid;
class NumericDisplay;

// The question windows live in a library above this one: the window factory hands them in.
struct QuestionOpeners {
    // Opens the question entry window for a chapter and returns how many questions were saved
    // there (it may throw).
    std::function<int(QWidget* parent, const QString& code, const QString& heading)> entry;
    // Opens the question editor on the practice window's current question.
    TFrmLxxt::EditorOpener editor;
};

class TFrmkmmc : public SkinDialog {
    Q_OBJECT
public:
    // `openers` come from the window factory; without them "试题录入" and "修改本题" stay disabled.
    explicit TFrmkmmc(QWidget* parent = nullptr, QuestionOpeners openers = {});

    void FormShow();
    void epEfButton1Click(int tag); // 练习新题, 错题重做, 习题重温
    void DBGrid1DblClick();
    void epEfButton6Click();        // 试题录入
    void epEfButton5Click();        // 设置
    void SpeedButton6Click();       // 关闭

    QString rememberedChapter() const { return remembered_; }

    DatasetGrid* DBGrid1;
    NumericDisplay* epNum_all;
    NumericDisplay* epNum_ok;
    NumericDisplay* epNum_Err;
    QLabel* Lb_fs;
    ActionButton *SpeedButton1, *SpeedButton2, *SpeedButton3, *SpeedButton4, *SpeedButton5, *SpeedButton6;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeQuery() override;

private:
    QuestionOpeners openers_;
    void practise(PracticeSet set);
    void applyLayout();
    void refreshStatistics();
    void refreshDueCounts();
    bool small() const;

    QString remembered_;
    QHash<QString, int> dueByChapter_; // questions due today or overdue, by chapter code
    QLabel* statCaptions_[4] = {};
};

} // namespace qiming
