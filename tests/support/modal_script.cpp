#include "modal_script.h"

#include "dialogs/prompt_dialog.h"
#include "ui/program_exit.h"

#include <QLabel>

namespace qiming::testing {

ModalScript::ModalScript()
{
    onModal = [](QDialog& d) {
        d.close();
        return 0;
    };
    previousExec_ = modal::setExecHook([this](QDialog& d) {
        if (auto* prompt = qobject_cast<TFrmDlg*>(&d)) {
            prompts << prompt->windowTitle() + QLatin1Char('|') + prompt->fcLabel1->text();
            return promptAnswers.isEmpty() ? promptAnswer : promptAnswers.takeFirst();
        }
        return onModal ? onModal(d) : 0;
    });
    previousMessage_ = modal::setMessageHook(
        [this](QMessageBox::Icon icon, const QString& title, const QString& text, QMessageBox::StandardButtons) {
            messages << title + QLatin1Char('|') + text;
            icons << icon;
            return messageAnswer;
        });
    previousFile_ = modal::setFileHook([this](const QString& caption, const QString& filter) {
        return onFile ? onFile(caption, filter) : QString();
    });
    setTerminateHook([] { throw ProgramEnded(); });
}

ModalScript::~ModalScript()
{
    modal::setExecHook(previousExec_);
    modal::setMessageHook(previousMessage_);
    modal::setFileHook(previousFile_);
    setTerminateHook(nullptr);
}

QStringList ModalScript::promptTexts() const
{
    QStringList texts;
    for (const QString& prompt : prompts)
        texts << prompt.section(QLatin1Char('|'), 1);
    return texts;
}

} // namespace qiming::testing
