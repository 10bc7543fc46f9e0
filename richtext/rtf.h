#pragma once
// The rich text of the question bank: stems, explanations and article texts are RTF as
// Windows rich-edit controls write it (Chinese text in code page 936), or plain text.
// These functions read both into a QTextDocument and write a document back as RTF.

#include <QByteArray>
#include <QString>
#include <QVariant>

class QTextDocument;

namespace qiming::richtext {

// True when the bytes are RTF (they start with "{\rtf", after blanks).
bool isRtf(const QByteArray& data);

// Replaces the document's content with the RTF or plain text in data. Never throws: malformed
// RTF yields what could be read. The document's default font is left alone, so text without
// explicit fonts shows in the viewer's own font.
void decode(const QByteArray& data, QTextDocument& doc);

// decode() for a column value: a byte blob or a text column; NULL empties the document.
void decodeValue(const QVariant& columnValue, QTextDocument& doc);

// The plain text of RTF or plain-text data, paragraphs separated by '\n'.
QString toPlainText(const QByteArray& data);

// RTF of the document: text, paragraphs, bold/italic/underline/strike, colours, sizes, fonts,
// super/subscript, alignment and indents, and images. Non-ASCII text is written as \uN with
// a GBK fallback, so readers that know only code page 936 still show the Chinese text.
QByteArray encode(const QTextDocument& doc);

// Convenience: the RTF of an HTML text.
QByteArray fromHtml(const QString& html);

} // namespace qiming::richtext
