// Painting of the main menu: a morning-blue stage with slowly drifting light, the group rail,
// the panel of the chosen group and the key hints.

#include "menu_view.h"

#include "style.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace qiming {

namespace {

const QColor kSkyTop(0x0B, 0x24, 0x47);
const QColor kSkyBottom(0x1D, 0x56, 0x98);
const QColor kSun(0xF2, 0xA9, 0x3B);
const QColor kGold(0xFF, 0xC8, 0x5A);
const QColor kTileTop(0xF7, 0xFA, 0xFE);
const QColor kTileBottom(0xE4, 0xED, 0xF8);
const QColor kTileLine(0xC6, 0xD6, 0xEA);
const QColor kNoteText(0x5A, 0x6B, 0x80);

QColor mix(const QColor& a, const QColor& b, qreal t)
{
    t = std::clamp<qreal>(t, 0, 1);
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t),
                            float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

QColor withAlpha(QColor c, int alpha)
{
    c.setAlpha(alpha);
    return c;
}

// Small print never drops below a size that CJK glyphs need to stay legible.
int textPx(qreal scaled, int minimum = 1)
{
    return std::max(minimum, int(std::lround(scaled)));
}

// Text sits on whole pixels so CJK glyphs stay sharp.
QRect snap(const QRectF& r)
{
    return r.toAlignedRect();
}

void fillRounded(QPainter& p, const QRectF& r, qreal radius, const QBrush& brush, const QPen& pen = Qt::NoPen)
{
    p.setPen(pen);
    p.setBrush(brush);
    p.drawRoundedRect(r, radius, radius);
}

// A soft drop shadow of a rounded shape, built from a few widening translucent layers.
void shadow(QPainter& p, const QRectF& r, qreal radius, qreal depth, int alpha)
{
    p.setPen(Qt::NoPen);
    for (int i = 3; i >= 1; --i) {
        const qreal grow = depth * i / 3.0;
        p.setBrush(QColor(5, 20, 45, alpha / (i + 1)));
        p.drawRoundedRect(r.adjusted(-grow / 2, grow / 2, grow / 2, grow), radius + grow / 2, radius + grow / 2);
    }
}

// The morning star: a four-pointed sparkle.
void sparkle(QPainter& p, const QPointF& c, qreal r, const QColor& color)
{
    QPainterPath star;
    star.moveTo(c.x(), c.y() - r);
    star.quadTo(c.x(), c.y(), c.x() + r, c.y());
    star.quadTo(c.x(), c.y(), c.x(), c.y() + r);
    star.quadTo(c.x(), c.y(), c.x() - r, c.y());
    star.quadTo(c.x(), c.y(), c.x(), c.y() - r);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(star);
}

struct Drift {
    qreal x, y, ax, ay, wx, wy, radius;
    int alpha;
};
// The three swells: the first one's height on the screen, the spacing, and the amplitudes.
constexpr qreal kWaveBase = 0.80;
constexpr qreal kWaveSpacing = 0.045;
constexpr qreal kWaveAmplitude = 0.018;
constexpr qreal kWaveAmplitudeStep = 0.006;
constexpr int kSwells = 3;
constexpr int kSkyReduce = 4;

const Drift kDrifts[] = {
    {0.18, 0.30, 0.10, 0.08, 0.031, 0.023, 0.26, 16}, {0.72, 0.62, 0.12, 0.07, 0.019, 0.027, 0.32, 12},
    {0.45, 0.85, 0.16, 0.05, 0.023, 0.037, 0.22, 14}, {0.90, 0.35, 0.06, 0.12, 0.029, 0.017, 0.18, 12},
    {0.32, 0.55, 0.08, 0.10, 0.013, 0.021, 0.16, 10},
};

} // namespace

QRectF MenuView::discRect(int i, qreal t) const
{
    const Drift& d = kDrifts[i];
    const QPointF c(width() * (d.x + d.ax * std::sin(t * d.wx * 6.283 + d.y * 7)),
                    height() * (d.y + d.ay * std::cos(t * d.wy * 6.283 + d.x * 5)));
    const QSizeF size = i < discs_.size() ? discs_[i].deviceIndependentSize() : QSizeF();
    return QRectF(c - QPointF(size.width() / 2, size.height() / 2), size);
}

QPointF MenuView::starCentre() const
{
    return QPointF(layout_.stage.left() + px(930), layout_.stage.top() + px(36));
}

QRegion MenuView::driftRegion(qreal discsBefore, qreal discsNow) const
{
    // The swells' band with their pen and antialiasing, and the star's halo.
    const qreal h = height();
    const qreal pen = std::max<qreal>(1, px(1.6)) + 2;
    const qreal top = h * (kWaveBase - kWaveAmplitude) - pen;
    const qreal bottom = h * (kWaveBase + 2 * kWaveSpacing + kWaveAmplitude + 2 * kWaveAmplitudeStep) + pen;
    QRegion region(QRectF(0, top, width(), bottom - top).toAlignedRect());
    const qreal halo = px(34) + 2;
    region += QRectF(starCentre() - QPointF(halo, halo), QSizeF(2 * halo, 2 * halo)).toAlignedRect();
    if (discsBefore != discsNow) {
        for (int i = 0; i < int(std::size(kDrifts)) && i < discs_.size(); ++i) {
            region += discRect(i, discsBefore).toAlignedRect().adjusted(-1, -1, 1, 1);
            region += discRect(i, discsNow).toAlignedRect().adjusted(-1, -1, 1, 1);
        }
    }
    // The panel is all but opaque: the swells behind it cannot be seen, so what lies within its
    // rounded outline is left as it is.
    const QRectF panel = layout_.panel;
    const qreal r = px(16) + 1;
    region -= panel.adjusted(r, 1, -r, -1).toRect();
    region -= panel.adjusted(1, r, -1, -r).toRect();
    return region & rect();
}

QPixmap MenuView::canvas(const QSize& logical) const
{
    // Pictures are made at the screen's pixel density, so they stay sharp on a scaled screen.
    const qreal ratio = devicePixelRatioF();
    QPixmap picture((QSizeF(logical) * ratio).toSize());
    picture.setDevicePixelRatio(ratio);
    return picture;
}

bool MenuView::fitsNow(const QPixmap& picture) const
{
    const qreal ratio = devicePixelRatioF();
    return picture.devicePixelRatio() == ratio && picture.size() == (QSizeF(size()) * ratio).toSize();
}

QImage MenuView::skyImage() const
{
    // The sky is nothing but soft gradients: drawn at a quarter of the size and scaled up, it
    // looks the same and costs a sixteenth of the time.
    const QSize small((width() + kSkyReduce - 1) / kSkyReduce, (height() + kSkyReduce - 1) / kSkyReduce);
    QImage sky(small, QImage::Format_RGB32);
    QPainter p(&sky);
    const qreal w = small.width(), h = small.height();
    QLinearGradient fall(0, 0, 0, h);
    fall.setColorAt(0, kSkyTop);
    fall.setColorAt(1, kSkyBottom);
    p.fillRect(sky.rect(), fall);
    // Dawn light rising at the upper right, where the morning star stands.
    const QPointF dawn(w * 0.86, h * 0.02);
    QRadialGradient glow(dawn, w * 0.55);
    glow.setColorAt(0, withAlpha(kSun, 80));
    glow.setColorAt(0.45, withAlpha(kSun, 22));
    glow.setColorAt(1, withAlpha(kSun, 0));
    p.fillRect(sky.rect(), glow);
    QRadialGradient floor(QPointF(w * 0.2, h * 1.1), w * 0.6);
    floor.setColorAt(0, QColor(0x5A, 0x9B, 0xE0, 60));
    floor.setColorAt(1, QColor(0x5A, 0x9B, 0xE0, 0));
    p.fillRect(sky.rect(), floor);
    return sky;
}

void MenuView::paintSky(QPainter& p, const QImage& sky)
{
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(0, 0, qreal(sky.width()) * kSkyReduce, qreal(sky.height()) * kSkyReduce), sky);
    p.restore();
}

void MenuView::rebuildBackground()
{
    backdrop_ = canvas(size());
    swells_.clear();
    discs_.clear();
    foregroundDirty_ = true;
    if (backdrop_.isNull())
        return;
    {
        QPainter p(&backdrop_);
        paintSky(p, skyImage());
    }
    // Each swell is a sine of `cycles` periods across the width; its strip starts at phase 0.
    const qreal pen = std::max<qreal>(1, px(1.6));
    for (int i = 0; i < kSwells; ++i) {
        Swell s;
        const qreal cycles = 1.1 + 0.3 * i;
        s.period = width() / cycles;
        const qreal amplitude = height() * (kWaveAmplitude + kWaveAmplitudeStep * i);
        const qreal base = height() * (kWaveBase + kWaveSpacing * i);
        s.top = int(std::floor(base - amplitude - pen - 2));
        const int length = int(std::ceil(width() + s.period)) + 2;
        s.strip = canvas(QSize(std::max(1, length), std::max(1, int(std::ceil(base + amplitude + pen + 2)) - s.top)));
        s.strip.fill(Qt::transparent);
        QPainterPath wave;
        const int steps = int(std::ceil(48.0 * length / std::max(1, width())));
        for (int k = 0; k <= steps; ++k) {
            const qreal x = qreal(length) * k / steps;
            const qreal y = base - s.top + amplitude * std::sin(x / s.period * 6.283);
            if (k == 0)
                wave.moveTo(x, y);
            else
                wave.lineTo(x, y);
        }
        {
            QPainter sp(&s.strip);
            sp.setRenderHint(QPainter::Antialiasing);
            sp.strokePath(wave, QPen(QColor(255, 255, 255, 26 - 6 * i), pen));
        }
        swells_.append(s);
    }
    makeDiscs();
}

void MenuView::makeDiscs()
{
    constexpr int kReduce = 4;
    discs_.clear();
    for (const Drift& d : kDrifts) {
        const int r = std::max(1, int(width() * d.radius));
        // As faint and soft as the sky: made small and scaled up too.
        const int sr = std::max(1, r / kReduce);
        QImage light(2 * sr, 2 * sr, QImage::Format_ARGB32_Premultiplied);
        light.fill(Qt::transparent);
        {
            QPainter lp(&light);
            QRadialGradient g(QPointF(sr, sr), sr);
            g.setColorAt(0, QColor(255, 255, 255, d.alpha));
            g.setColorAt(1, QColor(255, 255, 255, 0));
            lp.fillRect(light.rect(), g);
        }
        QPixmap disc = canvas(QSize(2 * r, 2 * r));
        disc.fill(Qt::transparent);
        {
            // Ended before the disc is kept: a pixmap copied while painted on is copied deeply.
            QPainter dp(&disc);
            dp.setRenderHint(QPainter::SmoothPixmapTransform);
            dp.drawImage(QRectF(0, 0, 2 * r, 2 * r), light);
        }
        discs_.append(disc);
    }
}

void MenuView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!fitsNow(backdrop_)) {
        if (animated_) {
            // Nothing is cached for this size yet. The pictures the later frames reuse take
            // several full-screen buffers to make; this frame is drawn straight onto the screen
            // instead, without the faint lights and swells, and they are made just after it,
            // which shows the menu sooner.
            paintDirectly(p);
            if (!cachesPending_) {
                cachesPending_ = true;
                QTimer::singleShot(0, this, [this] {
                    cachesPending_ = false;
                    if (!fitsNow(backdrop_)) {
                        rebuildBackground();
                        update();
                    }
                });
            }
            return;
        }
        rebuildBackground(); // a still picture has everything at once
    }
    paintBackground(p);
    if (!loaded_)
        return;
    // Everything in front of the background changes only on input and while it glides:
    // between those times the drifting background is all that is painted anew.
    if (foregroundDirty_ || !fitsNow(foreground_)) {
        if (!fitsNow(foreground_))
            foreground_ = canvas(size());
        foreground_.fill(Qt::transparent);
        QPainter fp(&foreground_);
        fp.setRenderHint(QPainter::Antialiasing);
        paintForeground(fp);
        foregroundDirty_ = false;
    }
    p.drawPixmap(0, 0, foreground_);
}

void MenuView::paintDirectly(QPainter& p)
{
    paintSky(p, skyImage());
    p.setRenderHint(QPainter::Antialiasing);
    paintStar(p);
    if (loaded_)
        paintForeground(p);
}

void MenuView::paintForeground(QPainter& p)
{
    paintHeader(p);
    paintRail(p);

    // The panel stays; its content gives way from the previous group to the chosen one.
    const QRectF panel = layout_.panel;
    const qreal radius = px(16);
    shadow(p, panel, radius, px(14), 90);
    fillRounded(p, panel, radius, QColor(255, 255, 255, 246));
    const qreal eased = 1 - std::pow(1 - pageBlend_, 3);
    if (pageBlend_ < 1 && previousPage_ >= 0 && previousPage_ < menu_.pages.size())
        paintPanel(p, previousPage_, 1 - eased, -px(24) * eased);
    paintPanel(p, page_, eased, px(36) * (1 - eased));
    paintFooter(p);
}

void MenuView::paintBackground(QPainter& p)
{
    p.drawPixmap(0, 0, backdrop_);
    p.setRenderHint(QPainter::Antialiasing);

    // Soft discs of light on slow paths; each disc is drawn once per size and only moved, in
    // steps too small to see in so faint a light.
    for (int i = 0; i < int(std::size(kDrifts)) && i < discs_.size(); ++i)
        p.drawPixmap(discRect(i, animated_ ? discSeconds_ : 0).topLeft(), discs_[i]);

    // Three long swells across the lower part of the screen, rolling sideways: a phase of
    // `phase` shows the strip from that part of its period on.
    const qreal t = seconds();
    for (int i = 0; i < swells_.size(); ++i) {
        const Swell& s = swells_[i];
        const qreal phase = t * (0.21 + 0.07 * i) + i * 1.7;
        const qreal offset = std::fmod(phase / 6.283 * s.period, s.period);
        p.drawPixmap(-int(std::lround(offset)), s.top, s.strip);
    }
    paintStar(p);
}

void MenuView::paintStar(QPainter& p)
{
    // The morning star twinkles above the title line.
    const qreal t = seconds();
    const QPointF star = starCentre();
    const qreal twinkle = 0.75 + 0.25 * std::sin(t * 1.4);
    QRadialGradient halo(star, px(34));
    halo.setColorAt(0, withAlpha(kGold, int(90 * twinkle)));
    halo.setColorAt(1, withAlpha(kGold, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(halo);
    p.drawEllipse(star, px(34), px(34));
    sparkle(p, star, px(13) * (0.85 + 0.15 * twinkle), withAlpha(QColor(255, 244, 214), int(255 * twinkle)));
}

void MenuView::paintHeader(QPainter& p)
{
    const QRectF header = layout_.header;
    qreal x = header.left();
    if (!logo_.isNull()) {
        const QRectF logo(x, header.top() + px(6), px(80), px(80));
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(logo, logo_, logo_.rect());
        x = logo.right() + px(14);
    }
    p.setPen(Qt::white);
    p.setFont(style::sansFont(textPx(px(40)), true));
    p.drawText(snap(QRectF(x, header.top() + px(8), px(400), px(50))), Qt::AlignLeft | Qt::AlignVCenter,
               menu_.title);
    p.setPen(QColor(255, 255, 255, 190));
    p.setFont(style::sansFont(textPx(px(17), 13)));
    p.drawText(snap(QRectF(x + px(2), header.top() + px(58), px(420), px(26))), Qt::AlignLeft | Qt::AlignVCenter,
               menu_.subtitle);

    if (daysToExam_ < 0)
        return;
    // "距离考试还有 N 天", the number large and golden, in a pill at the right.
    const QString before = QStringLiteral("距离考试还有"), after = QStringLiteral("天");
    const QString number = QString::number(daysToExam_);
    const QFont small = style::sansFont(textPx(px(17), 13));
    const QFont big = style::sansFont(textPx(px(30)), true);
    const qreal gap = px(8);
    // Today's progress follows after a thin rule.
    const QString progress = todayProgress_.isEmpty() ? QString() : QStringLiteral("｜ ") + todayProgress_;
    const qreal textW = QFontMetricsF(small).horizontalAdvance(before) +
                        QFontMetricsF(big).horizontalAdvance(number) +
                        QFontMetricsF(small).horizontalAdvance(after) + 2 * gap +
                        (progress.isEmpty() ? 0 : gap + QFontMetricsF(small).horizontalAdvance(progress));
    const QRectF pill(header.right() - textW - px(40) - px(70), header.top() + px(20), textW + px(40), px(50));
    fillRounded(p, pill, pill.height() / 2, QColor(255, 255, 255, 34), QPen(QColor(255, 255, 255, 70), 1));
    qreal tx = pill.left() + px(20);
    const auto piece = [&](const QString& text, const QFont& font, const QColor& color) {
        p.setFont(font);
        p.setPen(color);
        const qreal tw = QFontMetricsF(font).horizontalAdvance(text);
        p.drawText(snap(QRectF(tx, pill.top(), tw + 2, pill.height())), Qt::AlignLeft | Qt::AlignVCenter, text);
        tx += tw + gap;
    };
    piece(before, small, Qt::white);
    piece(number, big, kGold);
    piece(after, small, Qt::white);
    if (!progress.isEmpty())
        piece(progress, small, QColor(255, 255, 255, 220));
}

void MenuView::paintRail(QPainter& p)
{
    const QRectF rail = layout_.rail;
    fillRounded(p, rail, px(16), QColor(255, 255, 255, 20), QPen(QColor(255, 255, 255, 36), 1));
    if (layout_.railItems.isEmpty())
        return;

    // The highlight glides between items.
    const QRectF first = layout_.railItems.first();
    const qreal step = layout_.railItems.size() > 1 ? layout_.railItems[1].top() - first.top() : 0;
    const QRectF marker = first.translated(0, step * railMarker_);
    shadow(p, marker, px(12), px(6), 70);
    fillRounded(p, marker, px(12), QColor(255, 255, 255, 240));
    if (focusButton_ < 0 && hasFocus())
        fillRounded(p, marker.adjusted(-px(2), -px(2), px(2), px(2)), px(14), Qt::NoBrush, QPen(kGold, px(2.4)));

    for (int i = 0; i < layout_.railItems.size(); ++i) {
        const QRectF item = layout_.railItems[i];
        const MenuPage& page = menu_.pages[i];
        const qreal chosen = std::clamp<qreal>(1 - std::abs(railMarker_ - i), 0, 1);
        const qreal glow = railGlow_.value(i) * (1 - chosen);
        if (glow > 0.01)
            fillRounded(p, item, px(12), QColor(255, 255, 255, int(34 * glow)));
        if (pressedRail_ == i)
            fillRounded(p, item, px(12), QColor(255, 255, 255, 40));

        const qreal d = std::min(px(36), item.height() - px(10));
        const QRectF badge(item.left() + px(12), item.center().y() - d / 2, d, d);
        p.setPen(Qt::NoPen);
        p.setBrush(mix(QColor(255, 255, 255, 46), style::accent(), chosen));
        p.drawEllipse(badge);
        p.setPen(Qt::white);
        p.setFont(style::sansFont(int(d * 0.5), true));
        p.drawText(snap(badge), Qt::AlignCenter, page.glyph);

        p.setPen(mix(Qt::white, style::accentDark(), chosen));
        p.setFont(style::sansFont(textPx(px(19)), chosen > 0.5));
        const QRectF caption(badge.right() + px(12), item.top(), item.width() - d - px(70), item.height());
        p.drawText(snap(caption), Qt::AlignLeft | Qt::AlignVCenter, page.caption);

        // The group's key, as a small key cap.
        const QRectF cap(item.right() - px(36), item.center().y() - px(11), px(24), px(22));
        fillRounded(p, cap, px(5), Qt::NoBrush, QPen(mix(QColor(255, 255, 255, 110), QColor(0x9A, 0xB4, 0xD3), chosen), 1));
        p.setPen(mix(QColor(255, 255, 255, 170), style::accent(), chosen));
        p.setFont(style::sansFont(textPx(px(13), 11), true));
        p.drawText(snap(cap), Qt::AlignCenter, QString(page.key));
    }
}

void MenuView::paintPanel(QPainter& p, int pageIndex, qreal opacity, qreal shift)
{
    if (opacity <= 0.01)
        return;
    const MenuPage& page = menu_.pages[pageIndex];
    const QRectF panel = layout_.panel;
    p.save();
    p.setClipRect(panel);
    p.setOpacity(opacity);
    p.translate(shift, 0);

    const qreal inset = px(36);
    p.setPen(style::accentDark());
    p.setFont(style::sansFont(textPx(px(30)), true));
    p.drawText(snap(QRectF(panel.left() + inset, panel.top() + px(26), panel.width() - 2 * inset, px(44))),
               Qt::AlignLeft | Qt::AlignVCenter, page.caption);
    p.setPen(kNoteText);
    p.setFont(style::sansFont(textPx(px(16), 13)));
    p.drawText(snap(QRectF(panel.left() + inset, panel.top() + px(76), panel.width() - 2 * inset, px(48))),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, page.note);
    QLinearGradient rule(panel.left() + inset, 0, panel.right() - inset, 0);
    rule.setColorAt(0, withAlpha(style::accent(), 150));
    rule.setColorAt(1, withAlpha(style::accent(), 0));
    p.fillRect(QRectF(panel.left() + inset, panel.top() + px(128), panel.width() - 2 * inset, std::max<qreal>(1, px(2))),
               rule);

    // The group's character, large and faint, fills the corner the buttons leave free.
    p.setPen(withAlpha(style::accent(), 16));
    p.setFont(style::sansFont(textPx(px(190)), true));
    p.drawText(snap(QRectF(panel.right() - px(250), panel.bottom() - px(230), px(230), px(220))), Qt::AlignCenter,
               page.glyph);

    const QVector<MenuButton>& buttons = page.buttons;
    const QVector<QRectF> rects =
        pageIndex == page_ ? layout_.buttons : buttonRects(panel, int(buttons.size()), layout_.scale);
    for (int i = 0; i < buttons.size() && i < rects.size(); ++i) {
        const bool current = pageIndex == page_;
        const qreal lift = current ? buttonLift_.value(i) : 0;
        const bool pressed = current && pressedButton_ == i;
        const QRectF tile = rects[i].translated(0, pressed ? px(1) : -px(4) * lift);
        const qreal radius = px(12);
        shadow(p, tile, radius, px(4 + 8 * lift), int(40 + 50 * lift));
        QLinearGradient face(tile.topLeft(), tile.bottomLeft());
        face.setColorAt(0, mix(kTileTop, QColor(0x3A, 0x7C, 0xC8), lift));
        face.setColorAt(1, mix(kTileBottom, style::accent(), lift));
        fillRounded(p, tile, radius, face, QPen(mix(kTileLine, style::accentDark(), lift), 1));
        if (current && focusButton_ == i && hasFocus())
            fillRounded(p, tile.adjusted(-px(3), -px(3), px(3), px(3)), radius + px(3), Qt::NoBrush,
                        QPen(kGold, px(2.6)));

        // A round badge with the button's key.
        const qreal d = std::min(px(46), tile.height() - px(24));
        const QRectF badge(tile.left() + px(20), tile.center().y() - d / 2, d, d);
        p.setPen(Qt::NoPen);
        p.setBrush(mix(style::accent(), Qt::white, lift));
        p.drawEllipse(badge);
        p.setPen(mix(Qt::white, style::accentDark(), lift));
        const QString mark(buttons[i].key);
        p.setFont(style::sansFont(int(d * 0.48), true));
        p.drawText(snap(badge), Qt::AlignCenter, mark);

        const qreal textX = badge.right() + px(16);
        const qreal textW = tile.right() - px(12) - textX;
        p.setPen(mix(style::accentDark(), Qt::white, lift));
        p.setFont(style::sansFont(textPx(px(23)), true));
        p.drawText(snap(QRectF(textX, tile.center().y() - px(31), textW, px(34))), Qt::AlignLeft | Qt::AlignVCenter,
                   buttons[i].caption);
        p.setPen(mix(kNoteText, QColor(0xE6, 0xEE, 0xF9), lift));
        p.setFont(style::sansFont(textPx(px(14), 12)));
        const QFontMetrics fm(p.font());
        // A note too long for one line takes a second, cut short only beyond it (the whole note
        // shows as the tile's tooltip).
        const QString& note = buttons[i].note;
        int fits = int(note.size());
        while (fits > 0 && fm.horizontalAdvance(note.left(fits)) > textW)
            --fits;
        if (fits >= note.size()) {
            p.drawText(snap(QRectF(textX, tile.center().y() + px(5), textW, px(24))), Qt::AlignLeft | Qt::AlignVCenter,
                       note);
        } else {
            const qreal line = fm.lineSpacing();
            p.drawText(snap(QRectF(textX, tile.center().y() + px(5), textW, line)), Qt::AlignLeft | Qt::AlignVCenter,
                       note.left(fits));
            p.drawText(snap(QRectF(textX, tile.center().y() + px(5) + line, textW, line)),
                       Qt::AlignLeft | Qt::AlignVCenter,
                       fm.elidedText(note.mid(fits).trimmed(), Qt::ElideRight, int(textW)));
        }
    }
    p.restore();
}

void MenuView::paintFooter(QPainter& p)
{
    const QRectF footer = layout_.footer;
    p.setFont(style::sansFont(textPx(px(14), 12)));
    p.setPen(QColor(255, 255, 255, 170));
    p.drawText(snap(footer), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("↑↓ 选择栏目    → / 回车 进入    数字键 直接打开    Esc 返回    字母键 切换栏目"));
    p.setPen(QColor(255, 255, 255, 120));
    p.drawText(snap(footer), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("启明教育出版社"));
}

} // namespace qiming
