#include "skin_dialog.h"

#include "focus_chain.h"
#include "menu_view.h"
#include "style.h"

#include <QGuiApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>

namespace qiming {

SkinDialog::SkinDialog(Frame frame, QWidget* parent)
    : QDialog(parent, frame == Frame::Borderless ? Qt::Dialog | Qt::FramelessWindowHint
                                                 : Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                                       Qt::MSWindowsFixedSizeDialogHint),
      frame_(frame)
{
    setModal(true);
    setFont(style::songFont(14));
}

void SkinDialog::placeOnScreen(int width, int height)
{
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, width, height);
    const QRect whole = screen ? screen->geometry() : area;
    setFixedSize(std::min(width, area.width()), std::min(height, area.height()));
    // Centred across; down from a line the menu behind leaves clear, so no half line of its
    // text shows above the window.
    QPoint at(area.center().x() - this->width() / 2, MenuView::windowTop(whole, area, this->height()));
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - this->width() + 1)));
    move(at);
}

void SkinDialog::hideKeepingModal()
{
    QWidget::setVisible(false);
}

void SkinDialog::setHeading(const QString& text, int height)
{
    heading_ = text;
    headingHeight_ = text.isEmpty() ? 0 : height;
    update();
}

void SkinDialog::runCloseQuery()
{
    if (!closing_) {
        closing_ = true;
        closeQuery();
    }
}

void SkinDialog::done(int result)
{
    runCloseQuery();
    QDialog::done(result);
}

void SkinDialog::closeEvent(QCloseEvent* event)
{
    // A window closed before it was ever shown still runs its close step.
    runCloseQuery();
    QDialog::closeEvent(event);
}

bool SkinDialog::focusNextPrevChild(bool next)
{
    orderTabsByLayout(this);
    return QDialog::focusNextPrevChild(next);
}

void SkinDialog::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), style::windowBackground());
    if (headingHeight_ > 0) {
        QLinearGradient bar(0, 0, 0, headingHeight_);
        bar.setColorAt(0, style::accent());
        bar.setColorAt(1, style::accentDark());
        p.fillRect(QRect(0, 0, width(), headingHeight_), bar);
        p.setPen(style::titleText());
        p.setFont(style::sansFont(16, true));
        p.drawText(QRect(12, 0, width() - 24, headingHeight_), Qt::AlignLeft | Qt::AlignVCenter, heading_);
    }
    // Borderless windows draw their own edge; framed ones get a thin one too, so they stand
    // apart from the window below even where no window manager draws frames.
    p.setPen(frame_ == Frame::Borderless ? style::accentDark() : style::frameLine());
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void SkinDialog::mousePressEvent(QMouseEvent* event)
{
    if (frame_ == Frame::Borderless && event->button() == Qt::LeftButton) {
        dragging_ = true;
        dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
    }
    QDialog::mousePressEvent(event);
}

void SkinDialog::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging_ && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - dragOffset_);
    QDialog::mouseMoveEvent(event);
}

void SkinDialog::mouseReleaseEvent(QMouseEvent* event)
{
    dragging_ = false;
    QDialog::mouseReleaseEvent(event);
}

} // namespace qiming
