#include "mock_exam.h"

#include "archive_window.h"
#include "exam_settings_window.h"
#include "exam_window.h"

#include "dialogs/prompt_dialog.h"
#include "store/data_module.h"
#include "store/process_values.h"
#include "ui/modal.h"
#include "ui/program_exit.h"

namespace qiming {

void runMockExam(int subject, QWidget* parent)
{
    ShowProgress(QStringLiteral("正在初始化数据..."));
    processValues().ExamSubject = subject;
    if (!subjectPaper(subject)) {
        HideProgress();
        return;
    }
    const NewPaper paper = nextPaper(*DM1, subject);
    ShowProgress(QStringLiteral("正在建立数据表..."));
    try {
        registerPaper(*DM1, paper);
    } catch (const DbError&) {
        showError(QStringLiteral("建立数据表时发生错误！"));
        terminateProgram();
    }
    TFrmExam exam(parent);
    ShowProgress(QStringLiteral("正在整理数据..."));
    exam.PreparePaper(paper.table, paper.title, ExamMode::New, 0, QStringLiteral("0:00:00"));
    if (exam.OpenPaper() == 1)
        modal::exec(exam); // the progress window stays behind it
    HideProgress();
}

QDialog* newArchiveWindow(QWidget* parent)
{
    return new TFrmCheck(parent);
}

QDialog* newExamSettingsWindow(QWidget* parent)
{
    return new TFrmEset(parent);
}

} // namespace qiming
