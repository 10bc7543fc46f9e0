#pragma once
// A bank for the plan windows, with hooks that answer every prompt, modal window and
// file dialog and remember what was asked.

#include "test_bank.h"

#include "dialogs/prompt_dialog.h"
#include "modal_script.h"

#include <QDialog>
#include <QLabel>

namespace qiming::testing {

class PlanFixture : public ModalScript {
public:
    explicit PlanFixture(const QString& fillSql = TestBank::sampleSql()) : bank(fillSql)
    {
        promptAnswer = 1;
        onModal = [this](QDialog& d) {
            windows << d.objectName();
            return 0;
        };
        onFile = [this](const QString&, const QString& filter) {
            fileFilters << filter;
            return saveAs;
        };
    }

    QVariant scalar(const QString& sql) { return bank.db().scalar(sql); }

    TestBank bank;
    QStringList windows;     // object names of the other modal windows shown
    QStringList fileFilters; // filters of the file dialogs shown
    QString saveAs;          // the file the save dialog answers with
};

} // namespace qiming::testing
