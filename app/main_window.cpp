#include "main_window.h"

#include "commands.h"
#include "dialogs/prompt_dialog.h"
#include "dialogs/settings_window.h"
#include "store/answer_times.h"

#include "plan/daily_target.h"
#include "platform/desktop.h"
#include "platform/sound.h"
#include "store/data_module.h"
#include "store/process_values.h"
#include "ui/menu_view.h"
#include "ui/modal.h"
#include "ui/style.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QScreen>
#include <QVBoxLayout>

namespace qiming {


namespace {

// PlayMusic's view of the FluidSynth player.
class PlayerOutput : public MusicOutput {
public:
    explicit PlayerOutput(MidiPlayer& player) : player_(player) {}
    bool hasAudioOutput() override { return player_.hasAudioOutput(); }
    bool play(const QString& file) override { return player_.play(file); }
    void stop() override { player_.stop(); }

private:
    MidiPlayer& player_;
};

// Restores the cursor however the window ends.
class BusyCursor {
public:
    explicit BusyCursor(bool on) : on_(on)
    {
        if (on_)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyCursor() { release(); }
    void release()
    {
        if (on_)
            QApplication::restoreOverrideCursor();
        on_ = false;
    }

private:
    bool on_;
};

} // namespace

TFrmStart::TFrmStart(TDM1& dm, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint), dm_(dm), player_(std::make_unique<MidiPlayer>())
{
    setObjectName(QStringLiteral("FrmStart"));
    setWindowTitle(QStringLiteral("启明学堂"));
    setFont(style::songFont(14));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    ShockwaveFlash1 = new MenuView(this);
    ShockwaveFlash1->setObjectName(QStringLiteral("ShockwaveFlash1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ShockwaveFlash1);
    connect(ShockwaveFlash1, &MenuView::command, this, [this](const QString& c) { ShockwaveFlash1FSCommand(c); });
    // Outside commands wait while a window is open; it may be any window (a prompt, a file
    // dialog, a window opened from another window), so its closing is watched for.
    pendingCheck_.setInterval(250);
    connect(&pendingCheck_, &QTimer::timeout, this, [this] {
        if (QApplication::activeModalWidget())
            return;
        pendingCheck_.stop();
        // A window a command opens runs its own loop: the rest wait inside it, in order.
        while (!pending_.isEmpty() && isVisible() && !QApplication::activeModalWidget())
            ShockwaveFlash1FSCommand(pending_.takeFirst());
    });
    // The badge follows every counted answer, not only the closing of a window.
    connect(&dm_, &TDM1::answerCounted, this, &TFrmStart::showTodayProgress);

    output_ = std::make_unique<PlayerOutput>(*player_);
    setMusicOutput(output_.get());

    setWindowFactory(CommandKind::MusicSettings, [](QWidget* owner) { return new TFrmConfig(owner); });
    setWindowFactory(CommandKind::AnswerTimeSettings, [](QWidget* owner) {
        auto* w = new TFrmConfig(owner);
        w->arrangeForAnswerTimes();
        return w;
    });
}

TFrmStart::~TFrmStart()
{
    setMusicOutput(nullptr);
}

bool TFrmStart::FormCreate()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return false;
    if (qRound(screen->logicalDotsPerInchX()) != 96) {
        modal::messageBox(QMessageBox::Warning, QStringLiteral("提示"),
                          QStringLiteral("推荐您在小字体下使用本软件，请在设置后重新运行！"));
        return false;
    }
    ProcessValues& pv = processValues();
    pv.ScreenMode = screenModeFor(screen->size());
    if (pv.ScreenMode == QLatin1String("800"))
        resize(800, 600);
    else
        resize(1024, 768);
    return true;
}

void TFrmStart::FormShow()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->geometry());
    ProcessValues& pv = processValues();
    pv.MusicOn = true;
    player_->setWaveVolume(kStartVolumeLevel);
    try {
        loadAnswerTimes(dm_, pv.examSubject(), pv.AnswerTimes, pv.AnswerTimeTypes);
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
    }
    ShockwaveFlash1->load(pv.AppPath + QStringLiteral("pic/menu.json"));
    showDaysToExam();
    ShockwaveFlash1->setFocus();
}

void TFrmStart::showDaysToExam()
{
    try {
        Dataset& plan = dm_.planRow();
        const QDate exam = QDate::fromString(plan.text(QStringLiteral("ExamDate")).left(10), Qt::ISODate);
        ShockwaveFlash1->setDaysToExam(exam.isValid() ? int(dm_.today().daysTo(exam)) : -1);
    } catch (const std::exception&) {
        ShockwaveFlash1->setDaysToExam(-1);
    }
    showTodayProgress();
}

void TFrmStart::showTodayProgress()
{
    // The badge is a courtesy: a bank that cannot be read or written just shows none.
    try {
        ShockwaveFlash1->setTodayProgress(todayProgressText(doneToday(dm_), dailyGoal(dm_)));
    } catch (const std::exception&) {
        ShockwaveFlash1->setTodayProgress(QString());
    }
}

void TFrmStart::FormCloseQuery()
{
    try {
        dm_.Cn1Table_plan.close();
        dm_.Cn1Table_rz.close();
        dm_.ADOCn1.close();
    } catch (...) {
        // Closing at exit never stops the program from ending.
    }
}

void TFrmStart::closeEvent(QCloseEvent* event)
{
    player_->stop();
    FormCloseQuery();
    event->accept();
}

void TFrmStart::setWindowFactory(CommandKind kind, WindowFactory factory)
{
    factories_[kind] = std::move(factory);
}

void TFrmStart::ShockwaveFlash1FSCommand(const QString& command, const QString&)
{
    const Command c = lookupCommand(command);
    ProcessValues& pv = processValues();
    try {
        switch (c.kind) {
        case CommandKind::None:
            return;
        case CommandKind::ChapterBrowser:
            pv.PracticeSubject = c.subject;
            openWindow(c.kind, true, false);
            break;
        case CommandKind::MusicSettings:
            pv.ConfigMode = 0;
            openWindow(c.kind, false, false);
            break;
        case CommandKind::AnswerTimeSettings:
            pv.ConfigMode = 1;
            openWindow(c.kind, false, false);
            break;
        case CommandKind::Document:
            openDocument(pv.AppPath + c.document);
            break;
        case CommandKind::Quit:
            quit();
            break;
        case CommandKind::MockExam:
            if (examRunner_) {
                mnks(c.subject);
                pv.ExamSubject = c.subject;
            }
            break;
        default:
            openWindow(c.kind, c.pattern != OpenPattern::Plain, c.pattern == OpenPattern::BusyThenNormal);
        }
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
    }
    if (c.kind != CommandKind::Quit) {
        showDaysToExam(); // the plan may have changed
        emit commandFinished();
    }
}

void TFrmStart::requestCommand(const QString& command)
{
    pending_ << command;
    pendingCheck_.start();
}

void TFrmStart::mnks(int subject)
{
    if (examRunner_)
        examRunner_(subject);
}

void TFrmStart::openWindow(CommandKind kind, bool busy, bool normalCursorBeforeShow)
{
    const auto f = factories_.find(kind);
    if (f == factories_.end())
        return; // that window is not part of this build
    BusyCursor cursor(busy);
    std::unique_ptr<QDialog> window(f->second(this));
    if (!window)
        return; // the factory told the user why there is nothing to show
    if (normalCursorBeforeShow)
        cursor.release();
    modal::exec(*window);
}

void TFrmStart::quit()
{
    const QuitVerdict verdict = checkPlanAtQuit(dm_);
    switch (verdict) {
    case QuitVerdict::KeepRunning:
        return;
    case QuitVerdict::BelowPlan:
        if (modal::messageBox(QMessageBox::Question, QStringLiteral("提示"),
                              QStringLiteral("还未完成今日学习计划，要退出吗？"),
                              QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
            return;
        break;
    case QuitVerdict::PlanMet:
        modal::messageBox(QMessageBox::Information, QStringLiteral("提示"), QStringLiteral("恭喜完成今日学习计划！"));
        break;
    case QuitVerdict::PlanExceeded:
        modal::messageBox(QMessageBox::Information, QStringLiteral("提示"),
                          QStringLiteral("超额完成学习计划，要注意休息呦！"));
        break;
    }
    close();
}

} // namespace qiming
