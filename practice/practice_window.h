#pragma once
// The chapter practice window: a question set in groups of twenty, one question at a time,
// answered on one of three answer pages and recorded through the answer model, with a
// per-question countdown, a study clock and the explanation, notes, answer, exam-point,
// settings and discard actions.
//
// The rule practice window is the same window with a few differences; they are all
// carried by PracticeVariant, so that window is a variant, not a copy.

#include "answering/answer_model.h"
#include "ui/answer_pad.h"
#include "ui/stem_view.h"
#include "question_groups.h"

#include "ui/skin_dialog.h"

#include <QPixmap>
#include <QRect>
#include <QSet>
#include <QTimer>

#include <array>
#include <functional>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QSplitter;
class QStackedWidget;

namespace qiming {

class ActionButton;
class AnswerRevealPanel;
class ClockLabel;
class Dataset;
class Gauge;
class ImageButtonGroup;
class OptionButton;
class PulseAnimation;
class RichTextViewer;

// Where the elements sit for one screen mode.
struct PracticeLayout {
    QSize client;
    QRect stem, gauge, typeButtons, questionButtons, answerArea;
    QPoint previousQuestion, nextQuestion;
    int firstRowTop = 0, secondRowTop = 0;
    QVector<int> rowLefts;   // the bottom-right action buttons, column by column
    int rowButtonWidth = 72;
    QPoint settings, desktop;
};

// What differs between the chapter practice window and the rule practice window.
struct PracticeVariant {
    bool bannerFromChapter = true;   // the banner shows CurrentChapterCaption
    bool sideLabelFollowsType = true; // the "主观" page's side label names the type
    QString discardCaption = QStringLiteral("题目作废");
    QString noAnswerPrompt = QStringLiteral("请先做出答案！");
    bool hasEditor = true;           // "修改本题" and the edit mark
    bool explanationVisible = true;  // "解析"
    bool explanationOffOnShow = false; // "解析" greyed after the first question is shown
    QString clockCaption = QStringLiteral("时钟");
    // Component names that differ between the two windows.
    QString groupCountName = QStringLiteral("Lb_zs"), questionCountName = QStringLiteral("Lb_ts"),
            groupShownName = QStringLiteral("Lb_zb");
    QString closeName = QStringLiteral("epEfTrBtn99"), desktopName = QStringLiteral("epEfTrBtn7");
    PracticeLayout design, small; // ScreenMode "1024" and "800"

    static PracticeVariant chapterPractice();
    static PracticeVariant rulePractice(); // defined with the rule practice window
};

class TFrmLxxt : public SkinDialog {
    Q_OBJECT
public:
    using EditorOpener = std::function<bool(QWidget* parent)>;
    // `editor` opens the question editor on the current question (the current row of the
    // question query) and says whether it saved; without one "修改本题" stays disabled.
    explicit TFrmLxxt(QWidget* parent = nullptr, PracticeVariant variant = PracticeVariant::chapterPractice(),
                      EditorOpener editor = {});
    ~TFrmLxxt() override;

    // Loads the practice set: `query` selects tab_answ rows, `params` bound to its
    // placeholders. False when it is empty.
    bool OpenPracticeSet(const QString& query, const QVariantList& params = {});
    QString practiceQuery() const { return query_; }

    // Starts at this question (of the loaded set) instead of the first one when the window
    // shows: its group is shown and it is current. An id not in the set changes nothing.
    void setStartQuestion(const QString& id) { startId_ = id; }

    // The editor restarts the countdown after saving.
    void restartCountdown();

    // --- handlers, named after their components ---
    void FormShow();
    void fcBG_txChange(int index);
    void fcBG_thChange(int index);
    enum class GroupKind { First, Previous, Next };
    // False when the shown question's answer could not be saved: the group stays.
    bool SetupGroup(GroupKind kind, int total);
    void ShowQuestion(int record, int first, int last);
    void ShowStem(const QString& id);
    // False when the answer could not be saved (the candidate has been told).
    bool SaveCurrentAnswer(int record, AnswerPage page, int first, int last, int mode);
    // Saves the shown question's answer before another question is shown. False when it could
    // not be saved: the question stays current with its answer chosen.
    bool leaveQuestion(int mode);
    void FillAnswerControls(AnswerPage page);
    void epEfTrBtn1Click();  // 上一题
    void epEfTrBtn2Click();  // 下一题
    void FlatSpeedButton1Click(); // <-上一组
    void FlatSpeedButton2Click(); // 下一组->
    void epEfTrBtn3Click();  // 完成
    void epEfTrBtn6Click();  // 答案 / 返回
    void epEfTrBtn4Click();  // 解析
    void epEfTrBtn5Click();  // 笔记
    void epEfTrBtn9Click();  // 考点
    void epEfTrBtn8Click();  // 设置
    void epEfTrBtn7Click();  // 桌面
    void epEfTrBtn10Click(); // 题目作废 / 取消作废
    void epEfTrBtn11Click(); // 修改本题
    void CountdownTimerTimer();
    void ClockTimerTimer();

    // --- state ---
    int GroupFirst() const { return group_.first; }
    int GroupCount() const { return group_.count; }
    int CurrentRecord = 0;
    const QuestionGroup& group() const { return group_; }
    AnswerPage shownPage() const { return Notebook1->page(); }
    const QPixmap& picture(ButtonPicture p) const { return pictures_[size_t(p)]; }
    QTimer& countdownTimer() { return countdown_; }
    const PracticeVariant& variant() const { return variant_; }

    // --- components ---
    QLabel* epLabel2; // banner
    QLabel *Label11, *Label12, *Label13, *Label14, *Label15, *Label16;
    QLabel* Label21; // status
    QLabel* Label24; // edit mark
    StemView* Panel1;
    AnswerRevealPanel* Panel2;
    Gauge* epIndiGauge1;
    AnswerPad* Notebook1;
    std::array<OptionButton*, kOptionButtons> singleOptions{};
    std::array<OptionButton*, kOptionButtons> multiOptions{};
    QComboBox* subjectiveList;
    QLabel* subjectiveSide;
    ImageButtonGroup* fcBG_tx;
    ImageButtonGroup* fcBG_th;
    QLabel *Lb_zs, *Lb_ts, *Lb_zb;
    ActionButton* FlatSpeedButton1;
    ActionButton* FlatSpeedButton2;
    ClockLabel* epLabel1;
    PulseAnimation* animation;
    ActionButton *epEfTrBtn1, *epEfTrBtn2, *epEfTrBtn3, *epEfTrBtn4, *epEfTrBtn5, *epEfTrBtn6, *epEfTrBtn7,
        *epEfTrBtn8, *epEfTrBtn9, *epEfTrBtn10, *epEfTrBtn11, *epEfTrBtn99;

protected:
    void closeQuery() override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildComponents();
    void buildQuestionLine();
    void buildAnswerArea();
    void buildRightColumn();
    void buildActionButtons();
    void applyLayout();
    void applySideButtons(const SideButtons& buttons);
    void showGroupLabels();
    void reopenExplanation(const QString& id);
    bool explanationPresent() const;
    Dataset& questions() const;
    void loadButtonPictures();
    void showStartQuestion();

    PracticeVariant variant_;
    EditorOpener editor_;
    QuestionGroup group_;
    int lastTypeIndex_ = -1;
    QString query_;
    QString firstId_;
    QSet<QString> answerShown_; // questions whose key the answer panel showed in this window
    QString startId_;
    std::array<QPixmap, 6> pictures_;
    QPixmap typeUp_, typeDown_;
    QTimer countdown_;
    bool shown_ = false;
    QWidget* rightColumn_ = nullptr;
    QLabel* typeHeading_ = nullptr;
    QLabel* questionHeading_ = nullptr;
    QLabel* clockCaption_ = nullptr;
    QWidget* groupLine1_ = nullptr;
    QWidget* groupLine2_ = nullptr;
    QWidget* questionLine_ = nullptr;
};

} // namespace qiming
