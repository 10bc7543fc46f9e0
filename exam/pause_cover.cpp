#include "pause_cover.h"

#include "ui/style.h"

#include <QPainter>
#include <QThread>

#include <algorithm>

namespace qiming {

namespace {
constexpr int kScrollInterval = 40; // one pixel per tick
constexpr int kStepPause = 6;       // milliseconds between the cover's steps
} // namespace

RunningText::RunningText(QWidget* parent) : QWidget(parent)
{
    setFont(style::songFont(18, true));
    timer_.setInterval(kScrollInterval);
    connect(&timer_, &QTimer::timeout, this, [this] {
        const int cycle = std::max(1, int(lines_.size()) * lineHeight() + height());
        offset_ = (offset_ + 1) % cycle;
        update();
    });
}

void RunningText::setLines(const QStringList& lines)
{
    lines_ = lines;
    offset_ = 0;
    update();
}

int RunningText::lineHeight() const
{
    return fontMetrics().height() + 4;
}

void RunningText::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), style::panelBackground());
    p.setPen(style::accentDark());
    // The text enters at the bottom edge and leaves at the top.
    int y = height() - offset_;
    for (const QString& line : std::as_const(lines_)) {
        p.drawText(QRect(0, y, width(), lineHeight()), Qt::AlignHCenter | Qt::AlignVCenter, line);
        y += lineHeight();
    }
}

PauseCover::PauseCover(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("suiPanel1"));
    epRunPanel1 = new RunningText(this);
    epRunPanel1->setObjectName(QStringLiteral("epRunPanel1"));
    hide();
}

void PauseCover::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The text keeps its full size; the cover's height only reveals more or less of it.
    epRunPanel1->setGeometry(1, kStripHeight, width() - 2, std::max(0, fullHeight_ - kStripHeight - 1));
}

void PauseCover::stepTo(int h)
{
    resize(width(), h);
    repaint();
    QThread::msleep(kStepPause);
}

void PauseCover::unroll(const QRect& area)
{
    fullHeight_ = area.height();
    setGeometry(area.x(), area.y(), area.width(), kStripHeight);
    show();
    raise();
    for (int h = kStripHeight; h < fullHeight_;)
        stepTo(h = std::min(fullHeight_, h + kStep));
    suiPanel1Pop();
}

void PauseCover::rollUp()
{
    for (int h = height(); h > kStripHeight;)
        stepTo(h = std::max(kStripHeight, h - kStep));
    suiPanel1Push();
}

void PauseCover::suiPanel1Push()
{
    epRunPanel1->stop();
    hide();
}

void PauseCover::suiPanel1Pop()
{
    epRunPanel1->start();
}

void PauseCover::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), style::panelBackground());
    QLinearGradient bar(0, 0, 0, kStripHeight);
    bar.setColorAt(0, style::accent());
    bar.setColorAt(1, style::accentDark());
    p.fillRect(QRect(0, 0, width(), kStripHeight), bar);
    p.setPen(style::titleText());
    p.setFont(style::sansFont(13, true));
    p.drawText(QRect(8, 0, width() - 16, kStripHeight), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("暂停考试"));
    p.setPen(style::frameLine());
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace qiming
