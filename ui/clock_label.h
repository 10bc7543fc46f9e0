#pragma once
// An elapsed-time display "h:mm:ss" driven by a one-second timer.

#include <QLabel>
#include <QTimer>

namespace qiming {

class ClockLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClockLabel(QWidget* parent = nullptr);

    // Starts from zero.
    void restart();
    void stop();
    bool isRunning() const { return timer_.isActive(); }
    qint64 elapsedSeconds() const { return seconds_; }
    // One second passed; the timer calls it, tests may call it directly.
    void tick();

private:
    void refresh();
    QTimer timer_;
    qint64 seconds_ = 0;
};

} // namespace qiming
