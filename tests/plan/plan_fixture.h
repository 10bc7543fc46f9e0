#pragma once
// A bank for the plan windows, with hooks that answer every prompt, modal window and
// file dialog and remember what was asked.

#include "test_bank.h"

#include "dialogs/prompt_dialog.h"
#include "ui/modal.h"

#include <QDialog>
#include <QLabel>

namespace qiming::testing {

class PlanFixture {
public:
    explicit PlanFixture(const QString& fillSql = TestBank::sampleSql()) : bank(fillSql)
    {
        previousExec_ = modal::setExecHook([this](QDialog& d) {
            if (&d == FrmDlg) {
                prompts << FrmDlg->Label1->text() + QLatin1Char('|') + FrmDlg->fcLabel1->text();
                return 1;
            }
            windows << d.objectName();
            return 0;
        });
        previousFile_ = modal::setFileHook([this](const QString&, const QString& filter) {
            fileFilters << filter;
            return saveAs;
        });
    }
    ~PlanFixture()
    {
        modal::setExecHook(previousExec_);
        modal::setFileHook(previousFile_);
    }
    PlanFixture(const PlanFixture&) = delete;
    PlanFixture& operator=(const PlanFixture&) = delete;

    QVariant scalar(const QString& sql) { return bank.db().scalar(sql); }

    TestBank bank;
    QStringList prompts;     // "title|text" of every prompt shown
    QStringList windows;     // object names of the other modal windows shown
    QStringList fileFilters; // filters of the file dialogs shown
    QString saveAs;          // the file the save dialog answers with

private:
    modal::ExecHook previousExec_;
    modal::FileHook previousFile_;
};

} // namespace qiming::testing
