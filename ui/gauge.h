#pragma once
// A vertical bar of 100 steps that fills from the bottom.

#include <QWidget>

namespace qiming {

class Gauge : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSteps = 100;
    explicit Gauge(QWidget* parent = nullptr);

    int progress() const { return progress_; }
    void setProgress(int steps); // clamped to 0..100

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int progress_ = 0;
};

} // namespace qiming
