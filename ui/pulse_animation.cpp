#include "pulse_animation.h"

#include "style.h"

#include <QPainter>

#include <cmath>

namespace qiming {

PulseAnimation::PulseAnimation(QWidget* parent) : QWidget(parent)
{
    timer_.setInterval(90);
    connect(&timer_, &QTimer::timeout, this, [this] {
        phase_ = (phase_ + 1) % 360;
        update();
    });
}

void PulseAnimation::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    constexpr int bars = 12;
    const qreal gap = 3;
    const qreal w = (width() - gap * (bars - 1)) / bars;
    for (int i = 0; i < bars; ++i) {
        const qreal level = 0.25 + 0.75 * (0.5 + 0.5 * std::sin((phase_ * 0.5 + i * 0.6)));
        const qreal h = (height() - 2) * level;
        QColor c = style::accent();
        c.setAlphaF(0.35 + 0.6 * level);
        p.setBrush(c);
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(i * (w + gap), height() - 1 - h, w, h), 2, 2);
    }
}

} // namespace qiming
