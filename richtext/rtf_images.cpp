#include "rtf_images.h"

#include <QBuffer>
#include <QImageReader>
#include <QPixmap>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace qiming::richtext {

namespace {

constexpr qint64 kMaxPixels = 4096LL * 4096;
constexpr double kMaxDisplaySize = 10000;
constexpr int kHexLineBytes = 64;

double displayLength(int goalTwips, int pixels, int scalePercent)
{
    const double base = goalTwips > 0 ? goalTwips / double(kTwipsPerPixel) : pixels;
    const double scale = scalePercent > 0 ? scalePercent / 100.0 : 1.0;
    return std::clamp(base * scale, 1.0, kMaxDisplaySize);
}

} // namespace

DecodedPicture decodePicture(const PictureData& picture)
{
    if ((picture.kind != PictureKind::Png && picture.kind != PictureKind::Jpeg) || picture.data.isEmpty())
        return {};
    QByteArray data = picture.data; // shared, not copied
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, picture.kind == PictureKind::Png ? "png" : "jpeg");
    const QSize pixels = reader.size();
    if (!pixels.isValid() || qint64(pixels.width()) * pixels.height() > kMaxPixels)
        return {};
    DecodedPicture decoded;
    decoded.image = reader.read();
    if (decoded.image.isNull())
        return {};
    decoded.size = QSizeF(displayLength(picture.widthGoal, decoded.image.width(), picture.scaleX),
                          displayLength(picture.heightGoal, decoded.image.height(), picture.scaleY));
    return decoded;
}

QTextImageFormat addImage(QTextDocument& doc, const QImage& image, QSizeF size)
{
    // Names are unique in the process, so images keep their names when copied between documents.
    static std::atomic<quint64> counter{0};
    const QString name = QStringLiteral("rtfimage:%1").arg(++counter);
    doc.addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat format;
    format.setName(name);
    format.setWidth(size.width());
    format.setHeight(size.height());
    return format;
}

QByteArray pictureRtf(const QTextDocument& doc, const QTextImageFormat& format)
{
    const QVariant resource = doc.resource(QTextDocument::ImageResource, QUrl(format.name()));
    QImage image;
    QByteArray jpeg;
    if (resource.typeId() == QMetaType::QByteArray) {
        const QByteArray bytes = resource.toByteArray();
        if (bytes.startsWith("\xFF\xD8\xFF"))
            jpeg = bytes;
        image.loadFromData(bytes);
    } else if (resource.typeId() == QMetaType::QPixmap) {
        image = resource.value<QPixmap>().toImage();
    } else if (resource.typeId() == QMetaType::QImage) {
        image = resource.value<QImage>();
    }
    if (image.isNull())
        return {};

    double width = format.width() > 0 ? format.width() : 0;
    double height = format.height() > 0 ? format.height() : 0;
    if (width <= 0 && height <= 0) {
        width = image.width();
        height = image.height();
    } else if (width <= 0) {
        width = image.width() * height / image.height();
    } else if (height <= 0) {
        height = image.height() * width / image.width();
    }

    QByteArray data = jpeg;
    if (data.isEmpty()) {
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    QByteArray out;
    out.reserve(data.size() * 2 + data.size() / kHexLineBytes * 2 + 128);
    out += jpeg.isEmpty() ? "{\\pict\\pngblip" : "{\\pict\\jpegblip";
    out += "\\picw" + QByteArray::number(image.width()) + "\\pich" + QByteArray::number(image.height());
    out += "\\picwgoal" + QByteArray::number(qRound(width * kTwipsPerPixel));
    out += "\\pichgoal" + QByteArray::number(qRound(height * kTwipsPerPixel));
    const QByteArray hex = data.toHex();
    for (qsizetype i = 0; i < hex.size(); i += 2 * kHexLineBytes) {
        out += "\r\n";
        out += QByteArrayView(hex).sliced(i, std::min<qsizetype>(2 * kHexLineBytes, hex.size() - i));
    }
    out += '}';
    return out;
}

} // namespace qiming::richtext
