// Reading the RTF that rich-edit controls write (samples in data/), and plain text.

#include "doc_dump.h"
#include "richtext/code_page.h"
#include "richtext/rtf.h"

#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>

#include <gtest/gtest.h>

using namespace qiming::richtext;
using namespace qiming::richtext::testing;

namespace {

// The blocks' own text, line separators and no-break spaces kept.
QString blockText(const QTextDocument& doc)
{
    QStringList blocks;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        blocks << block.text();
    return blocks.join(QLatin1Char('\n'));
}

QString decodedText(const QByteArray& data)
{
    QTextDocument doc;
    decode(data, doc);
    return blockText(doc);
}

QImage imageAt(const QTextDocument& doc, int n, QTextImageFormat* format = nullptr)
{
    int seen = 0;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (f.isImageFormat() && seen++ == n) {
                if (format)
                    *format = f.toImageFormat();
                return doc.resource(QTextDocument::ImageResource, QUrl(f.toImageFormat().name())).value<QImage>();
            }
        }
    }
    return {};
}

const QString kObject(QChar::ObjectReplacementCharacter);

} // namespace

TEST(RtfSamples, TextOfEverySample)
{
    const struct {
        const char* file;
        QString text;
    } cases[] = {
        {"gb2312_stem.rtf", QStringLiteral("1、根据民法典，下列哪一项属于民事法律行为？\nA．订立合同\nB．café (2024)\n"
                                           "C．拾得遗失物\nD．无因管理")},
        // \uc1 '?' fallbacks, \uc2 GBK pairs, \uc0, a surrogate pair, a code-page byte skipped
        {"unicode_escapes.rtf", QStringLiteral("法律民事語说\U00020000€ end")},
        {"formatting.rtf", QStringLiteral("标题\nitalic under gone x2 H2O red marked big green after\n"
                                          "a\tb\u2028c \\ { } d\u00A0e\u2014f\nplain")},
        // the metafile, EMF and \bin pictures leave nothing behind
        {"picture.rtf", QStringLiteral("如图:") + kObject + QStringLiteral("\n") + kObject + QStringLiteral("end")},
        {"table.rtf", QStringLiteral("甲\t乙\n1\t2\nafter")},
        // list text shown; style sheet, info, unknown and \* destinations, field code, object data,
        // header, footnote and hidden text skipped; an unknown word eats its delimiter
        {"destinations.rtf", QStringLiteral("1.\tablinkc结果d")},
        // Big5, cp1251, Shift-JIS, cp949, \cpg over \fcharset0, and \fcharset1 following \ansicpg936
        {"charsets.rtf", QStringLiteral("中文 中文 Привет 日本 한국 Мир 默认")},
        {"plain_gbk.txt", QStringLiteral("第一行\n第二行 A．甲\n")},
        {"plain_utf8.txt", QStringLiteral("第一行\n第二行 A．甲")},
    };
    for (const auto& c : cases) {
        QTextDocument doc;
        decode(readData(QString::fromLatin1(c.file)), doc);
        EXPECT_EQ(blockText(doc), c.text) << c.file;
        EXPECT_EQ(doc.blockCount(), c.text.count(QLatin1Char('\n')) + 1) << c.file;
    }
}

TEST(RtfSamples, CharacterAndParagraphFormatting)
{
    QTextDocument doc;
    decode(readData(QStringLiteral("formatting.rtf")), doc);
    const double d = doc.defaultFont().pointSizeF(); // \plain leaves the size to the viewer
    const QString expected =
        QStringLiteral("[c] {b pt=16}标题\n"
                       "[j li=48 ri=24 fi=-24] {i pt=12}italic{pt=12} {u pt=12}under{pt=12} {s pt=12}gone{pt=12} "
                       "x{sup pt=12}2{pt=12} H{sub pt=12}2{pt=12}O {fg=#ff0000 pt=12}red{pt=12} "
                       "{bg=#ffff00 pt=12}marked{pt=12} {fg=#008000 pt=18}big green{pt=12} after\n"
                       "[r] {pt=12}a\tb\u2028c \\ { } d\u00A0e\u2014f\n"
                       "[] {pt=%1}plain")
            .arg(d);
    EXPECT_EQ(dump(doc), expected);
    EXPECT_EQ(formatOf(doc, QStringLiteral("标题")).fontFamilies().toStringList().value(0), QStringLiteral("黑体"));
}

TEST(RtfSamples, FontsFollowTheFontTable)
{
    QTextDocument doc;
    decode(readData(QStringLiteral("gb2312_stem.rtf")), doc);
    // 宋体 comes with the Song faces this platform has; \fs21 is 10.5 points.
    const QTextCharFormat song = formatOf(doc, QStringLiteral("民法典"));
    EXPECT_EQ(song.fontFamilies().toStringList(),
              (QStringList{"宋体", "SimSun", "Noto Serif CJK SC", "AR PL UMing CN"}));
    EXPECT_DOUBLE_EQ(song.fontPointSize(), 10.5);
    EXPECT_EQ(formatOf(doc, QStringLiteral("café")).fontFamilies().toStringList(),
              QStringList{"Times New Roman"});
}

TEST(RtfSamples, PngAndJpegPicturesAreShownAtTheirSize)
{
    QTextDocument doc;
    decode(readData(QStringLiteral("picture.rtf")), doc);
    QTextImageFormat format;
    const QImage png = imageAt(doc, 0, &format);
    ASSERT_EQ(png.size(), QSize(4, 3));
    EXPECT_EQ(png.pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(png.pixel(3, 2), qRgb(255, 0, 0));
    EXPECT_EQ(QSizeF(format.width(), format.height()), QSizeF(40, 30)); // \picwgoal600 \pichgoal450

    const QImage jpeg = imageAt(doc, 1, &format);
    ASSERT_EQ(jpeg.size(), QSize(8, 6));
    EXPECT_NEAR(qGreen(jpeg.pixel(4, 3)), 128, 8);
    EXPECT_EQ(QSizeF(format.width(), format.height()), QSizeF(16, 12)); // \picscalex200
    EXPECT_TRUE(imageAt(doc, 2).isNull());
}

TEST(RtfParagraphs, LastParagraphWithoutParKeepsItsFormat)
{
    for (const QByteArray& rtf : {QByteArray("{\\rtf1\\pard a\\par\\qc b}"), QByteArray("{\\rtf1\\pard a\\par\\qc b")}) {
        QTextDocument doc;
        decode(rtf, doc);
        EXPECT_EQ(dump(doc), QStringLiteral("[] {pt=%1}a\n[c] {pt=%1}b").arg(doc.defaultFont().pointSizeF()))
            << rtf.constData();
    }
}

// Debian's Qt converts these code pages through ICU; a build without ICU would lose them.
TEST(RtfCodePages, ConvertersOfThisQtBuild)
{
    const struct {
        int codePage;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {936, "\xd6\xd0\xce\xc4", QStringLiteral("中文")},
        {936, "\x81\x30\x81\x30", QStringLiteral("\u0080")}, // a GB18030 four-byte sequence
        {950, "\xa4\xa4\xa4\xe5", QStringLiteral("中文")},
        {932, "\x93\xfa\x96\x7b", QStringLiteral("日本")},
        {949, "\xc7\xd1\xb1\xb9", QStringLiteral("한국")},
        {1250, "\x8a", QStringLiteral("Š")},
        {1251, "\xcf\xf0", QStringLiteral("Пр")},
        {1252, "\xe9\x80", QStringLiteral("é€")},
        {1253, "\xe1", QStringLiteral("α")},
        {1254, "\xfe", QStringLiteral("ş")},
        {1255, "\xf9", QStringLiteral("ש")},
        {1256, "\xc7", QStringLiteral("ا")},
        {1257, "\xe0", QStringLiteral("ą")},
        {1258, "\xd0", QStringLiteral("Đ")},
        {874, "\xa1", QStringLiteral("ก")},
        {437, "\x82", QStringLiteral("é")},
        {850, "\x82", QStringLiteral("é")},
        {10000, "\x8e", QStringLiteral("é")},
    };
    CodePageDecoder decoder;
    for (const auto& c : cases)
        EXPECT_EQ(decoder.decode(c.codePage, c.bytes), c.text) << c.codePage;
    // An unknown code page still yields text.
    EXPECT_EQ(decoder.decode(12345, "\xe9"), QStringLiteral("é"));

    EXPECT_EQ(gbkCode(QChar(0x4E2D)), 0xD6D0);
    EXPECT_EQ(gbkCode(QChar(0xFF0E)), 0xA3AE);
    EXPECT_EQ(gbkCode(QChar(0xD55C)), 0); // 한: four bytes in GB18030, unknown to GBK
    EXPECT_EQ(gbkCode(QChar('a')), 0);
}

TEST(RtfPlainText, RtfIsRecognisedByItsOpening)
{
    EXPECT_TRUE(isRtf("{\\rtf1\\ansi x}"));
    EXPECT_TRUE(isRtf(" \r\n{\\rtf1 x}"));
    EXPECT_TRUE(isRtf("\xEF\xBB\xBF{\\rtf1 x}"));
    EXPECT_FALSE(isRtf("{\\rt"));
    EXPECT_FALSE(isRtf("x{\\rtf1}"));
    EXPECT_FALSE(isRtf(""));
    // Text that merely mentions RTF stays as it is.
    EXPECT_EQ(decodedText("see {\\rtf1} here"), QStringLiteral("see {\\rtf1} here"));
}

TEST(RtfPlainText, LineBreaksAndEncodings)
{
    EXPECT_EQ(decodedText("a\r\nb\rc\nd"), QStringLiteral("a\nb\nc\nd"));
    EXPECT_EQ(decodedText("\xEF\xBB\xBF\xe4\xb8\xad"), QStringLiteral("中"));
    EXPECT_EQ(decodedText(QByteArray("\xFF\xFE\x2D\x4E", 4)), QStringLiteral("中"));
    EXPECT_EQ(decodedText("\xd6\xd0\xce\xc4"), QStringLiteral("中文")); // not UTF-8: code page 936
}

TEST(RtfPlainText, ColumnValuesOfEveryKind)
{
    QTextDocument doc;
    const QString rtfWithCharacters =
        QStringLiteral("{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset134 宋体;}}\\uc1\\f0\\b 中文\\b0 ok\\par}");
    decodeValue(rtfWithCharacters, doc);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("中文ok"));
    EXPECT_TRUE(formatOf(doc, QStringLiteral("中文")).fontWeight() >= QFont::Bold);
    EXPECT_EQ(formatOf(doc, QStringLiteral("中文")).fontFamilies().toStringList().value(0), QStringLiteral("宋体"));

    decodeValue(readData(QStringLiteral("gb2312_stem.rtf")), doc);
    EXPECT_EQ(doc.blockCount(), 5);

    decodeValue(QStringLiteral("第一行\r\n第二行"), doc);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("第一行\n第二行"));

    decodeValue(QVariant(), doc);
    EXPECT_TRUE(doc.isEmpty());
    decodeValue(QVariant(QMetaType(QMetaType::QByteArray)), doc); // a NULL blob
    EXPECT_TRUE(doc.isEmpty());
}

TEST(RtfPlainText, ToPlainTextLeavesPicturesOut)
{
    EXPECT_EQ(toPlainText(readData(QStringLiteral("picture.rtf"))), QStringLiteral("如图:\nend"));
    EXPECT_EQ(toPlainText("{\\rtf1 a\\par b\\par}"), QStringLiteral("a\nb"));
}
