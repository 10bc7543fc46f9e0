// The exam window: the paper, the question panel, showing a question and storing its answer,
// the keys, pausing, notes, settings and the desktop.

#include "exam_window.h"
#include "answering/paper_answers.h"
#include "export_action.h"
#include "pause_cover.h"

#include "dialogs/prompt_dialog.h"
#include "dialogs/settings_window.h"
#include "platform/desktop.h"
#include "answering/answer_model.h"
#include "practice/notes_popup.h"
#include "store/data_module.h"
#include "store/process_values.h"
#include "ui/answer_pad.h"
#include "ui/answer_reveal_panel.h"
#include "ui/action_button.h"
#include "ui/image_button.h"
#include "ui/modal.h"
#include "ui/option_button.h"
#include "ui/program_exit.h"
#include "ui/rich_text_viewer.h"
#include "ui/stem_view.h"
#include "ui/wait_cursor.h"

#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>

namespace qiming {

namespace {

const QString kPauseCaption = QStringLiteral("暂停考试");
const QString kResumeCaption = QStringLiteral("继续考试");

} // namespace

QString examPictureFile(ExamPicture picture)
{
    static const char* const files[kExamPictureCount] = {"pic/qmkbup.bmp",  "pic/qmkbdw.bmp",   "pic/qmkbover.bmp",
                                                         "pic/qmkbyes.bmp", "pic/qmkbdw_r.bmp", "pic/qmkbno.bmp",
                                                         "pic/qmkbdw_w.bmp"};
    return QString::fromLatin1(files[int(picture)]);
}

TFrmExam::TFrmExam(QWidget* parent, ExamClock::Now now)
    : SkinDialog(Frame::Borderless, parent), clock_(std::move(now))
{
    buildComponents();
    tick_.setInterval(1000);
    connect(&tick_, &QTimer::timeout, this, [this] { runGuarded([this] { KZTimeCounter1Timer(); }); });
    applyLayout(processValues().ScreenMode == QLatin1String("800"));
    FormCreate();
}

TFrmExam::~TFrmExam()
{
    tick_.stop();
}

Dataset& TFrmExam::paper() const
{
    return DM1->Cn1Query_exam;
}

void TFrmExam::FormCreate()
{
    belowPass_ = false;
    for (int i = 0; i < kExamPictureCount; ++i) {
        if (!pictures_[size_t(i)].load(DM1->AppPath + examPictureFile(ExamPicture(i)))) {
            showError(QStringLiteral("无法提取资源文件！"));
            terminateProgram();
        }
    }
    firstShow_ = true;
    buttonCount_ = fcBG_th->count();
}

void TFrmExam::PreparePaper(const QString& table, const QString& title, ExamMode mode, double score,
                            const QString& elapsed)
{
    table_ = table;
    title_ = title;
    mode_ = mode;
    score_ = score;
    elapsed_ = elapsed;
    // Read once: the type captions and grading of every question follow it.
    subject_ = mode == ExamMode::New ? processValues().examSubject() : paperSubject(*DM1, table);
    if (mode != ExamMode::New)
        return;
    const int subject = subject_;
    if (!subjectPaper(subject))
        return;
    if (!openCandidates(*DM1, subject)) {
        showError(QStringLiteral("没有发现题目！"));
        terminateProgram();
    }
    try {
        drawPaper(*DM1, subject, table, clockRandomSource());
    } catch (const std::exception&) {
        showError(QStringLiteral("提取数据时发生错误！"));
        terminateProgram();
    }
}

int TFrmExam::OpenPaper()
{
    const bool fresh = mode_ == ExamMode::New;
    ShowProgress(fresh ? QStringLiteral("正在出卷...") : QStringLiteral("正在提取试卷..."));
    if (!loadPaper(*DM1, table_, fresh)) {
        showError(QStringLiteral("无法打开试卷！"));
        terminateProgram();
    }
    return 1;
}

void TFrmExam::showEvent(QShowEvent* event)
{
    SkinDialog::showEvent(event);
    // Once; after grading showAgain() runs it again. Restoring the window after "桌面" does not.
    if (firstShow_ && !event->spontaneous())
        FormShow();
}

void TFrmExam::FormShow()
{
    if (firstShow_) {
        suiPanel1->suiPanel1Push();
        applyLayout(processValues().ScreenMode == QLatin1String("800"));
        firstShow_ = false;
    }
    epLabel2->setText(title_);
    Panel1->reset();

    const bool review = mode_ == ExamMode::Old;
    epEfTrBtn3->setEnabled(!review);
    epEfTrBtn13->setVisible(!review);
    Notebook1->setEnabled(!review);
    timePages->setCurrentIndex(review ? 1 : 0);
    placeTimeDisplay();
    if (review) {
        for (ActionButton* b : {epEfTrBtn4, epEfTrBtn5, epEfTrBtn6})
            b->setVisible(true);
        epEfTrBtn10->setEnabled(true);
        setWindowTitle(QStringLiteral("查阅试卷"));
        epLb_time2->setText(elapsed_);
        Lb_zfs->setText(scoreLine(score_));
    } else {
        for (ActionButton* b : {epEfTrBtn4, epEfTrBtn6, epEfTrBtn9, epEfTrBtn10})
            b->setEnabled(false);
        setWindowTitle(QStringLiteral("正在答卷"));
    }

    epEfTrBtn6->setText(QStringLiteral("答案"));
    Panel2->shutNow();
    SetupQuestionButtons(paper().isOpen() ? paper().recordCount() : 0, mode_);

    clock_.reset();
    epLb_time1->setText(clock_.text());
    if (review) {
        tick_.stop();
    } else {
        tick_.start();
        clock_.start();
    }
    setFocus();
}

void TFrmExam::SetupQuestionButtons(int count, ExamMode mode)
{
    const Dataset& q = paper();
    const int given = q.fieldIndex(QStringLiteral("E2_1")), correct = q.fieldIndex(QStringLiteral("A2"));
    for (int i = 0; i < buttonCount_; ++i) {
        ImageButton* b = fcBG_th->button(i);
        ExamPicture up = ExamPicture::Up, down = ExamPicture::Down;
        if (i < count) {
            b->setEnabled(true);
            b->setTag(i + 1);
            if (mode == ExamMode::Old) {
                const bool right = q.valueAt(i, given).toString() == q.valueAt(i, correct).toString();
                up = right ? ExamPicture::Yes : ExamPicture::No;
                down = right ? ExamPicture::DownRight : ExamPicture::DownWrong;
            }
        } else {
            b->setEnabled(false);
            b->setTag(0);
        }
        b->setPictures(picture(up), picture(down));
    }
    fcBG_th->release();
    shownButton_ = -1;
    if (count > 0)
        fcBG_th->press(0);
}

int TFrmExam::currentQuestion() const
{
    return shownButton_ < 0 ? 0 : fcBG_th->button(shownButton_)->tag();
}

AnswerPage TFrmExam::pageOf(int question) const
{
    const QVariant type = paper().valueAt(question - 1, paper().fieldIndex(QStringLiteral("A13")));
    return AnswerPageForType(type.toInt());
}

void TFrmExam::fcBG_thChange(int index)
{
    Panel2->shutWith(*epEfTrBtn6);
    if (mode_ == ExamMode::New && shownButton_ >= 0) {
        const int leaving = fcBG_th->button(shownButton_)->tag();
        // An answer that could not be saved keeps the candidate on its question, still chosen.
        if (!SaveAnswer(leaving, pageOf(leaving), false)) {
            fcBG_th->select(shownButton_);
            return;
        }
    }
    ImageButton* pressed = fcBG_th->button(index);
    Label5->setText(pressed->text());
    shownButton_ = index;
    questionScroll->ensureWidgetVisible(pressed, 0, 4);

    const int question = pressed->tag();
    Dataset& q = paper();
    epEfTrBtn1->setEnabled(question >= 2);
    epEfTrBtn2->setEnabled(question < q.recordCount());
    q.moveTo(question);
    const AnswerPage page = pageOf(question);
    Notebook1->setPage(page);
    ShowAnswerState(page, mode_);
    ShowStem(q.text(QStringLiteral("A1")));

    Label1->clear();
    epEfTrBtn12->setText(QStringLiteral("本题作废"));
    if (mode_ == ExamMode::Old)
        applyReviewTools();
    else
        epEfTrBtn12->setEnabled(false);
}

void TFrmExam::epEfTrBtn1Click()
{
    if (epEfTrBtn1->isEnabled())
        fcBG_th->press(currentQuestion() - 2);
}

void TFrmExam::epEfTrBtn2Click()
{
    if (epEfTrBtn2->isEnabled())
        fcBG_th->press(currentQuestion());
}

void TFrmExam::ShowStem(const QString& id)
{
    Dataset& text = DM1->Cn1Query1;
    try {
        text.close();
        text.setSql(QStringLiteral("select * from tab_exer where A1=:A1"), {id});
        text.open();
    } catch (const DbError&) {
        showError(QStringLiteral("无法打开试题！"));
        return;
    }
    if (text.isEmpty()) {
        showError(QStringLiteral("找不到该试题！"));
        return;
    }
    try {
        Panel1->showQuestion(id, text.value(QStringLiteral("A15")), DM1->Cn1Query2);
    } catch (const DbError&) {
        showError(QStringLiteral("无法打开试题！"));
    }
}

void TFrmExam::ShowAnswerState(AnswerPage page, ExamMode mode)
{
    const Dataset& q = paper();
    try {
        Dataset& types = DM1->Cn1Table_tx;
        // A stored paper keeps the subject it was drawn for.
        const QString typeTable = QStringLiteral("tab_tx%1").arg(subject_);
        if (!types.isOpen() || types.tableName().compare(typeTable, Qt::CaseInsensitive) != 0)
            DM1->openTypeTable(subject_);
        if (types.locate(QStringLiteral("A1"), q.value(QStringLiteral("A13"))))
            Label7->setText(TypeScoreCaption(types));
        else
            Label7->clear();
    } catch (const DbError&) {
        Label7->clear();
    }
    if (mode == ExamMode::Old)
        applyReviewTools();
    epEfTrBtn5->setText(noteCaptionFor(q));
    Notebook1->apply(page, fillAnswerControls(q, page));
}


bool TFrmExam::SaveAnswer(int question, AnswerPage page, bool leaveImage)
{
    if (question <= 0)
        return true;
    PaperAnswerResult result;
    try {
        result = savePaperAnswer(*DM1, paper(), question, answerText(page, Notebook1->controlsOf(page)));
    } catch (const DbError& e) {
        showError(e, QStringLiteral("本次答题"));
        return false;
    }
    if (!leaveImage && question <= buttonCount_)
        fcBG_th->button(question - 1)->setUpPicture(picture(result.emptyAnswer ? ExamPicture::Up : ExamPicture::Over));
    return true;
}


void TFrmExam::keyPressEvent(QKeyEvent* event)
{
    if (handleAnswerKey(event->key(), *Notebook1, *epEfTrBtn1, *epEfTrBtn2))
        event->accept();
    else
        SkinDialog::keyPressEvent(event);
}

void TFrmExam::epEfTrBtn13Click()
{
    if (epEfTrBtn13->text() == kPauseCaption) {
        epEfTrBtn13->setText(kResumeCaption);
        paused_ = true;
        clock_.stop();
        tick_.stop();
        previousWasEnabled_ = epEfTrBtn1->isEnabled();
        nextWasEnabled_ = epEfTrBtn2->isEnabled();
        for (QWidget* w : std::initializer_list<QWidget*>{epEfTrBtn3, epEfTrBtn5, epEfTrBtn7, Notebook1, fcBG_th,
                                                          epEfTrBtn1, epEfTrBtn2})
            w->setEnabled(false);
        suiPanel1->unroll(Panel1->geometry());
    } else {
        epEfTrBtn13->setText(kPauseCaption);
        paused_ = false;
        tick_.start();
        clock_.start();
        for (QWidget* w : std::initializer_list<QWidget*>{epEfTrBtn3, epEfTrBtn5, epEfTrBtn7, Notebook1, fcBG_th})
            w->setEnabled(true);
        epEfTrBtn1->setEnabled(previousWasEnabled_);
        epEfTrBtn2->setEnabled(nextWasEnabled_);
        suiPanel1->rollUp();
    }
}

void TFrmExam::epEfTrBtn5Click()
{
    const QString caption = editNote(this, paper(), QStringLiteral("A14"));
    if (!caption.isEmpty())
        epEfTrBtn5->setText(caption);
}

void TFrmExam::epEfTrBtn8Click()
{
    openMusicSettings(this);
}

void TFrmExam::epEfTrBtn11Click()
{
    showDesktop();
}

void TFrmExam::epEfTrBtn10Click()
{
    ExportPaper(*this);
}

void TFrmExam::closePaper()
{
    closing_ = true;
    done(QDialog::Accepted);
}

void TFrmExam::closeEvent(QCloseEvent* event)
{
    if (!closing_) {
        event->ignore(); // a paper ends through "交卷" or "关闭" only
        return;
    }
    SkinDialog::closeEvent(event);
}

void TFrmExam::closeQuery()
{
    WaitCursor wait;
    clock_.stop();
    tick_.stop();
    suiPanel1->suiPanel1Push();
    for (Dataset* set : {&DM1->Cn1Query1, &DM1->Cn1Query2, &DM1->Cn1Query_tm, &DM1->Cn1Table_cj, &DM1->Cn1Table_tx,
                         &DM1->Cn1Query_exam, &DM1->Cn1Table_fgmc})
        set->close();
    DM1->Cn1Query_tm.clearFilter();
    for (QPixmap& p : pictures_)
        p = QPixmap();
}

} // namespace qiming
