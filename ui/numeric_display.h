#pragma once
// A five-digit numeric display panel.

#include <QLCDNumber>

namespace qiming {

class NumericDisplay : public QLCDNumber {
    Q_OBJECT
public:
    explicit NumericDisplay(QWidget* parent = nullptr);
    qint64 value() const { return value_; }
    void setValue(qint64 value);

private:
    qint64 value_ = 0;
};

} // namespace qiming
