// Draws the program's pictures into <program folder>/pic: button faces for the question and
// type panels, the prompt dialog's title bar, background and icons, and the logo.
// Usage: make_pictures <pic folder>
//        make_pictures --desktop-icons <icons folder> <application id>   (the launcher icons)

#include "ui/style.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdio>
#include <functional>

using namespace qiming;

namespace {

QDir out;
bool failed = false;

void save(const QImage& image, const QString& name)
{
    if (!image.save(out.filePath(name))) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(out.filePath(name)));
        failed = true;
    }
}

QImage canvas(int w, int h, const QColor& fill)
{
    QImage image(w, h, fill.alpha() == 255 ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

// A rounded button face. Raised faces are lit from above; pressed ones are sunk, with a
// shadow along the top edge. `mark` puts a small corner triangle on (answered, not judged).
QImage buttonFace(int w, int h, const QColor& top, const QColor& bottom, const QColor& border, bool pressed,
                  const QColor& mark = QColor())
{
    QImage image = canvas(w, h, style::windowBackground());
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(image.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient face(r.topLeft(), r.bottomLeft());
    face.setColorAt(0, top);
    face.setColorAt(1, bottom);
    p.setPen(QPen(border, 1));
    p.setBrush(face);
    p.drawRoundedRect(r, 3, 3);
    if (pressed) {
        QLinearGradient shade(r.topLeft(), r.topLeft() + QPointF(0, 5));
        shade.setColorAt(0, QColor(0, 0, 0, 70));
        shade.setColorAt(1, QColor(0, 0, 0, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(shade);
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 2, 2);
    } else {
        p.setPen(QPen(QColor(255, 255, 255, 200), 1));
        p.drawLine(QPointF(r.left() + 3, r.top() + 1.5), QPointF(r.right() - 3, r.top() + 1.5));
    }
    if (mark.isValid()) {
        QPainterPath corner;
        corner.moveTo(r.right() - 8, r.top() + 1);
        corner.lineTo(r.right() - 1, r.top() + 1);
        corner.lineTo(r.right() - 1, r.top() + 8);
        corner.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(mark);
        p.drawPath(corner);
    }
    return image;
}

void questionAndTypeButtons()
{
    // Question panel: five columns in about 157 pixels. Type panel: two columns.
    const int qw = 28, qh = 22, tw = 76, th = 22;
    const QColor blueTop(0xFF, 0xFF, 0xFF), blueBottom(0xDC, 0xE8, 0xF6), blueLine(0x8F, 0xAA, 0xCC);
    save(buttonFace(qw, qh, blueTop, blueBottom, blueLine, false), QStringLiteral("qmkbup.bmp"));
    save(buttonFace(qw, qh, QColor(0x3A, 0x7C, 0xC8), style::accent(), style::accentDark(), true),
         QStringLiteral("qmkbdw.bmp"));
    // Answered, not yet judged: a warm amber face, plainly apart from the blue of an open
    // question and from the green and red of review.
    save(buttonFace(qw, qh, QColor(0xFF, 0xE6, 0xA3), QColor(0xF2, 0xBC, 0x45), QColor(0xB0, 0x7A, 0x10), false,
                    QColor(0x9A, 0x5B, 0x00)),
         QStringLiteral("qmkbover.bmp"));
    save(buttonFace(qw, qh, QColor(0xEC, 0xF8, 0xEE), QColor(0xC4, 0xE8, 0xCC), style::rightAnswer(), false),
         QStringLiteral("qmkbyes.bmp"));
    save(buttonFace(qw, qh, QColor(0x3C, 0xA8, 0x5C), style::rightAnswer(), QColor(0x11, 0x5E, 0x28), true),
         QStringLiteral("qmkbdw_r.bmp"));
    save(buttonFace(qw, qh, QColor(0xFC, 0xEC, 0xEC), QColor(0xF2, 0xC8, 0xC8), style::wrongAnswer(), false),
         QStringLiteral("qmkbno.bmp"));
    save(buttonFace(qw, qh, QColor(0xDC, 0x4E, 0x4E), style::wrongAnswer(), QColor(0x86, 0x18, 0x18), true),
         QStringLiteral("qmkbdw_w.bmp"));
    save(buttonFace(tw, th, blueTop, blueBottom, blueLine, false), QStringLiteral("qmkbtxup.bmp"));
    save(buttonFace(tw, th, QColor(0x3A, 0x7C, 0xC8), style::accent(), style::accentDark(), true),
         QStringLiteral("qmkbtxdw.bmp"));
}

// The emblem: a rising sun over an open book, as in the about box.
void paintEmblem(QPainter& p, const QRectF& box)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = box.width() / 100.0;
    const QPointF sun(box.center().x(), box.top() + 46 * s);
    QRadialGradient glow(sun, 44 * s);
    glow.setColorAt(0, QColor(0xFF, 0xD2, 0x7A, 170));
    glow.setColorAt(1, QColor(0xFF, 0xD2, 0x7A, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(sun, 44 * s, 44 * s);
    p.setPen(QPen(QColor(0xF2, 0xA9, 0x3B), 3 * s, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 7; ++i) {
        const qreal angle = qDegreesToRadians(180.0 + 30.0 * i);
        const QPointF dir(std::cos(angle), std::sin(angle));
        p.drawLine(sun + dir * 24 * s, sun + dir * 33 * s);
    }
    p.setPen(Qt::NoPen);
    QRadialGradient disc(sun - QPointF(5 * s, 6 * s), 22 * s);
    disc.setColorAt(0, QColor(0xFF, 0xC8, 0x5A));
    disc.setColorAt(1, QColor(0xEE, 0x96, 0x2B));
    p.setBrush(disc);
    p.drawEllipse(sun, 18 * s, 18 * s);

    // Two pages that rise from the spine, covering the lower half of the sun.
    const qreal cx = box.center().x(), spine = box.top() + 88 * s;
    QPainterPath left, right;
    left.moveTo(cx, spine - 30 * s);
    left.cubicTo(cx - 16 * s, spine - 40 * s, cx - 34 * s, spine - 40 * s, cx - 46 * s, spine - 34 * s);
    left.lineTo(cx - 46 * s, spine);
    left.cubicTo(cx - 34 * s, spine - 6 * s, cx - 16 * s, spine - 6 * s, cx, spine + 6 * s);
    left.closeSubpath();
    QTransform mirror;
    mirror.translate(2 * cx, 0);
    mirror.scale(-1, 1);
    right = mirror.map(left);
    p.setBrush(style::accent());
    p.drawPath(left);
    p.setBrush(style::accentDark());
    p.drawPath(right);
    p.setPen(QPen(QColor(255, 255, 255, 150), 1.6 * s));
    for (int i = 1; i <= 3; ++i) {
        const qreal y = spine - 30 * s + i * 8 * s;
        p.drawLine(QPointF(cx - 8 * s, y - 1 * s), QPointF(cx - 36 * s, y - 5 * s));
        p.drawLine(QPointF(cx + 8 * s, y - 1 * s), QPointF(cx + 36 * s, y - 5 * s));
    }
    p.restore();
}

void logos()
{
    QImage emblem = canvas(128, 128, Qt::transparent);
    {
        QPainter p(&emblem);
        paintEmblem(p, QRectF(14, 10, 100, 100));
    }
    save(emblem, QStringLiteral("logo.png"));

    // The about box's picture, 73 x 121: the emblem on a morning sky, the name beneath.
    QImage about = canvas(73, 121, Qt::white);
    {
        QPainter p(&about);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient sky(0, 0, 0, 121);
        sky.setColorAt(0, QColor(0xFF, 0xF4, 0xD6));
        sky.setColorAt(1, QColor(0xDD, 0xEB, 0xF8));
        p.setPen(Qt::NoPen);
        p.setBrush(sky);
        p.drawRoundedRect(QRectF(0.5, 0.5, 72, 120), 8, 8);
        paintEmblem(p, QRectF(4, 6, 65, 65));
        p.setPen(style::accentDark());
        p.setFont(style::sansFont(16, true));
        p.drawText(QRectF(0, 72, 73, 22), Qt::AlignCenter, QStringLiteral("启明"));
        p.setFont(style::sansFont(12));
        p.drawText(QRectF(0, 94, 73, 18), Qt::AlignCenter, QStringLiteral("学 堂"));
    }
    save(about, QStringLiteral("about_logo.bmp"));
}

void dialogArt()
{
    // Title bar, wide enough for any dialog; windows stretch or clip it.
    QImage title = canvas(800, 25, style::accent());
    {
        QPainter p(&title);
        QLinearGradient band(0, 0, 800, 0);
        band.setColorAt(0, style::accentDark());
        band.setColorAt(0.6, style::accent());
        band.setColorAt(1, QColor(0x4A, 0x86, 0xCC));
        p.fillRect(title.rect(), band);
        QLinearGradient gloss(0, 0, 0, 25);
        gloss.setColorAt(0, QColor(255, 255, 255, 60));
        gloss.setColorAt(0.5, QColor(255, 255, 255, 10));
        gloss.setColorAt(1, QColor(0, 0, 0, 30));
        p.fillRect(title.rect(), gloss);
    }
    save(title, QStringLiteral("titlebar.bmp"));

    // Prompt dialog background (399 x 110 below nothing: the title bar is drawn over it).
    QImage back = canvas(399, 110, style::panelBackground());
    {
        QPainter p(&back);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient wash(0, 0, 0, 110);
        wash.setColorAt(0, style::panelBackground());
        wash.setColorAt(1, style::windowBackground());
        p.fillRect(back.rect(), wash);
        p.setOpacity(0.08);
        paintEmblem(p, QRectF(300, 20, 110, 110));
    }
    save(back, QStringLiteral("dlgback.bmp"));

    QImage aboutBack = canvas(395, 266, style::panelBackground());
    {
        QPainter p(&aboutBack);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient wash(0, 0, 0, 266);
        wash.setColorAt(0, style::panelBackground());
        wash.setColorAt(1, style::windowBackground());
        p.fillRect(aboutBack.rect(), wash);
        p.setOpacity(0.06);
        paintEmblem(p, QRectF(250, 90, 180, 180));
    }
    save(aboutBack, QStringLiteral("about_back.bmp"));
}

// The prompt dialog's three icons, 32 x 32 with transparency.
void icons()
{
    const auto icon = [](const QString& name, const std::function<void(QPainter&)>& draw) {
        QImage image = canvas(32, 32, Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p);
        p.end();
        save(image, name);
    };
    const auto disc = [](QPainter& p, const QColor& light, const QColor& dark) {
        QRadialGradient g(QPointF(12, 10), 22);
        g.setColorAt(0, light);
        g.setColorAt(1, dark);
        p.setPen(QPen(dark.darker(130), 1));
        p.setBrush(g);
        p.drawEllipse(QRectF(1.5, 1.5, 29, 29));
    };
    icon(QStringLiteral("icon_info.png"), [&](QPainter& p) {
        disc(p, QColor(0x6E, 0xA8, 0xE8), style::accent());
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(16, 9.5), 2.4, 2.4);
        p.drawRoundedRect(QRectF(13.8, 13.5, 4.4, 11.5), 1.5, 1.5);
    });
    icon(QStringLiteral("icon_warn.png"), [](QPainter& p) {
        QPainterPath triangle;
        triangle.moveTo(16, 2.5);
        triangle.lineTo(30, 28.5);
        triangle.lineTo(2, 28.5);
        triangle.closeSubpath();
        QLinearGradient g(0, 2, 0, 29);
        g.setColorAt(0, QColor(0xFF, 0xD8, 0x5A));
        g.setColorAt(1, QColor(0xF0, 0xA0, 0x1E));
        p.setPen(QPen(QColor(0xB0, 0x72, 0x08), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(g);
        p.drawPath(triangle);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x3A, 0x2A, 0x08));
        p.drawRoundedRect(QRectF(14.2, 10, 3.6, 10.5), 1.4, 1.4);
        p.drawEllipse(QPointF(16, 24), 2.1, 2.1);
    });
    icon(QStringLiteral("icon_error.png"), [&](QPainter& p) {
        disc(p, QColor(0xEE, 0x6A, 0x6A), style::wrongAnswer());
        p.setPen(QPen(Qt::white, 3.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(11, 11), QPointF(21, 21));
        p.drawLine(QPointF(21, 11), QPointF(11, 21));
    });
}

// The desktop icon at one size: the emblem on a rounded morning-sky tile.
QImage appIcon(int size)
{
    QImage icon = canvas(size, size, Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size / 128.0;
    const QRectF tile(6 * s, 6 * s, 116 * s, 116 * s);
    QLinearGradient sky(tile.topLeft(), tile.bottomLeft());
    sky.setColorAt(0, QColor(0xFF, 0xF4, 0xD6));
    sky.setColorAt(1, QColor(0xDD, 0xEB, 0xF8));
    p.setPen(QPen(style::accentDark(), 2 * s));
    p.setBrush(sky);
    p.drawRoundedRect(tile, 22 * s, 22 * s);
    paintEmblem(p, tile.adjusted(8 * s, 10 * s, -8 * s, -6 * s));
    return icon;
}

// hicolor/<n>x<n>/apps/<id>.png below `out` for the sizes desktops ask for.
void desktopIcons(const QString& id)
{
    for (int size : {48, 128, 256}) {
        const QString folder = QStringLiteral("hicolor/%1x%1/apps").arg(size);
        out.mkpath(folder);
        save(appIcon(size), folder + QLatin1Char('/') + id + QStringLiteral(".png"));
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Fonts need a GUI application; no screen is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool iconsOnly = args.size() == 4 && args.at(1) == QLatin1String("--desktop-icons");
    if (args.size() != 2 && !iconsOnly) {
        std::fprintf(stderr, "usage: make_pictures <pic folder>\n"
                             "       make_pictures --desktop-icons <icons folder> <application id>\n");
        return 2;
    }
    out.setPath(args.at(iconsOnly ? 2 : 1));
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(out.path()));
        return 1;
    }
    if (iconsOnly) {
        desktopIcons(args.at(3));
        return failed ? 1 : 0;
    }
    questionAndTypeButtons();
    logos();
    dialogArt();
    icons();
    return failed ? 1 : 0;
}
