// Malformed RTF yields what could be read, without crashing, hanging or allocating without bound.

#include "doc_dump.h"
#include "richtext/rtf.h"

#include <QDir>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace qiming::richtext;
using namespace qiming::richtext::testing;

namespace {

QString textOf(const QByteArray& data)
{
    QTextDocument doc;
    decode(data, doc);
    return doc.toPlainText();
}

QByteArray repeated(const char* piece, int times)
{
    return QByteArray(piece).repeated(times);
}

// A PNG header claiming 100000 x 100000 pixels.
QByteArray hugePngHex()
{
    return "89504e470d0a1a0a0000000d49484452000186a0000186a0080200000027309c9f";
}

} // namespace

TEST(RtfMalformed, YieldsWhatCouldBeRead)
{
    const struct {
        const char* what;
        QByteArray rtf;
        QString text;
    } cases[] = {
        {"unclosed groups", "{\\rtf1 abc{\\b def", QStringLiteral("abcdef")},
        {"too many closing braces", "{\\rtf1 a}}}}b", QStringLiteral("a")},
        {"stray brace inside", "{\\rtf1 a}b}", QStringLiteral("a")},
        {"truncated hex", "{\\rtf1\\ansicpg936 x\\'d", QStringLiteral("x")},
        {"hex without digits", "{\\rtf1 x\\'zz}", QStringLiteral("xzz")},
        {"half a double-byte character", "{\\rtf1\\ansicpg936 \\'d6 end}", QStringLiteral("\uFFFD end")},
        {"backslash at the end", "{\\rtf1 x\\", QStringLiteral("x")},
        {"huge numbers", "{\\rtf1\\fs99999999999999999999\\li-99999999999999\\u99999999999?ok}", QStringLiteral("ok")},
        {"huge \\uc", "{\\rtf1\\uc999999999 \\u20013 abcdefghijklmnopqrstuvwxyz}", QStringLiteral("中qrstuvwxyz")},
        {"huge \\bin", "{\\rtf1 a\\bin999999999999 bcd}", QStringLiteral("a")},
        {"negative \\bin", "{\\rtf1 a\\bin-5 b}", QStringLiteral("ab")},
        {"word longer than any", "{\\rtf1 a\\" + repeated("x", 100000) + " b}", QStringLiteral("ab")},
        {"unknown code page", "{\\rtf1\\ansicpg99999 \\'c4}", QStringLiteral("Ä")},
        {"font table never closed", "{\\rtf1{\\fonttbl{\\f0\\fcharset134 abc", QString()},
        {"colour index beyond the table", "{\\rtf1{\\colortbl;\\red1;}\\cf99\\highlight-3 x}", QStringLiteral("x")},
        {"broken PNG", "{\\rtf1 a{\\pict\\pngblip 89504e470d0a1a0a00}b}", QStringLiteral("ab")},
        {"PNG of absurd size", "{\\rtf1 a{\\pict\\pngblip " + hugePngHex() + "}b}", QStringLiteral("ab")},
        {"picture never closed", "{\\rtf1 a{\\pict\\pngblip 8950", QStringLiteral("a")},
        {"odd hex digit count", "{\\rtf1{\\pict\\jpegblip ffd8f}z}", QStringLiteral("z")},
        {"lone surrogates", "{\\rtf1\\uc0\\u-10176 a\\u-9216 b}", QStringLiteral("\uFFFDa\uFFFDb")},
        {"NUL and control bytes", QByteArray("{\\rtf1 a\0b\x01\\'00\\'0dc}", 20), QStringLiteral("abc")},
        {"deep nesting", "{\\rtf1 " + repeated("{", 100000) + "deep" + repeated("}", 100000) + " after}",
         QStringLiteral("deep after")},
        {"deep nesting never closed", "{\\rtf1 " + repeated("{\\b ", 100000) + "x", QStringLiteral("x")},
        {"many paragraphs", "{\\rtf1 " + repeated("\\par", 20000) + "}", QString(19999, QLatin1Char('\n'))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(textOf(c.rtf), c.text) << c.what;
}

TEST(RtfMalformed, StateBeyondTheDepthLimitStaysInside)
{
    // Groups past the depth limit share one state; closing them all restores the outer format.
    QTextDocument doc;
    decode("{\\rtf1 " + repeated("{", 1000) + "\\b inner" + repeated("}", 1000) + " outer}", doc);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("inner outer"));
    EXPECT_EQ(formatOf(doc, QStringLiteral("outer")).fontWeight(), QFont::Normal);
}

// Every input the fuzzer ever crashed on, and every sample, decodes and survives a round trip.
TEST(RtfMalformed, RegressionInputsRoundTrip)
{
    QStringList files;
    for (const QString& dir : {QStringLiteral("crashes"), QString()}) {
        for (const QString& name : QDir(dataPath(dir)).entryList(QDir::Files, QDir::Name))
            files << (dir.isEmpty() ? name : dir + QLatin1Char('/') + name);
    }
    ASSERT_GT(files.size(), 10);
    for (const QString& file : files) {
        QTextDocument doc;
        decode(readData(file), doc);
        QTextDocument again;
        decode(encode(doc), again);
        EXPECT_EQ(again.toPlainText(), doc.toPlainText()) << file.toStdString();
        EXPECT_EQ(again.blockCount(), doc.blockCount()) << file.toStdString();
    }
}
