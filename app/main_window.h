#pragma once
// The main window: the full-screen menu, the command dispatch and the background tune.

#include "dialogs/music.h"

#include <QWidget>

#include <functional>
#include <map>
#include <memory>

class QDialog;

namespace qiming {

class MenuView;
class MidiPlayer;
class TDM1;
enum class CommandKind;

// Builds the modal window of one command, owned by parent.
using WindowFactory = std::function<QDialog*(QWidget* parent)>;

class TFrmStart : public QWidget {
    Q_OBJECT
public:
    explicit TFrmStart(TDM1& dm, QWidget* parent = nullptr);
    ~TFrmStart() override;

    // Screen checks and the layout mode; false when the program must end.
    bool FormCreate();
    void FormShow();
    void FormCloseQuery();

    // Runs one menu command to completion (the argument is ignored).
    void ShockwaveFlash1FSCommand(const QString& command, const QString& args = QString());
    // Builds a paper of the subject and runs the exam to its end.
    void mnks(int subject);

    // The windows the dispatch can open; a command without one does nothing.
    void setWindowFactory(CommandKind kind, WindowFactory factory);
    // Runs the mock exam of a subject; unset until the exam is built in.
    void setExamRunner(std::function<void(int subject)> runner) { examRunner_ = std::move(runner); }

    // Redraws the days to the exam and today's badge from the bank (after a merge, too).
    void showDaysToExam();

    MenuView* ShockwaveFlash1;

signals:
    // A menu command has run to its end: its window (if any) is closed and the menu shows.
    void commandFinished();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void openWindow(CommandKind kind, bool busy, bool normalCursorBeforeShow);
    void quit();
    void showTodayProgress();

    TDM1& dm_;
    std::unique_ptr<MidiPlayer> player_;
    std::unique_ptr<MusicOutput> output_;
    std::map<CommandKind, WindowFactory> factories_;
    std::function<void(int)> examRunner_;
    bool closing_ = false;
};


// The start-up volume level (1..16) applied by FormShow.
constexpr int kStartVolumeLevel = 12;

} // namespace qiming
