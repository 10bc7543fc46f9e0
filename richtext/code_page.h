#pragma once
// Windows code pages as RTF names them (\ansicpgN, \cpgN, \fcharsetN), mapped to Qt's
// ICU-backed converters.

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <map>
#include <memory>

namespace qiming::richtext {

// The simplified-Chinese code page Chinese rich-edit controls write.
constexpr int kChineseCodePage = 936;

// The code page of a font charset (\fcharsetN); 0 for "the document's default".
int codePageForCharset(int charset);

// Decodes byte runs in any of the code pages a document uses; keeps one converter per code page.
class CodePageDecoder {
public:
    QString decode(int codePage, const QByteArray& bytes);

private:
    std::map<int, std::unique_ptr<QStringDecoder>> decoders_;
};

// Text bytes of a column that holds no RTF: Unicode with a byte-order mark, UTF-8, or else
// the Chinese code page.
QString decodePlainBytes(const QByteArray& bytes);

// The two GBK bytes of a character (lead byte high), or 0 when it has none: older readers only
// know the two-byte part of code page 936.
quint16 gbkCode(QChar c);

} // namespace qiming::richtext
