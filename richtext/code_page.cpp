#include "code_page.h"

#include <QStringEncoder>

#include <vector>

namespace qiming::richtext {

namespace {

const char* converterName(int codePage)
{
    switch (codePage) {
    case 936: return "GB18030"; // a superset of GBK, so every byte pair of 936 decodes
    case 950: return "windows-950";
    case 932: return "windows-31j";
    case 949: return "windows-949";
    case 874: return "windows-874";
    case 1250: return "windows-1250";
    case 1251: return "windows-1251";
    case 1252: return "windows-1252";
    case 1253: return "windows-1253";
    case 1254: return "windows-1254";
    case 1255: return "windows-1255";
    case 1256: return "windows-1256";
    case 1257: return "windows-1257";
    case 1258: return "windows-1258";
    case 437: return "IBM437";
    case 850: return "IBM850";
    case 10000: return "macintosh";
    case 65001: return "UTF-8";
    default: return nullptr;
    }
}

bool isAscii(const QByteArray& bytes)
{
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

} // namespace

int codePageForCharset(int charset)
{
    switch (charset) {
    case 0: return 1252;
    case 2: return 1252; // Symbol: no code page of its own
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361; // Johab: ICU has no converter, bytes fall back to 1252
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    case 255: return 850;
    default: return 0; // DEFAULT (1) and unknown charsets follow the document
    }
}

QString CodePageDecoder::decode(int codePage, const QByteArray& bytes)
{
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    auto it = decoders_.find(codePage);
    if (it == decoders_.end()) {
        const char* name = converterName(codePage);
        auto decoder = std::make_unique<QStringDecoder>(name ? name : "windows-1252");
        if (!decoder->isValid())
            decoder.reset();
        it = decoders_.emplace(codePage, std::move(decoder)).first;
    }
    if (!it->second)
        return QString::fromLatin1(bytes);
    it->second->resetState();
    return it->second->decode(bytes);
}

QString decodePlainBytes(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringConverter::Utf16LE).decode(bytes.mid(2));
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringConverter::Utf16BE).decode(bytes.mid(2));
    QStringDecoder utf8(QStringConverter::Utf8);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return CodePageDecoder().decode(kChineseCodePage, bytes);
}

quint16 gbkCode(QChar c)
{
    if (c.unicode() < 0x80 || c.isSurrogate())
        return 0;
    // The writer asks for every character; each is looked up in the converter once per thread.
    // 0: not looked up yet, 1: no GBK bytes, otherwise the two bytes.
    static thread_local std::vector<quint16> known(0x10000, 0);
    quint16& entry = known[c.unicode()];
    if (entry == 0) {
        entry = 1;
        QStringEncoder encoder("GB18030");
        const QByteArray bytes = encoder.isValid() ? encoder.encode(QStringView(&c, 1)) : QByteArray();
        // GB18030's four-byte sequences are unknown to GBK readers.
        if (bytes.size() == 2 && static_cast<unsigned char>(bytes[0]) >= 0x81)
            entry = quint16(static_cast<unsigned char>(bytes[0]) << 8 | static_cast<unsigned char>(bytes[1]));
    }
    return entry == 1 ? 0 : entry;
}

} // namespace qiming::richtext
