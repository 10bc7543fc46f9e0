#include "menu_view.h"
#include "menu_accessible.h"

#include <QAccessible>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace qiming {

namespace {

constexpr qreal kDesignWidth = 1024;
constexpr qreal kDesignHeight = 768;
constexpr int kFrameMs = 25;      // while something glides
constexpr int kIdleFrameMs = 200; // the slow drift of the background: five frames a second
constexpr qreal kDiscStepSeconds = 1; // the faint discs of light move this seldom
constexpr qreal kGlideMs = 70;    // time constant of hover and rail movement
constexpr qreal kPageBlendMs = 240;

int columnsFor(int count)
{
    return count <= 6 ? std::min(count, 2) : 3;
}

} // namespace

MenuView::MenuView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MenuView"));
    // Before anything asks for the menu's accessible interface, which is then kept.
    static const bool readable = (QAccessible::installFactory(menuAccessibleFactory), true);
    Q_UNUSED(readable)
    setAccessibleName(QStringLiteral("主菜单"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    frameTimer_.setInterval(kIdleFrameMs);
    connect(&frameTimer_, &QTimer::timeout, this, &MenuView::animate);
    clock_.start();
}

bool MenuView::canLoad(const QString& file)
{
    return MenuDescription::load(file).has_value();
}

bool MenuView::load(const QString& file)
{
    auto menu = MenuDescription::load(file);
    loaded_ = menu.has_value();
    menu_ = menu.value_or(MenuDescription());
    logo_ = QPixmap();
    if (loaded_ && !menu_.logo.isEmpty())
        logo_.load(QFileInfo(file).absoluteDir().filePath(menu_.logo));
    page_ = 0;
    previousPage_ = -1;
    focusButton_ = hoverRail_ = hoverButton_ = pressedButton_ = pressedRail_ = -1;
    railMarker_ = 0;
    pageBlend_ = 1;
    railGlow_.fill(0, int(menu_.pages.size()));
    buttonLift_.fill(0, loaded_ ? int(menu_.pages.first().buttons.size()) : 0);
    layout_ = layoutFor(page_);
    refresh();
    return loaded_;
}

void MenuView::setDaysToExam(int days)
{
    daysToExam_ = days < 0 ? -1 : days;
    refresh();
}

void MenuView::setTodayProgress(const QString& text)
{
    todayProgress_ = text;
    refresh();
}

void MenuView::setCurrentPage(int page)
{
    if (!loaded_ || page < 0 || page >= menu_.pages.size() || page == page_)
        return;
    previousPage_ = page_;
    page_ = page;
    pageBlend_ = 0;
    hoverButton_ = pressedButton_ = -1;
    buttonLift_.fill(0, int(menu_.pages[page_].buttons.size()));
    if (focusButton_ >= 0)
        focusButton_ = 0;
    layout_ = layoutFor(page_);
    startAnimation();
}

// ---- layout ----

QVector<int> MenuView::clearTops(const QRect& screen)
{
    // The design scaled and centred on the screen, as layoutFor does.
    const qreal scale = std::min(screen.width() / kDesignWidth, screen.height() / kDesignHeight);
    const qreal stageTop = screen.top() + (screen.height() - kDesignHeight * scale) / 2;
    // Design lines: the page's heading, note and rule end at 276, the header at 118 (the panel
    // and the rail begin at 146).
    return {int(std::ceil(stageTop + 282 * scale)), int(std::ceil(stageTop + 128 * scale)), screen.top()};
}

int MenuView::windowTop(const QRect& screen, const QRect& area, int height)
{
    for (int top : clearTops(screen))
        if (top >= area.top() && top + height <= area.bottom() + 1)
            return top;
    return area.top();
}

MenuView::Layout MenuView::layoutFor(int page) const
{
    Layout l;
    l.scale = std::min(width() / kDesignWidth, height() / kDesignHeight);
    const qreal w = kDesignWidth * l.scale, h = kDesignHeight * l.scale;
    l.stage = QRectF((width() - w) / 2, (height() - h) / 2, w, h);
    const auto at = [&](qreal x, qreal y, qreal rw, qreal rh) {
        return QRectF(l.stage.left() + x * l.scale, l.stage.top() + y * l.scale, rw * l.scale, rh * l.scale);
    };
    l.header = at(40, 22, 944, 96);
    l.footer = at(40, 716, 944, 32);
    l.panel = at(316, 146, 668, 548);
    const int pages = int(menu_.pages.size());
    // Rail items share the rail's height (as tall as the panel), up to 72 design pixels each.
    const qreal itemH = pages ? std::min<qreal>(72, (548.0 - 16) / pages) : 72;
    l.rail = at(40, 146, 248, 548);
    for (int i = 0; i < pages; ++i)
        l.railItems.append(at(48, 154 + i * itemH, 232, itemH - 8));
    if (loaded_ && page >= 0 && page < pages)
        l.buttons = buttonRects(l.panel, int(menu_.pages[page].buttons.size()), l.scale);
    return l;
}

QVector<QRectF> MenuView::buttonRects(const QRectF& panel, int count, qreal s)
{
    const QRectF area = panel.adjusted(36 * s, 150 * s, -36 * s, -36 * s);
    const int columns = columnsFor(count), rows = (count + columns - 1) / columns;
    const qreal gap = 20 * s;
    const qreal tileW = (area.width() - (columns - 1) * gap) / columns;
    const qreal tileH = std::min(112 * s, (area.height() - (rows - 1) * gap) / rows);
    QVector<QRectF> rects;
    for (int i = 0; i < count; ++i)
        rects.append(QRectF(area.left() + (i % columns) * (tileW + gap), area.top() + (i / columns) * (tileH + gap),
                            tileW, tileH));
    return rects;
}

int MenuView::railItemAt(const QPointF& pos) const
{
    for (int i = 0; i < layout_.railItems.size(); ++i) {
        if (layout_.railItems[i].contains(pos))
            return i;
    }
    return -1;
}

int MenuView::buttonAt(const QPointF& pos) const
{
    for (int i = 0; i < layout_.buttons.size(); ++i) {
        if (layout_.buttons[i].contains(pos))
            return i;
    }
    return -1;
}

void MenuView::resizeEvent(QResizeEvent*)
{
    layout_ = layoutFor(page_);
    refresh(); // the pictures of the background are made anew by the next frame
}

// ---- actions ----

void MenuView::activatePage(int page)
{
    setCurrentPage(page);
    focusRail();
}

void MenuView::activateButton(int index)
{
    if (!loaded_)
        return;
    const QVector<MenuButton>& buttons = menu_.pages[page_].buttons;
    if (index < 0 || index >= buttons.size())
        return;
    // The command may open a modal window and return only when it closes.
    emit command(buttons[index].command);
}

void MenuView::focusRail()
{
    focusButton_ = -1;
    startAnimation();
    announceMenuFocus(this);
}

void MenuView::focusPanel(int button)
{
    if (!loaded_)
        return;
    const int count = int(menu_.pages[page_].buttons.size());
    focusButton_ = std::clamp(button, 0, count - 1);
    startAnimation();
    announceMenuFocus(this);
}

void MenuView::moveInPanel(int dx, int dy)
{
    const int count = int(layout_.buttons.size());
    const int columns = columnsFor(count);
    const int column = focusButton_ % columns;
    if (dx < 0 && column == 0) {
        focusRail();
        return;
    }
    int next = focusButton_ + dx + dy * columns;
    if (dy != 0 && (next < 0 || next >= count))
        return; // no row there
    if (dx > 0 && (column == columns - 1 || next >= count))
        return;
    focusPanel(next);
}

// ---- keyboard ----

bool MenuView::focusNextPrevChild(bool)
{
    return false; // Tab moves inside the menu
}

void MenuView::keyPressEvent(QKeyEvent* event)
{
    if (!loaded_) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int pages = int(menu_.pages.size());
    const int count = int(layout_.buttons.size());
    const bool inPanel = focusButton_ >= 0;
    switch (event->key()) {
    case Qt::Key_Up:
        if (inPanel)
            moveInPanel(0, -1);
        else
            setCurrentPage((page_ + pages - 1) % pages);
        return;
    case Qt::Key_Down:
        if (inPanel)
            moveInPanel(0, 1);
        else
            setCurrentPage((page_ + 1) % pages);
        return;
    case Qt::Key_Left:
        if (inPanel)
            moveInPanel(-1, 0);
        return;
    case Qt::Key_Right:
        if (inPanel)
            moveInPanel(1, 0);
        else
            focusPanel(0);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (inPanel)
            activateButton(focusButton_);
        else
            focusPanel(0);
        return;
    case Qt::Key_Escape:
        if (inPanel)
            focusRail();
        return;
    case Qt::Key_Tab:
        if (!inPanel)
            focusPanel(0);
        else if (focusButton_ + 1 < count)
            focusPanel(focusButton_ + 1);
        else {
            setCurrentPage((page_ + 1) % pages);
            focusRail();
        }
        return;
    case Qt::Key_Backtab:
        if (inPanel && focusButton_ > 0)
            focusPanel(focusButton_ - 1);
        else if (inPanel)
            focusRail();
        else {
            setCurrentPage((page_ + pages - 1) % pages);
            focusPanel(int(layout_.buttons.size()) - 1);
        }
        return;
    default:
        break;
    }
    const QString text = event->text().toUpper();
    if (text.size() == 1 && text.at(0).isLetterOrNumber() && !(event->modifiers() & Qt::ControlModifier)) {
        const QChar key = text.at(0);
        // A button of the page on show starts at once; a group's key opens that group.
        const QVector<MenuButton>& buttons = menu_.pages[page_].buttons;
        for (int i = 0; i < buttons.size(); ++i) {
            if (buttons[i].key == key) {
                focusPanel(i);
                activateButton(i);
                return;
            }
        }
        for (int i = 0; i < pages; ++i) {
            if (menu_.pages[i].key == key) {
                setCurrentPage(i);
                focusPanel(0);
                return;
            }
        }
    }
    QWidget::keyPressEvent(event);
}

// ---- mouse ----

void MenuView::mouseMoveEvent(QMouseEvent* event)
{
    const int rail = railItemAt(event->position());
    const int button = buttonAt(event->position());
    if (rail != hoverRail_ || button != hoverButton_) {
        hoverRail_ = rail;
        hoverButton_ = button;
        setCursor(rail >= 0 || button >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        // A tile's note may be cut short on a narrow tile: the whole of it shows on hovering.
        const auto& buttons = menu_.pages.value(page_).buttons;
        setToolTip(button >= 0 && button < buttons.size() ? buttons[button].note : QString());
        startAnimation();
    }
}

void MenuView::leaveEvent(QEvent*)
{
    hoverRail_ = hoverButton_ = -1;
    startAnimation();
}

void MenuView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    pressedRail_ = railItemAt(event->position());
    pressedButton_ = buttonAt(event->position());
    refresh();
}

void MenuView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int rail = railItemAt(event->position());
    const int button = buttonAt(event->position());
    const int pressedRail = std::exchange(pressedRail_, -1);
    const int pressedButton = std::exchange(pressedButton_, -1);
    refresh();
    if (rail >= 0 && rail == pressedRail) {
        activatePage(rail);
    } else if (button >= 0 && button == pressedButton) {
        focusButton_ = button;
        activateButton(button);
    }
}

// ---- animation ----

void MenuView::setAnimated(bool on)
{
    animated_ = on;
    if (!on) {
        frameTimer_.stop();
        settle();
    } else if (isVisible()) {
        startAnimation();
    }
    refresh();
}

void MenuView::settle()
{
    railMarker_ = page_;
    pageBlend_ = 1;
    for (int i = 0; i < railGlow_.size(); ++i)
        railGlow_[i] = i == hoverRail_ ? 1 : 0;
    for (int i = 0; i < buttonLift_.size(); ++i)
        buttonLift_[i] = i == hoverButton_ || i == focusButton_ ? 1 : 0;
}

void MenuView::showEvent(QShowEvent*)
{
    lastFrame_ = clock_.elapsed();
    if (animated_)
        frameTimer_.start();
    // Mapped again or uncovered by another window: the window is exposed anew.
    if (QWindow* handle = window()->windowHandle())
        handle->installEventFilter(this);
}

bool MenuView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Expose && watched == window()->windowHandle())
        resumeIdle();
    return QWidget::eventFilter(watched, event);
}

bool MenuView::canTick() const
{
    if (!animated_ || !isVisible())
        return false;
    const QWidget* top = window();
    if (top->isMinimized())
        return false;
    if (const QWindow* handle = top->windowHandle(); !handle || !handle->isExposed())
        return false;
    if (!top->isActiveWindow()) // another window, of this program or another, is in front
        return false;
    const QWidget* modal = QApplication::activeModalWidget();
    return !modal || modal->window() == top;
}

void MenuView::resumeIdle()
{
    if (frameTimer_.isActive() || !canTick())
        return;
    lastFrame_ = clock_.elapsed();
    frameTimer_.start(kIdleFrameMs);
    update();
}

void MenuView::hideEvent(QHideEvent*)
{
    frameTimer_.stop();
}

void MenuView::changeEvent(QEvent* event)
{
    // Back in front after a modal window, another program or a minimized spell: the drift resumes.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        resumeIdle();
    QWidget::changeEvent(event);
}

void MenuView::focusInEvent(QFocusEvent*)
{
    refresh();
    resumeIdle(); // the focus comes back with the window's activation, at times after it
}

void MenuView::focusOutEvent(QFocusEvent*)
{
    refresh();
}

void MenuView::refresh()
{
    foregroundDirty_ = true;
    update();
}

void MenuView::startAnimation()
{
    if (!animated_) {
        settle();
    } else if (frameTimer_.interval() != kFrameMs || !frameTimer_.isActive()) {
        lastFrame_ = clock_.elapsed();
        frameTimer_.start(kFrameMs);
    }
    refresh();
}

void MenuView::animate()
{
    const qint64 now = clock_.elapsed();
    const qreal dt = qreal(std::clamp<qint64>(now - lastFrame_, 0, 200));
    lastFrame_ = now;
    const qreal k = 1 - std::exp(-dt / kGlideMs);
    bool moving = false;
    const auto glide = [&](qreal& value, qreal target) {
        if (std::abs(target - value) < 0.004) {
            value = target;
            return;
        }
        value += (target - value) * k;
        moving = true;
    };
    glide(railMarker_, page_);
    for (int i = 0; i < railGlow_.size(); ++i)
        glide(railGlow_[i], i == hoverRail_ ? 1 : 0);
    for (int i = 0; i < buttonLift_.size(); ++i)
        glide(buttonLift_[i], i == hoverButton_ || i == focusButton_ ? 1 : 0);
    if (pageBlend_ < 1) {
        pageBlend_ = std::min<qreal>(1, pageBlend_ + dt / kPageBlendMs);
        moving = true;
    }
    if (moving)
        foregroundDirty_ = true;
    else if (frameTimer_.interval() != kIdleFrameMs)
        frameTimer_.setInterval(kIdleFrameMs);
    // Where nobody sees it only the background would change: no frames at all until the
    // window is in front again.
    if (!moving && !canTick()) {
        frameTimer_.stop();
        return;
    }
    const qreal discsBefore = discSeconds_;
    const qreal t = seconds();
    if (t - discSeconds_ >= kDiscStepSeconds || t < discSeconds_)
        discSeconds_ = t;
    if (moving)
        update();
    else
        update(driftRegion(discsBefore, discSeconds_));
}

} // namespace qiming
