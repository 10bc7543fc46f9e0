#pragma once
// The exam windows on a small bank: the question-button pictures in its program folder, a
// clock the test moves, and hooks that record and answer every prompt and modal window.

#include "exam_fixture.h"

#include "modal_script.h"

#include "exam/exam_window.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <stdexcept>

namespace qiming::testing {

// Articles, laws and groups the fixture's questions link to (K3 '010001000001').
QString examArticlesSql();

class ExamWindowFixture : public ModalScript {
public:
    explicit ExamWindowFixture(const QString& fillSql, bool withPictures = true);
    ~ExamWindowFixture() override;

    TestBank bank;
    qint64 now = 0; // the exam clock's milliseconds


    // A new paper of the subject, drawn, loaded and shown in a fresh exam window.
    std::unique_ptr<TFrmExam> newPaper(int subject = 1);
    // A stored paper opened for review.
    std::unique_ptr<TFrmExam> review(const QString& table, const QString& title, double score, const QString& elapsed);
    std::unique_ptr<TFrmExam> window();

    QVariant scalar(const QString& sql, const QVariantList& params = {}) { return bank.db().scalar(sql, params); }
    static void writePictures(const QString& folder);
};

} // namespace qiming::testing
