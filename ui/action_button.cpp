#include "action_button.h"

#include "focus_chain.h"
#include "style.h"

#include <QEnterEvent>
#include <QPainter>

namespace qiming {

ActionButton::ActionButton(const QString& caption, QWidget* parent, const QString& name) : QAbstractButton(parent)
{
    setText(caption);
    if (!name.isEmpty())
        setObjectName(name);
    setFont(style::songFont(14));
    setCursor(Qt::PointingHandCursor);
    // Reached by Tab only: a click leaves the focus where the window's own key handler has it.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
}

QColor ActionButton::captionColor() const
{
    if (!isEnabled())
        return style::disabledText();
    return hover_ ? style::hoverText() : style::enabledText();
}

QSize ActionButton::sizeHint() const
{
    const QFontMetrics fm(font());
    return {fm.horizontalAdvance(text()) + 20, fm.height() + 10};
}

void ActionButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool sunk = isDown() || isChecked();
    QLinearGradient face(r.topLeft(), r.bottomLeft());
    if (sunk) {
        face.setColorAt(0, style::buttonPressed());
        face.setColorAt(1, style::buttonFaceBottom());
    } else {
        face.setColorAt(0, style::buttonFaceTop());
        face.setColorAt(1, isEnabled() ? style::buttonFaceBottom() : QColor(0xEE, 0xF1, 0xF5));
    }
    p.setBrush(face);
    p.setPen(isEnabled() ? (hover_ ? style::accentDark() : style::accent()) : style::frameLine());
    p.drawRoundedRect(r, 5, 5);
    p.setPen(captionColor());
    p.setFont(font());
    p.drawText(rect().translated(sunk ? 1 : 0, sunk ? 1 : 0), Qt::AlignCenter | Qt::TextShowMnemonic, text());
    if (hasFocus())
        drawFocusMark(p, rect());
}

void ActionButton::enterEvent(QEnterEvent* event)
{
    hover_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ActionButton::leaveEvent(QEvent* event)
{
    hover_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void ActionButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        update();
    QAbstractButton::changeEvent(event);
}

} // namespace qiming
