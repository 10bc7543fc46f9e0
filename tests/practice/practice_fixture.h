#pragma once
// A bank with the practice windows' button pictures in its program folder, the process
// values they read, and hooks that answer every prompt and modal window.

#include "test_bank.h"

#include "modal_script.h"

#include "store/process_values.h"

#include <QDialog>

#include <functional>
#include <stdexcept>

namespace qiming::testing {

class PracticeFixture : public ModalScript {
public:
    explicit PracticeFixture(const QString& fillSql = TestBank::sampleSql(), bool withPictures = true);
    ~PracticeFixture() override;

    TestBank bank;

    QVariant scalar(const QString& sql, const QVariantList& params = {}) { return bank.db().scalar(sql, params); }

    // count questions of `type` in `chapter`, ids chapter + type + serial, sorted by xx.
    static QString questionsSql(int count, const QString& chapter, int type, const QString& answer = "B",
                                int options = 4);
    // The button pictures, each a small picture of its own colour.
    static void writePictures(const QString& folder);
};

} // namespace qiming::testing
