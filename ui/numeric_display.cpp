#include "numeric_display.h"

#include "style.h"

#include <algorithm>

namespace qiming {

NumericDisplay::NumericDisplay(QWidget* parent) : QLCDNumber(5, parent)
{
    setSegmentStyle(QLCDNumber::Flat);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, style::displayBackground());
    pal.setColor(QPalette::WindowText, style::displayDigits());
    pal.setColor(QPalette::Light, style::displayDigits());
    pal.setColor(QPalette::Dark, style::displayBackground());
    setPalette(pal);
    display(0);
}

void NumericDisplay::setValue(qint64 value)
{
    value_ = value;
    const QString digits = QString::number(value);
    // Five digits by design; a larger count widens the display rather than vanish.
    setDigitCount(std::max(5, int(digits.size())));
    display(digits);
    setAccessibleName(digits); // the painted digits, for screen readers
}

} // namespace qiming
