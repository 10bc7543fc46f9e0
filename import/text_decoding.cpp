#include "import/text_decoding.h"

#include <QStringDecoder>

#include <uchardet.h>

#include <memory>

namespace qiming
{

namespace
{

std::optional<QString> decodeStrictly(const QByteArray& bytes, const char* encoding)
{
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    if (!decoder.isValid()) return std::nullopt;
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) return std::nullopt;
    return text;
}

// Share of characters that text of these files is made of: ASCII, CJK ideographs and punctuation.
double plausibleShare(const QString& text)
{
    if (text.isEmpty()) return 0;
    qsizetype plausible = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        plausible += (u >= 0x20 && u < 0x7F) || u == '\n' || u == '\r' || u == '\t' ||
                     (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3000 && u <= 0x303F) ||
                     (u >= 0xFF00 && u <= 0xFFEF) || (u >= 0x2000 && u <= 0x206F);
    }
    return double(plausible) / double(text.size());
}

// UTF-16 without a byte-order mark. Only UTF-16 among these encodings has zero bytes; of its two
// byte orders the right one reads as Chinese text.
const char* utf16WithoutBom(const QByteArray& bytes)
{
    if (bytes.size() % 2 != 0 || !bytes.contains('\0')) return nullptr;
    const QByteArray sample = bytes.left(8192);
    double best = 0.9;
    const char* found = nullptr;
    for (const char* order : {"UTF-16LE", "UTF-16BE"}) {
        if (auto text = decodeStrictly(sample, order)) {
            const double share = plausibleShare(*text);
            if (share > best) {
                best = share;
                found = order;
            }
        }
    }
    return found;
}

QString detectedCharset(const QByteArray& bytes)
{
    std::unique_ptr<std::remove_pointer_t<uchardet_t>, void (*)(uchardet_t)> detector(uchardet_new(),
                                                                                      uchardet_delete);
    if (uchardet_handle_data(detector.get(), bytes.constData(), size_t(bytes.size())) != 0) return {};
    uchardet_data_end(detector.get());
    return QString::fromLatin1(uchardet_get_charset(detector.get())).toUpper();
}

} // namespace

std::optional<DecodedText> decodeText(const QByteArray& bytes)
{
    auto decoded = [](const QString& text, const char* name) {
        return std::optional<DecodedText>(DecodedText{text, QString::fromLatin1(name)});
    };
    if (bytes.startsWith("\xEF\xBB\xBF"))
        if (auto text = decodeStrictly(bytes.mid(3), "UTF-8")) return decoded(*text, "UTF-8");
    if (bytes.startsWith("\xFF\xFE"))
        if (auto text = decodeStrictly(bytes.mid(2), "UTF-16LE")) return decoded(*text, "UTF-16LE");
    if (bytes.startsWith("\xFE\xFF"))
        if (auto text = decodeStrictly(bytes.mid(2), "UTF-16BE")) return decoded(*text, "UTF-16BE");
    if (const char* utf16 = utf16WithoutBom(bytes))
        if (auto text = decodeStrictly(bytes, utf16)) return decoded(*text, utf16);
    // GBK text is almost never valid UTF-8, so strict UTF-8 goes first and the detector only
    // decides between the rest.
    if (auto text = decodeStrictly(bytes, "UTF-8")) return decoded(*text, "UTF-8");
    // GB2312 and GBK are subsets of GB18030, the default of these files; Big5 is the other
    // Chinese encoding in use. Other detections come last: a single-byte code page reads any
    // bytes at all.
    const QString charset = detectedCharset(bytes);
    const char* chinese = charset.startsWith(QLatin1String("BIG5")) ? "Big5" : "GB18030";
    if (auto text = decodeStrictly(bytes, chinese)) return decoded(*text, chinese);
    if (!charset.isEmpty()) {
        const QByteArray name = charset.toLatin1();
        if (auto text = decodeStrictly(bytes, name.constData()))
            return std::optional<DecodedText>(DecodedText{*text, charset});
    }
    return std::nullopt;
}

} // namespace qiming
