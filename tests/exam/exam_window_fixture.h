#pragma once
// The exam windows on a small bank: the question-button pictures in its program folder, a
// clock the test moves, and hooks that record and answer every prompt and modal window.

#include "exam_fixture.h"

#include "exam/exam_window.h"
#include "ui/modal.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <stdexcept>

namespace qiming::testing {

// Thrown by the terminate hook in place of ending the test run.
struct ProgramEnded : std::runtime_error {
    ProgramEnded() : std::runtime_error("program ended") {}
};

// Articles, laws and groups the fixture's questions link to (K3 '010001000001').
QString examArticlesSql();

class ExamWindowFixture {
public:
    explicit ExamWindowFixture(const QString& fillSql, bool withPictures = true);
    ~ExamWindowFixture();

    TestBank bank;
    qint64 now = 0; // the exam clock's milliseconds

    QStringList prompts;  // "title|text" of each prompt dialog
    QStringList messages; // "title|text" of each message box
    int promptAnswer = 3; // what the prompt dialog returns ("取消" in the submit prompt)
    QMessageBox::StandardButton messageAnswer = QMessageBox::Ok;
    // Answers modal windows other than the prompt dialog; by default closes them.
    std::function<int(QDialog&)> onModal;

    // A new paper of the subject, drawn, loaded and shown in a fresh exam window.
    std::unique_ptr<TFrmExam> newPaper(int subject = 1);
    // A stored paper opened for review.
    std::unique_ptr<TFrmExam> review(const QString& table, const QString& title, double score, const QString& elapsed);
    std::unique_ptr<TFrmExam> window();

    QVariant scalar(const QString& sql, const QVariantList& params = {}) { return bank.db().scalar(sql, params); }
    static void writePictures(const QString& folder);

private:
    modal::ExecHook previousExec_;
    modal::MessageHook previousMessage_;
};

} // namespace qiming::testing
