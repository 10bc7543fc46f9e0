#pragma once
// The exam window: a paper answered against the clock (mode New) or reviewed after grading
// or from the archive (mode Old). The paper's rows are those of the exam query
// Cn1Query_exam, in question order; the window's handlers are spread over exam_window.cpp
// (questions and answers), exam_timing.cpp (clock, submission, grading) and review_tools.cpp.

#include "exam/paper_generation.h"
#include "exam/scoring.h"

#include "answering/answer_model.h"
#include "ui/answer_pad.h"
#include "ui/stem_view.h"

#include "ui/skin_dialog.h"

#include <QPixmap>
#include <QTimer>

#include <array>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QSplitter;
class QStackedWidget;

namespace qiming {

class ActionButton;
class AnswerRevealPanel;
class Dataset;
class ImageButtonGroup;
class OptionButton;
class PauseCover;
class RichTextViewer;

enum class ExamMode { New, Old };


// The pictures of the question-number buttons.
enum class ExamPicture { Up, Down, Over, Yes, DownRight, No, DownWrong };
constexpr int kExamPictureCount = 7;
QString examPictureFile(ExamPicture picture); // below the program folder, e.g. "pic/qmkbup.bmp"


class TFrmExam : public SkinDialog {
    Q_OBJECT
public:
    // `now` drives the exam clock; tests pass their own.
    explicit TFrmExam(QWidget* parent = nullptr, ExamClock::Now now = ExamClock::defaultNow());
    ~TFrmExam() override;

    // The paper: stores the values and, for a new paper, draws its questions.
    void PreparePaper(const QString& table, const QString& title, ExamMode mode, double score,
                      const QString& elapsed);
    // Loads the paper into the exam query; returns 1 (a paper that cannot be opened ends the program).
    int OpenPaper();

    // --- handlers and operations, named after their components ---
    void FormShow();
    void SetupQuestionButtons(int count, ExamMode mode);
    void fcBG_thChange(int index);
    void epEfTrBtn1Click();  // 上一题
    void epEfTrBtn2Click();  // 下一题
    void ShowStem(const QString& id);
    void ShowAnswerState(AnswerPage page, ExamMode mode);
    // False when the answer could not be saved (the candidate has been told).
    bool SaveAnswer(int question, AnswerPage page, bool leaveImage);
    void epEfTrBtn13Click(); // 暂停考试 / 继续考试
    void epEfTrBtn5Click();  // 笔记
    void epEfTrBtn8Click();  // 设置
    void epEfTrBtn11Click(); // 桌面
    void KZTimeCounter1Timer();
    void epEfTrBtn3Click();  // 交卷, 关闭
    void GradePaper();
    void epEfTrBtn6Click();  // 答案 / 返回
    void epEfTrBtn4Click();  // 解析
    void epEfTrBtn9Click();  // 考点
    void epEfTrBtn12Click(); // 本题作废 / 取消作废
    void epEfTrBtn10Click(); // 生成文档

    // --- state ---
    ExamMode mode() const { return mode_; }
    QString paperTable() const { return table_; }
    QString paperTitle() const { return title_; }
    QString elapsedText() const { return elapsed_; }
    double score() const { return score_; }
    bool belowPass() const { return belowPass_; }
    AnswerPage shownPage() const { return Notebook1->page(); }
    bool paused() const { return paused_; }
    ExamClock& clock() { return clock_; }
    QTimer& tick() { return tick_; }
    const QPixmap& picture(ExamPicture p) const { return pictures_[size_t(p)]; }
    Dataset& paper() const;

    // --- components ---
    QLabel* epLabel2;  // paper title
    QLabel* Label5;    // question number
    QLabel* Label7;    // type caption
    QLabel* Label1;    // status line
    StemView* Panel1;  // question area
    AnswerRevealPanel* Panel2; // answer reveal: Lb_answtip, Memo1, Memo2
    AnswerPad* Notebook1;
    std::array<OptionButton*, 6> fcBG_one{};
    std::array<OptionButton*, 6> fcBG_many{};
    QWidget* GroupBox1; // 提示板
    QStackedWidget* timePages; // "答卷时", "查卷时"
    QLabel* epLb_time1;
    QLabel* epLb_time2;
    QLabel* Lb_zfs;
    QScrollArea* questionScroll;
    ImageButtonGroup* fcBG_th;
    PauseCover* suiPanel1;
    ActionButton *epEfTrBtn1, *epEfTrBtn2, *epEfTrBtn3, *epEfTrBtn4, *epEfTrBtn5, *epEfTrBtn6, *epEfTrBtn7,
        *epEfTrBtn8, *epEfTrBtn9, *epEfTrBtn10, *epEfTrBtn11, *epEfTrBtn12, *epEfTrBtn13;

public slots:
    // Escape and the window system do not end a paper: "交卷" and "关闭" do.
    void reject() override {}

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeQuery() override; // FormCloseQuery

private:
    void FormCreate();
    void buildComponents();
    void buildTitleStrip();
    void buildQuestionArea();
    void buildSideBoard();
    void buildActionButtons();
    void applyLayout(bool small);
    AnswerPage pageOf(int question) const; // the answer page of the question's type
    void placeTimeDisplay();
    void applyReviewTools();
    void closePaper(); // closes the window for good
    void endOnTime();
    void showAgain();
    int currentQuestion() const;

    ExamClock clock_;
    QTimer tick_;
    std::array<QPixmap, kExamPictureCount> pictures_;
    QString table_, title_, elapsed_;
    ExamMode mode_ = ExamMode::New;
    int subject_ = 1; // the subject the paper was drawn for
    double score_ = 0;
    bool belowPass_ = false;
    bool firstShow_ = false;
    bool paused_ = false;
    bool closing_ = false;
    bool grading_ = false;
    int buttonCount_ = 0;
    int shownButton_ = -1; // the pressed question button whose question is on screen
    bool previousWasEnabled_ = false, nextWasEnabled_ = false; // before a pause
    QWidget* questionLine_ = nullptr;
    QLabel* usedCaption_ = nullptr;
};

} // namespace qiming
