#pragma once
// "试题修改": changes the question the practice window shows, in place: its texts, the
// shared stem of a multi-part question, option count, answer, type and linked exam points.

#include "question_form.h"

namespace qiming {

class RichTextEditor;

class TfrmTedit : public QuestionForm {
    Q_OBJECT
public:
    // Edits the current rows of the data module's question query (Cn1Query_tm) and text
    // query (cn1query_nr).
    explicit TfrmTedit(QWidget* parent = nullptr);

    // True once "保存" has stored the question.
    bool saved() const { return saved_; }
    bool showsCase() const { return showsCase_; }

    void FormShow();
    void ComboBox1Change();
    void SpeedButton4Click(); // 保存
    void SpeedButton3Click(); // 取消
    void SpeedButton2Click(); // 使用说明

    QLabel *caseLabel, *stemLabel, *explanationLabel;
    RichTextEditor* RxDBRichEdit3; // shared stem of a multi-part question
    RichTextEditor* RxDBRichEdit1; // stem
    RichTextEditor* RxDBRichEdit2; // explanation
    ActionButton *SpeedButton4, *SpeedButton3, *SpeedButton2;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void applyLayout();
    void loadQuestion();
    void save();

    bool shown_ = false;
    bool saved_ = false;
    bool showsCase_ = false;
    QRect titleArea_;
    QString key_;
};

} // namespace qiming
