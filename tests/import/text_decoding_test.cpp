// Text files in the encodings Chinese editors save: each must read as the same text.
#include "import/text_decoding.h"
#include "import/text_layout.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringEncoder>

using namespace qiming;

namespace
{

QByteArray fixture(const char* name)
{
    QFile file(qEnvironmentVariable("QIMING_TEST_DATA") + QStringLiteral("/fixtures/") +
               QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

QByteArray encoded(const QString& text, QStringConverter::Encoding encoding, bool bom)
{
    QStringEncoder encoder(encoding,
                           bom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return encoder.encode(text);
}

} // namespace

TEST(TextDecoding, EveryEncodingGivesTheSameText)
{
    const QString text = QString::fromUtf8(fixture("questions_utf8.txt"));
    ASSERT_FALSE(text.isEmpty());
    const struct {
        const char* name;
        QByteArray bytes;
        const char* encoding;
    } cases[] = {
        {"utf8", text.toUtf8(), "UTF-8"},
        {"utf8_bom", encoded(text, QStringConverter::Utf8, true), "UTF-8"},
        {"utf16le_bom", encoded(text, QStringConverter::Utf16LE, true), "UTF-16LE"},
        {"utf16be_bom", encoded(text, QStringConverter::Utf16BE, true), "UTF-16BE"},
        {"utf16le_no_bom", encoded(text, QStringConverter::Utf16LE, false), "UTF-16LE"},
        {"gbk_from_iconv", fixture("questions_gbk.txt"), "GB18030"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto decoded = decodeText(c.bytes);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(decoded->encoding, QString::fromLatin1(c.encoding));
        EXPECT_EQ(decoded->text, text);
    }
}

TEST(TextDecoding, GbkFileImportsEveryField)
{
    const auto decoded = decodeText(fixture("questions_gbk.txt"));
    ASSERT_TRUE(decoded.has_value());
    const ImportResult r = parseQuestionText(decoded->text);
    ASSERT_EQ(r.questions.size(), 2);
    EXPECT_TRUE(r.problems.isEmpty());
    EXPECT_EQ(r.questions[0].stem, QStringLiteral("八周岁以上的未成年人是（　）。"));
    EXPECT_EQ(r.questions[0].options[1].text, QStringLiteral("限制民事行为能力人"));
    EXPECT_EQ(r.questions[0].key, QStringLiteral("B"));
    EXPECT_EQ(r.questions[0].explanation, QStringLiteral("《民法典》第十九条。"));
    EXPECT_EQ(r.questions[0].chapter, QStringLiteral("第一章 民法总则"));
    EXPECT_EQ(r.questions[1].type, 31);
    EXPECT_EQ(r.questions[1].key, QStringLiteral("A"));
}
