#include "gauge.h"

#include "style.h"

#include <QPainter>

#include <algorithm>

namespace qiming {

Gauge::Gauge(QWidget* parent) : QWidget(parent)
{
    setAccessibleName(QStringLiteral("0%"));
}

void Gauge::setProgress(int steps)
{
    steps = std::clamp(steps, 0, kSteps);
    if (steps == progress_)
        return;
    progress_ = steps;
    setAccessibleName(QStringLiteral("%1%").arg(steps)); // what a screen reader says for the bar
    update();
}

void Gauge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    p.fillRect(frame, style::gaugeEmpty());
    const int inner = frame.height() - 2;
    const int filled = inner * progress_ / kSteps;
    if (filled > 0) {
        // Green while there is time, turning red as it runs out.
        QLinearGradient fill(0, frame.bottom(), 0, frame.top());
        fill.setColorAt(0, style::gaugeLow());
        fill.setColorAt(0.6, QColor(0xE8, 0xB8, 0x30));
        fill.setColorAt(1, style::gaugeHigh());
        p.fillRect(QRect(frame.left() + 1, frame.bottom() - filled, frame.width() - 1, filled), fill);
    }
    p.setPen(style::frameLine());
    p.drawRect(frame);
}

} // namespace qiming
