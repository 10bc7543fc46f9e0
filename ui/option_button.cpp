#include "option_button.h"

#include "style.h"

#include <QPainter>

#include <algorithm>

namespace qiming {

OptionButton::OptionButton(const QString& caption, QWidget* parent) : QAbstractButton(parent)
{
    setText(caption);
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setFont(style::sansFont(16, true));
}

void OptionButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal d = std::min(width(), height()) - 2;
    const QRectF circle((width() - d) / 2, (height() - d) / 2, d, d);
    const bool on = isChecked() || isDown();
    if (on) {
        QRadialGradient fill(circle.center() - QPointF(d / 5, d / 5), d);
        fill.setColorAt(0, style::accent().lighter(140));
        fill.setColorAt(1, style::accentDark());
        p.setBrush(fill);
        p.setPen(QPen(style::accentDark(), 1.5));
    } else {
        p.setBrush(style::panelBackground());
        p.setPen(QPen(hover_ ? style::hoverText() : style::accent(), hover_ ? 2 : 1.2));
    }
    p.drawEllipse(circle);
    p.setPen(on ? QColor(Qt::white) : (hover_ ? style::hoverText() : style::enabledText()));
    p.setFont(font());
    p.drawText(circle, Qt::AlignCenter, text());
}

void OptionButton::enterEvent(QEnterEvent* event)
{
    hover_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void OptionButton::leaveEvent(QEvent* event)
{
    hover_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace qiming
