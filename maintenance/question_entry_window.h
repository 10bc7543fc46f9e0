#pragma once
// "试题录入": writes new questions into one chapter of the bank, any number in a row, and
// counts how many were saved for the chapter browser that opened it.

#include "question_form.h"

namespace qiming {

class RichTextEditor;

class TFrmInPut : public QuestionForm {
    Q_OBJECT
public:
    explicit TFrmInPut(QWidget* parent = nullptr);

    // Set by the opener before showing.
    void setChapterCode(const QString& code) { chapterCode_ = code; }
    QString chapterCode() const { return chapterCode_; }
    // Questions saved since the window was created.
    int savedCount() const { return savedCount_; }

    void FormCreate();
    void ComboBox1Change();
    void epBtn_SaveClick();
    void epBtn_ClearClick();
    void epBtn_helpClick();
    void epBtn_ConfigClick();
    void epBtn_CloseClick();
    void SpeedButton6Click();

    QLabel* Lb_cap; // the opener's heading; not shown
    QLabel *stemLabel, *explanationLabel;
    RichTextEditor* Re1; // stem
    RichTextEditor* Re2; // explanation
    // 使用说明, 清除, 保存, 设置, 关闭, and the close mark in the title band.
    ActionButton *SpeedButton2, *SpeedButton3, *SpeedButton4, *SpeedButton1, *SpeedButton7, *SpeedButton6;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyLayout();
    void refuse(const QString& message, QWidget* field);

    QString chapterCode_;
    int savedCount_ = 0;
};

} // namespace qiming
