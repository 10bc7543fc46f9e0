#include "mock_exam.h"

#include "archive_window.h"
#include "exam_settings_window.h"
#include "exam_window.h"

#include "dialogs/prompt_dialog.h"
#include "store/data_module.h"
#include "store/process_values.h"
#include "ui/modal.h"
#include "ui/program_exit.h"

#include <QDebug>

#include <optional>

namespace qiming {

void runMockExam(int subject, QWidget* parent)
{
    ShowProgress(QStringLiteral("正在初始化数据..."));
    processValues().ExamSubject = subject;
    if (!subjectPaper(subject)) {
        HideProgress();
        return;
    }
    TFrmExam exam(parent);
    NewPaper paper;
    for (bool made = false; !made;) {
        QString failure; // what the user is told when the paper cannot be stored
        try {
            // Registered, created and drawn in one transaction: a failure or a kill on the way
            // leaves no archive row without its paper and no short paper. The draw's own
            // failures end the program, which rolls the transaction back.
            Transaction tx(DM1->ADOCn1);
            paper = nextPaper(*DM1, subject);
            ShowProgress(QStringLiteral("正在建立数据表..."));
            try {
                registerPaper(*DM1, paper);
            } catch (const DbError& e) {
                if (!e.hasPlainReason())
                    failure = QStringLiteral("建立数据表时发生错误！");
                throw;
            }
            ShowProgress(QStringLiteral("正在整理数据..."));
            exam.PreparePaper(paper.table, paper.title, ExamMode::New, 0, QStringLiteral("0:00:00"));
            // A paper without a question is not kept; opening it reports it.
            if (DM1->ADOCn1.scalar(QStringLiteral("select count(*) from ") + Database::quoteIdentifier(paper.table))
                    .toLongLong() > 0)
                tx.commit();
            made = true;
        } catch (const DbError& e) {
            qWarning().noquote() << "paper not stored:" << e.code() << e.message();
            reloadArchive(*DM1);
            HideProgress();
            if (e.isBusy() && askToRetry(e, QStringLiteral("试卷"))) {
                ShowProgress(QStringLiteral("正在初始化数据..."));
                continue;
            }
            if (!e.isBusy())
                showError(failure.isEmpty() ? e.userMessage(QStringLiteral("试卷")) : failure);
            return;
        }
    }
    reloadArchive(*DM1);
    if (exam.OpenPaper() == 1)
        modal::exec(exam);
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
