#pragma once
// Pictures in RTF: PNG and JPEG pictures become document images; the writer stores every
// document image as PNG (or JPEG when it came as such).

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QTextImageFormat>

class QTextDocument;

namespace qiming::richtext {

constexpr int kTwipsPerPixel = 15; // 1440 twips per inch at 96 pixels per inch

enum class PictureKind { None, Png, Jpeg, Other };

// A \pict group as read: its kind, data and the size it asks to be shown at.
struct PictureData {
    PictureKind kind = PictureKind::None;
    QByteArray data;
    int widthGoal = 0, heightGoal = 0; // twips; 0 when not given
    int scaleX = 100, scaleY = 100;    // percent
};

struct DecodedPicture {
    QImage image; // null when the picture is not shown
    QSizeF size;  // display size in pixels
};

// The image of a PNG or JPEG picture. Other kinds, broken data and images of absurd size give
// a null image.
DecodedPicture decodePicture(const PictureData& picture);

// Stores the image as a resource of the document under a name of its own and returns the
// format that shows it at the given size.
QTextImageFormat addImage(QTextDocument& doc, const QImage& image, QSizeF size);

// The \pict group of a document image, or an empty array when the image cannot be found.
QByteArray pictureRtf(const QTextDocument& doc, const QTextImageFormat& format);

} // namespace qiming::richtext
