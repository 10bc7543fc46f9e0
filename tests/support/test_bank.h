#pragma once
// A small bank in a temporary program folder, for tests that need a real database.

#include "store/data_module.h"

#include <QTemporaryDir>

#include <memory>

namespace qiming::testing {

class TestBank {
public:
    // Creates program folder, schema and lock; `fill` runs SQL to add rows.
    explicit TestBank(const QString& fillSql = QString());
    ~TestBank();

    QString folder() const { return dir_.path(); }
    QString bankPath() const { return dir_.path() + QStringLiteral("/data/QIMING000001.mdb"); }
    // A connected data module on the bank, installed as DM1, with today fixed.
    TDM1& dm() { return *dm_; }
    Database& db() { return dm_->ADOCn1; }
    void setToday(const QDate& day);

    // Common fixture rows: chapters, a type table, a few questions and articles.
    static QString sampleSql();

private:
    QTemporaryDir dir_;
    std::unique_ptr<TDM1> dm_;
    QDate today_;
};

} // namespace qiming::testing
