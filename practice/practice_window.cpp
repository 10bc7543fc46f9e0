#include "practice_window.h"

#include "explanation_popup.h"
#include "notes_popup.h"
#include "practice_sets.h"

#include "answering/answer_recording.h"
#include "dialogs/prompt_dialog.h"
#include "dialogs/settings_window.h"
#include "laws/answer_points.h"
#include "store/answer_times.h"
#include "platform/desktop.h"
#include "store/data_module.h"
#include "store/dataset.h"
#include "store/process_values.h"
#include "ui/answer_pad.h"
#include "ui/answer_reveal_panel.h"
#include "ui/action_button.h"
#include "ui/clock_label.h"
#include "ui/gauge.h"
#include "ui/image_button.h"
#include "ui/modal.h"
#include "ui/option_button.h"
#include "ui/program_exit.h"
#include "ui/pulse_animation.h"
#include "ui/rich_text_viewer.h"
#include "ui/stem_view.h"
#include "ui/style.h"
#include "ui/wait_cursor.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSet>
#include <QSplitter>
#include <QStackedWidget>
#include <QThread>

namespace qiming {

namespace {

constexpr int kSaveLeaving = 0, kSaveDone = 1, kSaveSilent = 2;

const QString kUndiscardCaption = QStringLiteral("取消作废");

// The rows of one question type; the filter's text names it so a change can be told.
void filterByType(Dataset& q, int type)
{
    const int typeField = q.fieldIndex(QStringLiteral("a13"));
    q.setFilter(QStringLiteral("A13=%1").arg(type), [typeField, type](const Dataset& d, int row) {
        const QVariant v = d.raw(row, typeField);
        return v.isValid() && v.toInt() == type;
    });
}

// The question types of the set's rows, read in one pass: a type button is enabled only
// when the set holds questions of its type.
QSet<int> typesIn(const Dataset& q)
{
    QSet<int> types;
    const int typeField = q.fieldIndex(QStringLiteral("a13"));
    // Sets are ordered by type first: a type is looked up once per run of equal ones.
    QVariant previous;
    for (int i = 0; i < q.recordCount() && typeField >= 0; ++i) {
        const QVariant v = q.valueAt(i, typeField);
        if (v.isValid() && v != previous)
            types.insert(v.toInt());
        previous = v;
    }
    return types;
}

} // namespace

TFrmLxxt::TFrmLxxt(QWidget* parent, PracticeVariant variant, EditorOpener editor)
    : SkinDialog(Frame::Borderless, parent), variant_(std::move(variant)), editor_(std::move(editor))
{
    buildComponents();
    countdown_.setInterval(answerIntervalFor(0, {}, {}));
    connect(&countdown_, &QTimer::timeout, this, [this] { runGuarded([this] { CountdownTimerTimer(); }); });
    epEfTrBtn11->setEnabled(bool(editor_));
    applyLayout();
    loadButtonPictures();
}

TFrmLxxt::~TFrmLxxt()
{
    countdown_.stop();
}

Dataset& TFrmLxxt::questions() const
{
    return DM1->Cn1Query_tm;
}

void TFrmLxxt::loadButtonPictures()
{
    for (ButtonPicture p : kAllButtonPictures) {
        if (!pictures_[size_t(p)].load(DM1->AppPath + pictureFile(p))) {
            showError(QStringLiteral("无法提取资源文件！"));
            terminateProgram();
        }
    }
}

bool TFrmLxxt::OpenPracticeSet(const QString& query, const QVariantList& params)
{
    Dataset& q = questions();
    query_ = query;
    if (!loadPracticeSet(DM1->ADOCn1, q, query, params))
        return false;
    firstId_ = q.text(QStringLiteral("a1"));

    // The type buttons' pictures are read once per window.
    if ((typeUp_.isNull() && !typeUp_.load(DM1->AppPath + QStringLiteral("pic/qmkbtxup.bmp"))) ||
        (typeDown_.isNull() && !typeDown_.load(DM1->AppPath + QStringLiteral("pic/qmkbtxdw.bmp")))) {
        showError(QStringLiteral("无法提取资源文件！"));
        terminateProgram();
    }

    Dataset& types = DM1->Cn1Table_tx;
    types.open();
    types.sortBy(QStringLiteral("A1"), true);
    types.first();

    const QSet<int> present = typesIn(q);
    fcBG_tx->clear();
    fcBG_tx->addButton(QStringLiteral("任意"), 0)->setPictures(typeUp_, typeDown_);
    for (int r = 1; r <= types.recordCount(); ++r) {
        types.moveTo(r);
        const int type = int(types.integer(QStringLiteral("A1")));
        ImageButton* b = fcBG_tx->addButton(types.text(QStringLiteral("B1")), type);
        b->setPictures(typeUp_, typeDown_);
        b->setEnabled(present.contains(type));
    }
    return true;
}

void TFrmLxxt::showEvent(QShowEvent* event)
{
    SkinDialog::showEvent(event);
    // Once: showing the window again (after the desktop was shown, say) keeps the question.
    if (!shown_ && !event->spontaneous()) {
        shown_ = true;
        FormShow();
    }
}

void TFrmLxxt::FormShow()
{
    {
        WaitCursor wait;
        epIndiGauge1->setProgress(0);
        applyLayout();
        reopenExplanation(firstId_);
        Panel1->reset();
        Panel2->shutNow();
        if (variant_.bannerFromChapter)
            epLabel2->setText(processValues().CurrentChapterCaption);
        CurrentRecord = 0;
        fcBG_tx->press(0);
        showStartQuestion();
        epLabel1->restart();
    }
    animation->start();
    epEfTrBtn9->setEnabled(false);
    if (variant_.explanationOffOnShow)
        epEfTrBtn4->setEnabled(false);
    setFocus();
}

void TFrmLxxt::showStartQuestion()
{
    Dataset& q = questions();
    const int idField = q.fieldIndex(QStringLiteral("a1"));
    if (startId_.isEmpty() || idField < 0)
        return;
    int record = 0;
    for (int i = 0; i < q.recordCount() && record == 0; ++i)
        if (q.valueAt(i, idField).toString().compare(startId_, Qt::CaseInsensitive) == 0)
            record = i + 1;
    if (record <= 1)
        return;
    while (record > group_.last() && group_.hasNext())
        if (!SetupGroup(GroupKind::Next, group_.total))
            return;
    if (group_.first <= record && record <= group_.last())
        fcBG_th->press(record - group_.first);
}

void TFrmLxxt::fcBG_txChange(int index)
{
    Dataset& q = questions();
    if (!leaveQuestion(kSaveSilent)) {
        fcBG_tx->select(lastTypeIndex_);
        return;
    }
    const ImageButton* pressed = fcBG_tx->button(index);
    const int type = pressed->tag();
    if (variant_.sideLabelFollowsType)
        Notebook1->setSubjectiveSide(type != 0 ? pressed->text() : QStringLiteral("主观"));
    const QString filter = type != 0 ? QStringLiteral("A13=%1").arg(type) : QString();
    if (filter != q.filterText()) {
        q.clearFilter();
        if (type != 0)
            filterByType(q, type);
    }
    if (!q.isEmpty()) {
        lastTypeIndex_ = index;
        SetupGroup(GroupKind::First, q.recordCount());
        return;
    }
    fcBG_tx->button(index)->setEnabled(false);
    if (lastTypeIndex_ >= 0 && lastTypeIndex_ != index)
        fcBG_tx->press(lastTypeIndex_);
    else
        fcBG_tx->release();
}

bool TFrmLxxt::SetupGroup(GroupKind kind, int total)
{
    if (!leaveQuestion(kSaveLeaving))
        return false;
    switch (kind) {
    case GroupKind::First:
        group_ = firstGroup(total);
        break;
    case GroupKind::Previous:
        group_ = previousGroup(group_.number, total);
        break;
    case GroupKind::Next:
        group_ = nextGroup(group_.number, total);
        break;
    }
    FlatSpeedButton1->setEnabled(group_.hasPrevious());
    FlatSpeedButton2->setEnabled(group_.hasNext());
    showGroupLabels();

    // Pictures from the rows' values, without moving the question set's current row.
    const Dataset& q = questions();
    const int given = q.fieldIndex(QStringLiteral("e2_1")), correct = q.fieldIndex(QStringLiteral("a2"));
    for (int i = 0; i < QuestionGroupSize; ++i) {
        ImageButton* b = fcBG_th->button(i);
        QuestionMark mark = QuestionMark::Unanswered;
        const bool inGroup = i < group_.count;
        b->setEnabled(inGroup);
        b->setTag(inGroup ? group_.first + i : 0);
        if (inGroup) {
            const int row = group_.first + i - 1;
            mark = markFor(q.valueAt(row, given).toString(), q.valueAt(row, correct).toString());
        }
        b->setPictures(picture(upPicture(mark)), picture(downPicture(mark)));
    }
    fcBG_th->release();
    fcBG_th->press(0);
    return true;
}

void TFrmLxxt::showGroupLabels()
{
    Lb_zs->setText(QString::number(group_.groups));
    Lb_ts->setText(QString::number(group_.total));
    Lb_zb->setText(QString::number(group_.number));
}

void TFrmLxxt::fcBG_thChange(int index)
{
    Panel2->shutWith(*epEfTrBtn6);
    // Within the group: a group change has left the question before its buttons changed.
    if (!leaveQuestion(kSaveLeaving)) {
        fcBG_th->select(CurrentRecord - group_.first);
        return;
    }
    Label24->clear();
    const int record = fcBG_th->button(index)->tag();
    Dataset& q = questions();
    epEfTrBtn1->setEnabled(record > 1);
    epEfTrBtn2->setEnabled(record < q.recordCount());
    ShowQuestion(record, group_.first, group_.last());

    Label21->clear();
    epEfTrBtn10->setText(variant_.discardCaption);
    const qint64 f1 = q.integer(QStringLiteral("f1"));
    if (f1 == 1) {
        Label21->setText(QStringLiteral("本题已被您作废！"));
        epEfTrBtn10->setText(kUndiscardCaption);
    } else if (f1 == 2) {
        Label21->setText(QStringLiteral("本题是您加入的题目！"));
    }
    if (variant_.hasEditor && q.integer(QStringLiteral("ecount")) != 0)
        Label24->setText(QStringLiteral("本题被您修改过"));
}

bool TFrmLxxt::leaveQuestion(int mode)
{
    if (CurrentRecord <= 0)
        return true;
    if (!SaveCurrentAnswer(CurrentRecord, shownPage(), group_.first, group_.last(), mode))
        return false;
    CurrentRecord = 0;
    return true;
}

void TFrmLxxt::ShowQuestion(int record, int first, int last)
{
    CurrentRecord = record;
    Dataset& q = questions();
    q.moveTo(record);
    const QString id = q.text(QStringLiteral("a1"));
    reopenExplanation(id);

    const qint64 appearances = q.integer(QStringLiteral("e3"));
    Label15->setText(QString::number(appearances > 0 ? appearances + 1 : 1));
    Label12->setText(QString::number(record - first + 1));

    const int type = int(q.integer(QStringLiteral("a13")));
    FillAnswerControls(AnswerPageForType(type));
    ShowStem(id);

    const QuestionMark mark = markFor(q.text(QStringLiteral("e2_1")), q.text(QStringLiteral("a2")));
    fcBG_th->button((record - 1) % QuestionGroupSize)->setDownPicture(picture(downPicture(mark)));

    const ProcessValues& pv = processValues();
    epIndiGauge1->setProgress(0);
    countdown_.start(std::max(1, answerIntervalFor(type, pv.AnswerTimes, pv.AnswerTimeTypes)));
}

void TFrmLxxt::reopenExplanation(const QString& id)
{
    Dataset& nr = DM1->cn1query_nr;
    nr.setSql(QStringLiteral("select * from tab_exer where a1 =?"), {id});
    nr.open();
}

bool TFrmLxxt::explanationPresent() const
{
    const Dataset& nr = DM1->cn1query_nr;
    return nr.isOpen() && !nr.isEmpty() && !nr.isNull(QStringLiteral("jx"));
}

void TFrmLxxt::ShowStem(const QString& id)
{
    try {
        Panel1->showQuestion(id, DM1->cn1query_nr.value(QStringLiteral("A15")), DM1->Cn1Query2);
    } catch (const DbError&) {
        showError(QStringLiteral("无法打开试题！"));
    }
}




void TFrmLxxt::applySideButtons(const SideButtons& buttons)
{
    epEfTrBtn6->setEnabled(buttons.answer);
    epEfTrBtn4->setEnabled(buttons.explain);
    epEfTrBtn9->setEnabled(buttons.points);
}

void TFrmLxxt::FillAnswerControls(AnswerPage page)
{
    const Dataset& q = questions();
    applySideButtons(sideButtonsFor(q, explanationPresent()));
    epEfTrBtn5->setText(noteCaptionFor(q));
    Notebook1->apply(page, fillAnswerControls(q, page));
    Notebook1->setPage(page);
}

bool TFrmLxxt::SaveCurrentAnswer(int record, AnswerPage page, int first, int last, int mode)
{
    if (record <= 0)
        return true;
    Dataset& q = questions();
    RecordResult result;
    try {
        ScheduleOptions schedule;
        const QString id = q.valueAt(record - 1, q.fieldIndex(QStringLiteral("a1"))).toString();
        schedule.answerSeen = answerShown_.contains(id);
        result = recordAnswer(*DM1, q, record, answerText(page, Notebook1->controlsOf(page)), schedule);
    } catch (const DbError& e) {
        showError(e, QStringLiteral("本次答题"));
        return false;
    }
    const bool inGroup = first <= record && record <= last;
    ImageButton* leaving = inGroup ? fcBG_th->button(record - first) : nullptr;
    if (result.emptyAnswer) {
        if (mode == kSaveDone)
            showNotice(variant_.noAnswerPrompt);
        else if (mode == kSaveLeaving && leaving)
            leaving->setUpPicture(picture(upPicture(QuestionMark::Unanswered)));
        return true;
    }
    if (mode == kSaveDone) {
        applySideButtons(sideButtonsFor(q, explanationPresent()));
        fcBG_th->button((record - 1) % QuestionGroupSize)->setDownPicture(picture(downPicture(result.mark)));
    } else if (mode == kSaveLeaving && leaving) {
        leaving->setUpPicture(picture(upPicture(result.mark)));
    }
    return true;
}


void TFrmLxxt::epEfTrBtn1Click()
{
    if (!epEfTrBtn1->isEnabled())
        return;
    const int target = CurrentRecord - 1;
    if (target >= group_.first)
        fcBG_th->press(target - group_.first);
    else if (group_.hasPrevious())
        SetupGroup(GroupKind::Previous, group_.total);
}

void TFrmLxxt::epEfTrBtn2Click()
{
    if (!epEfTrBtn2->isEnabled())
        return;
    const int target = CurrentRecord + 1;
    if (target <= group_.last())
        fcBG_th->press(target - group_.first);
    else if (group_.hasNext())
        SetupGroup(GroupKind::Next, group_.total);
}

void TFrmLxxt::FlatSpeedButton1Click()
{
    if (group_.hasPrevious())
        SetupGroup(GroupKind::Previous, group_.total);
}

void TFrmLxxt::FlatSpeedButton2Click()
{
    if (group_.hasNext())
        SetupGroup(GroupKind::Next, group_.total);
}

void TFrmLxxt::epEfTrBtn3Click()
{
    const int record = questions().recNo();
    if (record > 0)
        SaveCurrentAnswer(record, shownPage(), group_.first, group_.last(), kSaveDone);
}

void TFrmLxxt::epEfTrBtn6Click()
{
    const Dataset& nr = DM1->cn1query_nr;
    const QString model = nr.isOpen() && !nr.isEmpty() ? modelAnswerOf(nr.value(QStringLiteral("jx"))) : QString();
    Panel2->toggleWith(*epEfTrBtn6, answerVerdict(shownPage(), Notebook1->controls(),
                                                  questions().text(QStringLiteral("a2")), model));
    // A later right answer to this question was helped by the key: it counts as hard.
    answerShown_.insert(questions().text(QStringLiteral("a1")));
}

void TFrmLxxt::epEfTrBtn4Click()
{
    std::unique_ptr<TFrmJx> popup;
    {
        WaitCursor wait;
        popup = std::make_unique<TFrmJx>(this);
        popup->BindRichText(DM1->cn1query_nr, QStringLiteral("jx"));
    }
    modal::exec(*popup);
}

void TFrmLxxt::epEfTrBtn5Click()
{
    const QString before = questions().text(QStringLiteral("A14"));
    const QString caption = editNote(this, questions(), QStringLiteral("A14"));
    if (!caption.isEmpty())
        epEfTrBtn5->setText(caption);
    // A changed note follows the candidate to their other computers.
    const QString after = questions().text(QStringLiteral("A14"));
    if (DM1->journal && after != before) {
        try {
            DM1->journal->noteSaved(questions().text(QStringLiteral("A1")), after);
        } catch (const DbError& e) {
            showError(e);
        }
    }
}

void TFrmLxxt::epEfTrBtn9Click()
{
    showQuestionPoints(this, questions().text(QStringLiteral("A1")));
    if (!isVisible())
        show();
}

void TFrmLxxt::epEfTrBtn8Click()
{
    openMusicSettings(this);
}

void TFrmLxxt::epEfTrBtn7Click()
{
    showDesktop();
}

void TFrmLxxt::epEfTrBtn10Click()
{
    Dataset& q = questions();
    if (q.isEmpty())
        return;
    const bool discard = epEfTrBtn10->text() == variant_.discardCaption;
    try {
        discardQuestion(DM1->ADOCn1, q, discard, DM1->journal);
    } catch (const DbError& e) {
        showError(e);
        return;
    }
    Label21->setText(discard ? QStringLiteral("本题已被您作废！") : QStringLiteral("本题曾被作废，现已被您取消！"));
    epEfTrBtn10->setText(discard ? kUndiscardCaption : variant_.discardCaption);
}

void TFrmLxxt::epEfTrBtn11Click()
{
    if (!editor_)
        return;
    countdown_.stop();
    if (editor_(this)) {
        // Show the question again as it is stored now: stem, type page, options; this also
        // restarts its countdown.
        ShowQuestion(CurrentRecord, group_.first, group_.last());
        Label24->setText(QStringLiteral("本题被您修改过"));
    } else {
        restartCountdown();
    }
}

void TFrmLxxt::restartCountdown()
{
    epIndiGauge1->setProgress(0);
    countdown_.start();
}

void TFrmLxxt::CountdownTimerTimer()
{
    if (epIndiGauge1->progress() < Gauge::kSteps) {
        epIndiGauge1->setProgress(epIndiGauge1->progress() + 1);
        return;
    }
    countdown_.stop();
    showNotice(QStringLiteral("到时间了"));
    Dataset& q = questions();
    try {
        changeCurrentRow(DM1->ADOCn1, q, [&] {
            q.edit();
            q.setValue(QStringLiteral("csbs"), QStringLiteral("Y"));
            q.post();
        });
    } catch (const DbError& e) {
        showError(e);
    }
}

void TFrmLxxt::ClockTimerTimer()
{
    epLabel1->tick();
}

void TFrmLxxt::keyPressEvent(QKeyEvent* event)
{
    if (handleAnswerKey(event->key(), *Notebook1, *epEfTrBtn1, *epEfTrBtn2))
        event->accept();
    else
        SkinDialog::keyPressEvent(event);
}

void TFrmLxxt::closeQuery()
{
    WaitCursor wait;
    epLabel1->stop();
    countdown_.stop();
    animation->stop();
    const QString elapsed = epLabel1->text();
    const int record = questions().isOpen() ? questions().recNo() : 0;
    if (record > 0)
        SaveCurrentAnswer(record, shownPage(), group_.first, group_.last(), kSaveSilent);
    runGuarded([&] { DM1->AddStudyTime(elapsed); });
    for (Dataset* set : {&DM1->Cn1Query1, &DM1->Cn1Query2, &DM1->Cn1Query_tm, &DM1->Cn1Table_cj,
                         &DM1->Cn1Table_tx})
        set->close();
    DM1->Cn1Query_tm.clearFilter();
    for (QPixmap& p : pictures_)
        p = QPixmap();
}

} // namespace qiming
