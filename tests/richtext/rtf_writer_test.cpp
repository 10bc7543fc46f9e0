// Writing RTF: what we write reads back the same, here and in readers that only know code page 936.

#include "doc_dump.h"
#include "richtext/rtf.h"

#include <QImage>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <gtest/gtest.h>

using namespace qiming::richtext;
using namespace qiming::richtext::testing;

namespace {

QString roundTrip(const QTextDocument& doc)
{
    QTextDocument again;
    again.setDefaultFont(doc.defaultFont());
    decode(encode(doc), again);
    return dump(again);
}

// What a reader that ignores \uN shows: the code-page fallback bytes.
QString textForOlderReaders(const QByteArray& rtf)
{
    static const QRegularExpression unicode(QStringLiteral("\\\\uc?-?\\d+ ?"));
    QTextDocument doc;
    decode(QString::fromLatin1(rtf).remove(unicode).toLatin1(), doc);
    return doc.toPlainText();
}

} // namespace

TEST(RtfWriter, SamplesRoundTrip)
{
    for (const char* file : {"gb2312_stem.rtf", "unicode_escapes.rtf", "formatting.rtf", "picture.rtf", "table.rtf",
                             "destinations.rtf", "charsets.rtf", "plain_gbk.txt"}) {
        QTextDocument doc;
        decode(readData(QString::fromLatin1(file)), doc);
        EXPECT_EQ(roundTrip(doc), dump(doc)) << file;
    }
}

TEST(RtfWriter, HtmlContentRoundTrips)
{
    QTextDocument doc;
    QImage picture(5, 4, QImage::Format_RGB32);
    picture.fill(Qt::white);
    picture.setPixel(2, 1, qRgb(10, 20, 30));
    doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("pic.png")), picture);
    doc.setHtml(QStringLiteral(
        "<p><b>粗体</b> <i>斜体</i> <u>下划线</u> <s>删除</s> x<sup>2</sup> H<sub>2</sub>O</p>"
        "<p align=center><span style='color:#c02828; font-size:20pt'>红色大字</span> "
        "<span style='background-color:#ffff00'>标记</span></p>"
        "<p align=right>右 <img src='pic.png' width=10 height=8></p>"
        "<p align=justify style='margin-left:30px; margin-right:15px; text-indent:-15px'>缩进 a\\b{c}</p>"
        "<p></p><p>最后</p>"));
    const QString expected = dump(doc);
    EXPECT_EQ(roundTrip(doc), expected);

    QTextDocument again;
    decode(encode(doc), again);
    const QTextCharFormat img = formatOf(again, QString(QChar::ObjectReplacementCharacter));
    const QImage back = again.resource(QTextDocument::ImageResource, QUrl(img.toImageFormat().name())).value<QImage>();
    EXPECT_EQ(back.pixel(2, 1), qRgb(10, 20, 30));

    // fromHtml is the same path.
    EXPECT_EQ(toPlainText(fromHtml(QStringLiteral("<p>一</p><p><b>二</b></p>"))), QStringLiteral("一\n二"));
}

TEST(RtfWriter, WritesSevenBitRtfWithGbkFallbacks)
{
    QTextDocument doc;
    QFont song;
    song.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun")});
    song.setPixelSize(16);
    doc.setDefaultFont(song);
    doc.setPlainText(QStringLiteral("中文 café — 한\t1、"));
    const QByteArray rtf = encode(doc);

    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg936\\deff0"));
    for (char c : rtf)
        ASSERT_TRUE(c == '\r' || c == '\n' || (c >= 0x20 && c < 0x7F)) << int(c);
    EXPECT_TRUE(rtf.contains("{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}")); // 宋体
    EXPECT_TRUE(rtf.contains("\\fs24 ")); // the editor's 16 pixels are 12 points
    EXPECT_TRUE(rtf.contains("\\uc2\\u20013\\'d6\\'d0\\u25991\\'ce\\'c4"));
    EXPECT_TRUE(rtf.contains("\\uc1\\u-10916?")); // 한 has no GBK bytes

    QTextDocument again;
    decode(rtf, again);
    EXPECT_EQ(again.toPlainText(), doc.toPlainText());
    EXPECT_EQ(textForOlderReaders(rtf), QStringLiteral("中文 café — ?\t1、"));
}

TEST(RtfWriter, ParagraphsIncludingEmptyOnesSurvive)
{
    for (const QString& text : {QString(), QStringLiteral("a"), QStringLiteral("a\n\nb\n"), QStringLiteral("\n\n")}) {
        QTextDocument doc;
        doc.setPlainText(text);
        QTextDocument again;
        decode(encode(doc), again);
        EXPECT_EQ(again.blockCount(), doc.blockCount()) << text.toStdString();
        EXPECT_EQ(again.toPlainText(), text) << text.toStdString();
    }
}
