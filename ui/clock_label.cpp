#include "clock_label.h"

#include "store/data_module.h"

namespace qiming {

ClockLabel::ClockLabel(QWidget* parent) : QLabel(parent)
{
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, &ClockLabel::tick);
    refresh();
}

void ClockLabel::restart()
{
    seconds_ = 0;
    refresh();
    timer_.start();
}

void ClockLabel::stop()
{
    timer_.stop();
}

void ClockLabel::tick()
{
    ++seconds_;
    refresh();
}

void ClockLabel::refresh()
{
    setText(formatClockTime(seconds_));
}

} // namespace qiming
