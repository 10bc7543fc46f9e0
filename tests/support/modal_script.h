#pragma once
// Answers every modal interaction of a test in place of a user — the prompt dialog, the
// system message box, file dialogs and other modal windows — records what was asked, and puts
// the hooks it replaced back when it ends. A program end requested meanwhile throws
// ProgramEnded instead.

#include "ui/modal.h"

#include <QDialog>
#include <QMessageBox>
#include <QStringList>

#include <functional>

namespace qiming::testing {

// Not a std::exception: the windows' guarded handlers must not catch it.
struct ProgramEnded {};

class ModalScript {
public:
    ModalScript();
    virtual ~ModalScript();
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    QStringList prompts;  // "title|text" of each prompt dialog
    QStringList messages; // "title|text" of each message box
    QList<QMessageBox::Icon> icons; // the icon of each message box
    int promptAnswer = 3; // the pressed button (3: the single "确定", or "取消" in the hand-in prompt)
    QList<int> promptAnswers; // pressed in turn before promptAnswer, when a test needs several
    QStringList promptTexts() const; // the prompts' texts alone
    QMessageBox::StandardButton messageAnswer = QMessageBox::Ok;
    // Other modal windows; by default they are closed.
    std::function<int(QDialog&)> onModal;
    // File dialogs: the chosen file for a caption and filter; by default none (cancelled).
    std::function<QString(const QString& caption, const QString& filter)> onFile;

private:
    modal::ExecHook previousExec_;
    modal::MessageHook previousMessage_;
    modal::FileHook previousFile_;
};

} // namespace qiming::testing
