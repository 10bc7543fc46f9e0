#include "image_button.h"

#include "style.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

namespace qiming {

namespace {

// Captions stay readable on whatever the pictures look like.
QColor captionOn(const QPixmap& picture)
{
    if (picture.isNull())
        return style::enabledText();
    const QImage image = picture.toImage().scaled(8, 8);
    qint64 sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += qGray(image.pixel(x, y));
    return sum / qint64(image.width() * image.height()) < 140 ? QColor(Qt::white) : style::enabledText();
}

} // namespace

ImageButton::ImageButton(const QString& caption, QWidget* parent) : QAbstractButton(parent)
{
    setText(caption);
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setFont(style::songFont(12, true));
}

void ImageButton::setPictures(const QPixmap& up, const QPixmap& down)
{
    setUpPicture(up);
    setDownPicture(down);
}

void ImageButton::setUpPicture(const QPixmap& up)
{
    if (up.cacheKey() == up_.cacheKey())
        return;
    up_ = up;
    upText_ = captionOn(up_);
    update();
}

void ImageButton::setDownPicture(const QPixmap& down)
{
    if (down.cacheKey() == down_.cacheKey())
        return;
    down_ = down;
    downText_ = captionOn(down_);
    update();
}

void ImageButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const bool down = isChecked() || isDown();
    const QPixmap& picture = down ? down_ : up_;
    if (!picture.isNull()) {
        p.drawPixmap(rect(), picture);
    } else {
        p.setBrush(down ? style::accent() : style::panelBackground());
        p.setPen(style::frameLine());
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    if (!isEnabled())
        p.fillRect(rect(), QColor(255, 255, 255, 150));
    p.setPen(isEnabled() ? (down ? downText_ : upText_) : style::disabledText());
    if (picture.isNull() && down && isEnabled())
        p.setPen(Qt::white);
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, text());
}

ImageButtonGroup::ImageButtonGroup(int columns, QWidget* parent) : QWidget(parent), columns_(std::max(1, columns))
{
}

ImageButton* ImageButtonGroup::addButton(const QString& caption, int tag)
{
    auto* b = new ImageButton(caption, this);
    b->setTag(tag);
    buttons_ << b;
    connect(b, &QAbstractButton::clicked, this, [this, b] {
        const int index = indexOf(b);
        if (index == pressed_)
            b->setChecked(true); // a pressed button stays pressed
        else
            press(index);
    });
    arrange();
    b->show();
    return b;
}

void ImageButtonGroup::clear()
{
    qDeleteAll(buttons_);
    buttons_.clear();
    pressed_ = -1;
}

int ImageButtonGroup::indexOf(const ImageButton* button) const
{
    for (int i = 0; i < buttons_.size(); ++i)
        if (buttons_[i] == button)
            return i;
    return -1;
}

void ImageButtonGroup::press(int index)
{
    select(index);
    if (pressed_ >= 0)
        emit changed(index);
}

void ImageButtonGroup::select(int index)
{
    release();
    if (index < 0 || index >= buttons_.size())
        return;
    pressed_ = index;
    buttons_[index]->setChecked(true);
}

void ImageButtonGroup::release()
{
    for (auto* b : std::as_const(buttons_))
        b->setChecked(false);
    pressed_ = -1;
}

void ImageButtonGroup::setSpacing(int pixels)
{
    spacing_ = pixels;
    arrange();
}

void ImageButtonGroup::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void ImageButtonGroup::arrange()
{
    if (buttons_.isEmpty())
        return;
    const int rows = (int(buttons_.size()) + columns_ - 1) / columns_;
    const int w = (width() - (columns_ - 1) * spacing_) / columns_;
    const int h = std::min((height() - (rows - 1) * spacing_) / rows, std::max(w, 30));
    // Rows of square-ish buttons sit in the middle of a taller area.
    const int top = std::max(0, (height() - rows * h - (rows - 1) * spacing_) / 2);
    for (int i = 0; i < buttons_.size(); ++i) {
        const int r = i / columns_, c = i % columns_;
        buttons_[i]->setGeometry(c * (w + spacing_), top + r * (h + spacing_), w, h);
    }
}

} // namespace qiming
