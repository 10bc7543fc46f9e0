#pragma once
// A bank with the practice windows' button pictures in its program folder, the process
// values they read, and hooks that answer every prompt and modal window.

#include "test_bank.h"

#include "store/process_values.h"
#include "ui/modal.h"

#include <QDialog>

#include <functional>
#include <stdexcept>

namespace qiming::testing {

// Thrown by the terminate hook in place of ending the test run.
struct ProgramTerminated : std::runtime_error {
    ProgramTerminated() : std::runtime_error("program terminated") {}
};

class PracticeFixture {
public:
    explicit PracticeFixture(const QString& fillSql = TestBank::sampleSql(), bool withPictures = true);
    ~PracticeFixture();

    TestBank bank;
    // Every prompt shown, as "title|text".
    QStringList prompts;
    // Message boxes shown, as "title|text".
    QStringList messages;
    // Answers modal windows other than the prompt dialog; by default closes them.
    std::function<int(QDialog&)> onModal;

    QVariant scalar(const QString& sql, const QVariantList& params = {}) { return bank.db().scalar(sql, params); }

    // count questions of `type` in `chapter`, ids chapter + type + serial, sorted by xx.
    static QString questionsSql(int count, const QString& chapter, int type, const QString& answer = "B",
                                int options = 4);
    // The button pictures, each a small picture of its own colour.
    static void writePictures(const QString& folder);

private:
    // The hooks in place before this fixture, put back when it ends.
    modal::ExecHook previousExec_;
    modal::MessageHook previousMessage_;
};

} // namespace qiming::testing
