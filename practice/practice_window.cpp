#include "practice_window.h"

#include "explanation_popup.h"
#include "notes_popup.h"
#include "practice_sets.h"

#include "dialogs/prompt_dialog.h"
#include "dialogs/settings_window.h"
#include "laws/answer_points.h"
#include "platform/desktop.h"
#include "store/data_module.h"
#include "store/dataset.h"
#include "store/process_values.h"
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
#include "ui/style.h"
#include "ui/wait_cursor.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStackedWidget>
#include <QThread>

namespace qiming {

namespace {

constexpr int kSaveLeaving = 0, kSaveDone = 1, kSaveSilent = 2;
constexpr int kDefaultCountdownInterval = 600;
constexpr int kSharedStemHeight = 150;
constexpr int kSplitterHeight = 6;

const QString kAnswerCaption = QStringLiteral("答案");
const QString kBackCaption = QStringLiteral("返回");
const QString kUndiscardCaption = QStringLiteral("取消作废");

TFrmLxxt::EditorOpener& editorOpener()
{
    static TFrmLxxt::EditorOpener opener;
    return opener;
}

int stackIndexOf(int page)
{
    return page == SingleChoicePage ? 0 : page == MultipleChoicePage ? 1 : 2;
}

QString pageHint(int page)
{
    switch (page) {
    case SingleChoicePage:
        return QStringLiteral("选择一个选项作为正确答案");
    case MultipleChoicePage:
        return QStringLiteral("选择两个或者多个选项作为正确答案");
    default:
        return QStringLiteral("根据自己实际情况选择“会”或者“不会”");
    }
}

} // namespace

TFrmLxxt::TFrmLxxt(QWidget* parent, PracticeVariant variant)
    : SkinDialog(Frame::Borderless, parent), variant_(std::move(variant))
{
    buildComponents();
    countdown_.setInterval(kDefaultCountdownInterval);
    connect(&countdown_, &QTimer::timeout, this, &TFrmLxxt::CountdownTimerTimer);
    setPage(SubjectivePage);
    epEfTrBtn11->setEnabled(bool(editorOpener()));
    applyLayout();
    loadButtonPictures();
}

TFrmLxxt::~TFrmLxxt()
{
    countdown_.stop();
}

void TFrmLxxt::setQuestionEditorOpener(EditorOpener opener)
{
    editorOpener() = std::move(opener);
}

Dataset& TFrmLxxt::questions() const
{
    return DM1->Cn1Query_tm;
}

void TFrmLxxt::loadButtonPictures()
{
    for (ButtonPicture p : kAllButtonPictures) {
        QPixmap& picture = pictures_[size_t(p)];
        if (!picture.load(DM1->AppPath + pictureFile(p))) {
            showError(QStringLiteral("无法提取资源文件！"));
            terminateProgram();
        }
    }
}

bool TFrmLxxt::OpenPracticeSet(const QVariantList& params)
{
    Dataset& q = questions();
    if (!loadPracticeSet(DM1->ADOCn1, q, processValues().PracticeQuery, params))
        return false;
    firstId_ = q.text(QStringLiteral("a1"));

    if (!typeUp_.load(DM1->AppPath + QStringLiteral("pic/qmkbtxup.bmp")) ||
        !typeDown_.load(DM1->AppPath + QStringLiteral("pic/qmkbtxdw.bmp"))) {
        showError(QStringLiteral("无法提取资源文件！"));
        terminateProgram();
    }

    Dataset& types = DM1->Cn1Table_tx;
    types.open();
    types.sortBy(QStringLiteral("A1"), true);
    types.first();

    fcBG_tx->clear();
    fcBG_tx->addButton(QStringLiteral("任意"), 0)->setPictures(typeUp_, typeDown_);
    const int typeField = q.fieldIndex(QStringLiteral("a13"));
    for (int r = 1; r <= types.recordCount(); ++r) {
        types.moveTo(r);
        const int type = int(types.integer(QStringLiteral("A1")));
        ImageButton* b = fcBG_tx->addButton(types.text(QStringLiteral("B1")), type);
        b->setPictures(typeUp_, typeDown_);
        q.setFilter(QStringLiteral("A13=%1").arg(type), [typeField, type](const Dataset& d, int row) {
            const QVariant v = d.raw(row, typeField);
            return v.isValid() && v.toInt() == type;
        });
        b->setEnabled(!q.isEmpty());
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
        FlatSplitter1->setSizes({Panel1->height(), 0});
        Re2->hide();
        Panel2->shutNow();
        if (variant_.bannerFromChapter)
            epLabel2->setText(processValues().CurrentChapterCaption);
        CurrentRecord = 0;
        fcBG_tx->press(0);
        epLabel1->restart();
    }
    animation->start();
    epEfTrBtn9->setEnabled(false);
    if (variant_.explanationOffOnShow)
        epEfTrBtn4->setEnabled(false);
    setFocus();
}

void TFrmLxxt::fcBG_txChange(int index)
{
    Dataset& q = questions();
    if (CurrentRecord > 0) {
        SaveCurrentAnswer(CurrentRecord, shownPage_, group_.first, group_.last(), kSaveSilent);
        CurrentRecord = 0;
    }
    const ImageButton* pressed = fcBG_tx->button(index);
    const int type = pressed->tag();
    QString filter;
    if (type != 0) {
        filter = QStringLiteral("A13=%1").arg(type);
        if (variant_.sideLabelFollowsType)
            subjectiveSide->setText(pressed->text().left(1) + QLatin1Char('\n') + pressed->text().mid(1, 1));
    } else if (variant_.sideLabelFollowsType) {
        subjectiveSide->setText(QStringLiteral("主\n观"));
    }
    if (filter != q.filterText()) {
        q.clearFilter();
        if (!filter.isEmpty()) {
            const int typeField = q.fieldIndex(QStringLiteral("a13"));
            q.setFilter(filter, [typeField, type](const Dataset& d, int row) {
                const QVariant v = d.raw(row, typeField);
                return v.isValid() && v.toInt() == type;
            });
        }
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

void TFrmLxxt::SetupGroup(GroupKind kind, int total)
{
    switch (kind) {
    case GroupKind::First:
        group_ = firstGroup(total);
        FlatSpeedButton1->setEnabled(false);
        FlatSpeedButton2->setEnabled(group_.groups > 1);
        break;
    case GroupKind::Previous:
        group_ = previousGroup(group_.number, total);
        break;
    case GroupKind::Next:
        group_ = nextGroup(group_.number, total);
        break;
    }
    showGroupLabels();

    // Pictures from the rows' values, without moving the question set's current row.
    const Dataset& q = questions();
    const int given = q.fieldIndex(QStringLiteral("e2_1")), correct = q.fieldIndex(QStringLiteral("a2"));
    for (int i = 0; i < QuestionGroupSize; ++i) {
        ImageButton* b = fcBG_th->button(i);
        QuestionMark mark = QuestionMark::Unanswered;
        if (i < group_.count) {
            b->setEnabled(true);
            b->setTag(group_.first + i);
            const int row = group_.first + i - 1;
            mark = markFor(q.valueAt(row, given).toString(), q.valueAt(row, correct).toString());
        } else {
            b->setEnabled(false);
            b->setTag(0);
        }
        b->setPictures(picture(upPicture(mark)), picture(downPicture(mark)));
    }
    fcBG_th->release();
    fcBG_th->press(0);
}

void TFrmLxxt::showGroupLabels()
{
    Lb_zs->setText(QString::number(group_.groups));
    Lb_ts->setText(QString::number(group_.total));
    Lb_zb->setText(QString::number(group_.number));
}

void TFrmLxxt::fcBG_thChange(int index)
{
    Label24->clear();
    if (epEfTrBtn6->text() == kBackCaption) {
        epEfTrBtn6->setText(kAnswerCaption);
        Panel2->shutNow();
    }
    const int record = fcBG_th->button(index)->tag();
    Dataset& q = questions();
    epEfTrBtn1->setEnabled(record > 1);
    epEfTrBtn2->setEnabled(record < q.recordCount());
    ShowQuestion(CurrentRecord, record, group_.first, group_.last());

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

void TFrmLxxt::ShowQuestion(int previous, int record, int first, int last)
{
    SaveCurrentAnswer(previous, shownPage_, first, last, kSaveLeaving);
    CurrentRecord = record;
    Dataset& q = questions();
    q.moveTo(record);
    const QString id = q.text(QStringLiteral("a1"));
    reopenExplanation(id);

    const qint64 appearances = q.integer(QStringLiteral("e3"));
    Label15->setText(QString::number(appearances > 0 ? appearances + 1 : 1));
    Label12->setText(QString::number(record - first + 1));

    const int type = int(q.integer(QStringLiteral("a13")));
    const int page = AnswerPageForType(type, shownPage_);
    FillAnswerControls(page);
    ShowStem(id);

    const QuestionMark mark = markFor(q.text(QStringLiteral("e2_1")), q.text(QStringLiteral("a2")));
    fcBG_th->button((record - 1) % QuestionGroupSize)->setDownPicture(picture(downPicture(mark)));

    int interval = kDefaultCountdownInterval;
    const auto& times = processValues().AnswerTimes;
    const auto& types = processValues().AnswerTimeTypes;
    for (int i = 0; i < types.size() && i < times.size(); ++i) {
        if (types[i] == type) {
            interval = times[i];
            break;
        }
    }
    epIndiGauge1->setProgress(0);
    countdown_.start(std::max(1, interval));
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
        const Dataset& nr = DM1->cn1query_nr;
        if (id.contains(QLatin1Char('-'))) {
            if (!Re2->isVisibleTo(this)) {
                Re2->show();
                FlatSplitter1->setSizes(
                    {Panel1->height() - kSharedStemHeight - kSplitterHeight, kSharedStemHeight});
            }
            Dataset& shared = DM1->Cn1Query2;
            shared.setSql(QStringLiteral("select * from tab_title where A1=:A1"), {id.left(16)});
            shared.open();
            Re1->showValue(shared.value(QStringLiteral("A15")));
            Re2->showValue(nr.value(QStringLiteral("A15")));
        } else {
            Re2->hide();
            FlatSplitter1->setSizes({Panel1->height(), 0});
            Re1->showValue(nr.value(QStringLiteral("A15")));
        }
    } catch (const DbError&) {
        showError(QStringLiteral("无法打开试题！"));
    }
}

AnswerControls TFrmLxxt::controlsOf(int page) const
{
    AnswerControls c;
    const auto& options = page == MultipleChoicePage ? multiOptions : singleOptions;
    for (int i = 0; i < kOptionButtons; ++i) {
        c.visible[size_t(i)] = options[size_t(i)]->isVisibleTo(Notebook1->widget(stackIndexOf(page)));
        c.down[size_t(i)] = options[size_t(i)]->isChecked();
    }
    c.chosenItem = subjectiveList->currentIndex();
    return c;
}

void TFrmLxxt::applyControls(int page, const AnswerControls& controls)
{
    if (page == SingleChoicePage || page == MultipleChoicePage) {
        auto& options = page == MultipleChoicePage ? multiOptions : singleOptions;
        for (int i = 0; i < kOptionButtons; ++i) {
            options[size_t(i)]->setVisible(controls.visible[size_t(i)]);
            options[size_t(i)]->setChecked(controls.down[size_t(i)]);
        }
    } else {
        subjectiveList->setCurrentIndex(controls.chosenItem);
    }
}

void TFrmLxxt::setPage(int page)
{
    shownPage_ = page;
    Notebook1->setCurrentIndex(stackIndexOf(page));
    Notebook1->setToolTip(pageHint(page));
}

void TFrmLxxt::applySideButtons(const SideButtons& buttons)
{
    epEfTrBtn6->setEnabled(buttons.answer);
    epEfTrBtn4->setEnabled(buttons.explain);
    epEfTrBtn9->setEnabled(buttons.points);
}

void TFrmLxxt::FillAnswerControls(int page)
{
    const Dataset& q = questions();
    applySideButtons(sideButtonsFor(q, explanationPresent()));
    epEfTrBtn5->setText(noteCaptionFor(q));
    applyControls(page, fillAnswerControls(q, page));
    setPage(page);
}

void TFrmLxxt::SaveCurrentAnswer(int record, int page, int first, int last, int mode)
{
    if (record <= 0)
        return;
    Dataset& q = questions();
    RecordResult result;
    try {
        result = recordAnswer(*DM1, q, record, answerText(page, controlsOf(page)));
    } catch (const DbError& e) {
        showError(e.message());
        return;
    }
    const bool inGroup = first <= record && record <= last;
    ImageButton* leaving = inGroup ? fcBG_th->button(record - first) : nullptr;
    if (result.emptyAnswer) {
        if (mode == kSaveDone)
            showNotice(variant_.noAnswerPrompt);
        else if (mode == kSaveLeaving && leaving)
            leaving->setUpPicture(picture(upPicture(QuestionMark::Unanswered)));
        return;
    }
    if (mode == kSaveDone) {
        applySideButtons(sideButtonsFor(q, explanationPresent()));
        fcBG_th->button((record - 1) % QuestionGroupSize)->setDownPicture(picture(downPicture(result.mark)));
    } else if (mode == kSaveLeaving && leaving) {
        leaving->setUpPicture(picture(upPicture(result.mark)));
    }
}

void TFrmLxxt::ToggleAnswerPanel()
{
    if (Panel2->isOpen())
        Panel2->slideShut();
    else
        Panel2->slideOpen();
}

void TFrmLxxt::epEfTrBtn1Click()
{
    if (!epEfTrBtn1->isEnabled())
        return;
    const int target = CurrentRecord - 1;
    if (target >= group_.first) {
        fcBG_th->press(target - group_.first);
    } else if (group_.number >= 2) {
        FlatSpeedButton2->setEnabled(true);
        if (group_.number <= 2)
            FlatSpeedButton1->setEnabled(false);
        SetupGroup(GroupKind::Previous, group_.total);
    }
}

void TFrmLxxt::epEfTrBtn2Click()
{
    if (!epEfTrBtn2->isEnabled())
        return;
    const int target = CurrentRecord + 1;
    if (target <= group_.last()) {
        fcBG_th->press(target - group_.first);
    } else if (group_.number < group_.groups) {
        FlatSpeedButton1->setEnabled(true);
        if (group_.groups - group_.number <= 1)
            FlatSpeedButton2->setEnabled(false);
        SetupGroup(GroupKind::Next, group_.total);
    }
}

void TFrmLxxt::FlatSpeedButton1Click()
{
    FlatSpeedButton2->setEnabled(true);
    if (group_.number <= 2)
        FlatSpeedButton1->setEnabled(false);
    SetupGroup(GroupKind::Previous, group_.total);
}

void TFrmLxxt::FlatSpeedButton2Click()
{
    FlatSpeedButton1->setEnabled(true);
    if (group_.groups - group_.number <= 1)
        FlatSpeedButton2->setEnabled(false);
    SetupGroup(GroupKind::Next, group_.total);
}

void TFrmLxxt::epEfTrBtn3Click()
{
    const int record = questions().recNo();
    if (record > 0)
        SaveCurrentAnswer(record, shownPage_, group_.first, group_.last(), kSaveDone);
}

void TFrmLxxt::epEfTrBtn6Click()
{
    if (epEfTrBtn6->text() == kAnswerCaption) {
        const Verdict v = answerVerdict(shownPage_, controlsOf(shownPage_), questions().text(QStringLiteral("a2")));
        Panel2->showVerdict(v.line, v.given, v.correct);
        ToggleAnswerPanel();
        epEfTrBtn6->setText(kBackCaption);
    } else {
        ToggleAnswerPanel();
        epEfTrBtn6->setText(kAnswerCaption);
    }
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
    TFrmBj popup(this);
    try {
        popup.BindNote(questions(), QStringLiteral("A14"));
    } catch (const DbError& e) {
        showError(e.message());
        return;
    }
    modal::exec(popup);
    epEfTrBtn5->setText(processValues().NoteHasText ? QStringLiteral("有内容") : QStringLiteral("笔记"));
}

void TFrmLxxt::epEfTrBtn9Click()
{
    {
        TfrmAnswFagui points(this);
        bool linked = false;
        try {
            linked = points.LoadQuestionPoints(questions().text(QStringLiteral("A1")));
        } catch (const DbError& e) {
            showError(e.message());
        }
        if (linked)
            modal::exec(points);
    }
    if (!isVisible())
        show();
}

void TFrmLxxt::epEfTrBtn8Click()
{
    processValues().ConfigMode = 0;
    TFrmConfig settings(this);
    modal::exec(settings);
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
        q.edit();
        q.setValue(QStringLiteral("f1"), discard ? 1 : 0);
        // A question once discarded keeps "zero" as its last answer, so it never comes back as new.
        if (discard)
            q.setValue(QStringLiteral("e2"), QStringLiteral("zero"));
        q.post();
    } catch (const DbError& e) {
        q.cancel();
        showError(e.message());
        return;
    }
    Label21->setText(discard ? QStringLiteral("本题已被您作废！") : QStringLiteral("本题曾被作废，现已被您取消！"));
    epEfTrBtn10->setText(discard ? kUndiscardCaption : variant_.discardCaption);
}

void TFrmLxxt::epEfTrBtn11Click()
{
    if (!editorOpener())
        return;
    countdown_.stop();
    editorOpener()(*this);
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
        q.edit();
        q.setValue(QStringLiteral("csbs"), QStringLiteral("Y"));
        q.post();
    } catch (const DbError& e) {
        q.cancel();
        showError(e.message());
    }
}

void TFrmLxxt::ClockTimerTimer()
{
    epLabel1->tick();
}

void TFrmLxxt::keyPressEvent(QKeyEvent* event)
{
    if (shownPage_ != SingleChoicePage && shownPage_ != MultipleChoicePage)
        return SkinDialog::keyPressEvent(event);
    const int key = event->key();
    if (key == Qt::Key_Backspace) {
        if (epEfTrBtn1->isEnabled())
            epEfTrBtn1Click();
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (epEfTrBtn2->isEnabled())
            epEfTrBtn2Click();
    } else if (key >= Qt::Key_A && key <= Qt::Key_F) {
        const int option = key - Qt::Key_A;
        if (shownPage_ == SingleChoicePage) {
            // Hidden options too: pressing one releases the visible choice.
            for (int i = 0; i < kOptionButtons; ++i)
                singleOptions[size_t(i)]->setChecked(i == option);
        } else {
            multiOptions[size_t(option)]->toggle();
        }
    } else {
        return SkinDialog::keyPressEvent(event);
    }
    event->accept();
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
        SaveCurrentAnswer(record, shownPage_, group_.first, group_.last(), kSaveSilent);
    try {
        DM1->AddStudyTime(elapsed);
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
    }
    for (Dataset* set : {&DM1->Cn1Query1, &DM1->Cn1Query2, &DM1->Cn1Query_tm, &DM1->Cn1Table_cj,
                         &DM1->Cn1Table_tx})
        set->close();
    DM1->Cn1Query_tm.clearFilter();
    for (QPixmap& p : pictures_)
        p = QPixmap();
}

} // namespace qiming
