#include "rtf.h"

#include "code_page.h"
#include "rtf_reader.h"

#include <QTextDocument>

namespace qiming::richtext {

namespace {

template <typename Text>
qsizetype firstNonBlank(const Text& text, qsizetype from = 0)
{
    qsizetype i = from;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
        ++i;
    return i;
}

void setPlainText(QTextDocument& doc, QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    removeNonText(text, true);
    doc.setPlainText(text);
}

// RTF held in a text column may carry characters instead of \'hh bytes; each becomes a \uN
// in a group of its own, so the surrounding \uc setting cannot swallow what follows.
QByteArray rtfBytes(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c.unicode() < 0x80) {
            out += char(c.unicode());
        } else {
            const int value = c.unicode();
            out += "{\\uc0\\u" + QByteArray::number(value > 32767 ? value - 65536 : value) + '}';
        }
    }
    return out;
}

} // namespace

bool isRtf(const QByteArray& data)
{
    const qsizetype start = firstNonBlank(data, data.startsWith("\xEF\xBB\xBF") ? 3 : 0);
    return QByteArrayView(data).sliced(start).startsWith("{\\rtf");
}

void decode(const QByteArray& data, QTextDocument& doc)
{
    try {
        if (isRtf(data))
            readRtf(data, doc);
        else
            setPlainText(doc, decodePlainBytes(data));
    } catch (...) {
        // Out of memory while building the document: keep what was read.
    }
}

void decodeValue(const QVariant& columnValue, QTextDocument& doc)
{
    if (columnValue.isNull()) {
        doc.clear();
        return;
    }
    if (columnValue.typeId() == QMetaType::QByteArray) {
        decode(columnValue.toByteArray(), doc);
        return;
    }
    const QString text = columnValue.toString();
    try {
        if (QStringView(text).mid(firstNonBlank(text)).startsWith(QLatin1String("{\\rtf")))
            readRtf(rtfBytes(text), doc);
        else
            setPlainText(doc, text);
    } catch (...) {
    }
}

QString toPlainText(const QByteArray& data)
{
    QTextDocument doc;
    decode(data, doc);
    QString text = doc.toPlainText();
    text.remove(QChar::ObjectReplacementCharacter);
    return text;
}

QByteArray fromHtml(const QString& html)
{
    QTextDocument doc;
    doc.setHtml(html);
    return encode(doc);
}

} // namespace qiming::richtext
