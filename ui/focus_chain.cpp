#include "focus_chain.h"

#include "style.h"

#include <QAbstractScrollArea>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace qiming {

namespace {

// Controls whose tops lie this close together read as one row.
constexpr int kRowTolerance = 8;

bool takesTab(const QWidget* w)
{
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy();
}

// A control nested in another focusable one (not just inside a scrolling frame) is that
// control's own business.
bool insideAnotherControl(const QWidget* w, const QWidget* window)
{
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (takesTab(p) && !qobject_cast<const QAbstractScrollArea*>(p))
            return true;
        if (p->isWindow())
            return true;
    }
    return false;
}

} // namespace

void orderTabsByLayout(QWidget* window)
{
    struct Placed {
        QWidget* widget;
        QPoint at;
    };
    std::vector<Placed> controls;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || !takesTab(w) || insideAnotherControl(w, window))
            continue;
        controls.push_back({w, w->mapTo(window, QPoint(0, 0))});
    }
    std::stable_sort(controls.begin(), controls.end(),
                     [](const Placed& a, const Placed& b) { return a.at.y() < b.at.y(); });
    // Rows: a run of controls starting within the tolerance of the row's first top.
    for (size_t start = 0; start < controls.size();) {
        size_t end = start + 1;
        while (end < controls.size() && controls[end].at.y() - controls[start].at.y() <= kRowTolerance)
            ++end;
        std::stable_sort(controls.begin() + long(start), controls.begin() + long(end),
                         [](const Placed& a, const Placed& b) { return a.at.x() < b.at.x(); });
        start = end;
    }
    for (size_t i = 1; i < controls.size(); ++i)
        QWidget::setTabOrder(controls[i - 1].widget, controls[i].widget);
}

void drawFocusMark(QPainter& p, const QRectF& r, double radius)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(style::accentDark(), 1, Qt::DotLine);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(3, 3, -4, -4), radius, radius);
    p.restore();
}

} // namespace qiming
