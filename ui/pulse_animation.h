#pragma once
// A small decorative animation: a row of bars rising and falling in a wave.

#include <QTimer>
#include <QWidget>

namespace qiming {

class PulseAnimation : public QWidget {
    Q_OBJECT
public:
    explicit PulseAnimation(QWidget* parent = nullptr);
    void start() { timer_.start(); }
    void stop() { timer_.stop(); }
    bool isRunning() const { return timer_.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer timer_;
    int phase_ = 0;
};

} // namespace qiming
