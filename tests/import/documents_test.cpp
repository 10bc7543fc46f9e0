// Tables and office documents: columns from the header, paragraphs and rows of .docx/.odt,
// sheets of .xlsx/.ods, and the files that must be refused with a message.
#include "import/import_file.h"
#include "import/office_documents.h"
#include "import/table_rows.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <map>

using namespace qiming;

namespace
{

using Parts = std::map<QString, QByteArray>;

QString writeZip(const QTemporaryDir& dir, const QString& name, const Parts& parts)
{
    const QString path = dir.filePath(name);
    QuaZip zip(path);
    EXPECT_TRUE(zip.open(QuaZip::mdCreate));
    for (const auto& [part, bytes] : parts) {
        QuaZipFile file(&zip);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly, QuaZipNewInfo(part)));
        file.write(bytes);
        file.close();
    }
    zip.close();
    return path;
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
}

QByteArray docxBody(const QByteArray& inner)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" +
           inner + "</w:body></w:document>";
}

QByteArray wp(const char* text)
{
    return QByteArray(
               "<w:p><w:pPr><w:tabs><w:tab w:val=\"left\" w:pos=\"420\"/></w:tabs></w:pPr><w:r><w:t>") +
           text + "</w:t></w:r></w:p>";
}

QByteArray odfContent(const QByteArray& inner)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
           "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
           "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\"><office:body>" +
           inner + "</office:body></office:document-content>";
}

QString keys(const ImportResult& r)
{
    QStringList out;
    for (const ImportedQuestion& q : r.questions)
        out << QString::number(q.type) + QLatin1Char(':') + q.key;
    return out.join(QLatin1Char(' '));
}

} // namespace

TEST(Tables, ColumnsFromChineseAndEnglishHeaders)
{
    const struct {
        const char* header;
        TableColumns expected;
    } cases[] = {
        {"题干,选项A,选项B,选项C,答案,解析,题型,章节", {0, -1, 4, 5, 6, 7, {1, 2, 3}}},
        {"题型\t题目\tA\tB\t正确答案\t答案解析", {1, -1, 4, 5, 0, -1, {2, 3}}},
        {"Question,Option A,Option B,Answer,Explanation,Type,Chapter", {0, -1, 3, 4, 5, 6, {1, 2}}},
        {"试题,选项,答案", {0, 1, 2, -1, -1, -1, {}}},
        {"编号,内容", {-1, -1, -1, -1, -1, -1, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        const QString header = QString::fromUtf8(c.header);
        const TableColumns got = guessColumns(
            header.split(header.contains(QLatin1Char('\t')) ? QLatin1Char('\t') : QLatin1Char(',')));
        EXPECT_EQ(got.stem, c.expected.stem);
        EXPECT_EQ(got.options, c.expected.options);
        EXPECT_EQ(got.key, c.expected.key);
        EXPECT_EQ(got.explanation, c.expected.explanation);
        EXPECT_EQ(got.type, c.expected.type);
        EXPECT_EQ(got.chapter, c.expected.chapter);
        EXPECT_EQ(got.optionColumns, c.expected.optionColumns);
    }
}

TEST(Tables, CsvWithQuotesTypesAndProblems)
{
    QTemporaryDir dir;
    const QString path =
        writeFile(dir, QStringLiteral("q.csv"),
                  QStringLiteral("题干,选项A,选项B,选项C,答案,解析,题型,章节\r\n"
                                 "\"甲说：\"\"我不去\"\"，\n对吗\",对,错,,A,\"第一行,第二行\",单选,第一章\r\n"
                                 ",,,,,,,\r\n"
                                 "哪些对,一,二,三,A、C,,多选题,第一章\r\n"
                                 "合同可以口头订立,,,,√,,,第二章\r\n"
                                 "简述代理,,,,代理的要件……,,简答,第二章\r\n"
                                 "缺选项B,一,,三,C,,单选,第二章\r\n")
                      .toUtf8());
    const ImportResult r = readImportFile(path);
    ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    ASSERT_EQ(r.questions.size(), 5);
    EXPECT_EQ(r.questions[0].stem, QStringLiteral("甲说：\"我不去\"，\n对吗"));
    EXPECT_EQ(r.questions[0].explanation, QStringLiteral("第一行,第二行"));
    EXPECT_EQ(r.questions[0].options.size(), 2);
    EXPECT_EQ(r.questions[0].chapter, QStringLiteral("第一章"));
    EXPECT_EQ(r.questions[2].source, QStringLiteral("第5行"));
    EXPECT_EQ(keys(r), QStringLiteral("11:A 14:AC 31:A 72:1 11:C"));
    EXPECT_EQ(r.questions[3].explanation, QStringLiteral("代理的要件……"));
    ASSERT_EQ(r.problems.size(), 1);
    EXPECT_EQ(r.problems[0].question, 5);
    EXPECT_EQ(r.problems[0].text, QStringLiteral("选项跳过了字母 B"));
}

TEST(Tables, RefusesATableWithoutAStemColumn)
{
    QTemporaryDir dir;
    const ImportResult r = readImportFile(writeFile(dir, QStringLiteral("q.tsv"), "a\tb\n1\t2\n"));
    EXPECT_TRUE(r.questions.isEmpty());
    EXPECT_FALSE(r.error.isEmpty());
}

TEST(Documents, DocxParagraphsAndTables)
{
    QTemporaryDir dir;
    const QByteArray body =
        wp("一、单项选择题") + wp("1．甲的行为属于") + wp("A．正当防卫") +
        "<w:p><w:r><w:t>B．紧急</w:t></w:r><w:r><w:instrText>PAGE</w:instrText><w:t "
        "xml:space=\"preserve\">避险</w:t></w:r></w:p>" +
        wp("答案：B") + wp("解析：见第二十一条。") + wp("二、判断题") + wp("2．甲无罪。") +
        "<w:tbl><w:tblPr/><w:tr><w:tc><w:p><w:r><w:t>答案：×</w:t></w:r></w:p></w:tc></w:tr></w:tbl>";
    const QString path =
        writeZip(dir, QStringLiteral("q.docx"), {{QStringLiteral("word/document.xml"), docxBody(body)}});
    const ImportResult r = readImportFile(path);
    ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    ASSERT_EQ(r.questions.size(), 2);
    EXPECT_EQ(r.questions[0].options[1].text, QStringLiteral("紧急避险"));
    EXPECT_EQ(r.questions[0].explanation, QStringLiteral("见第二十一条。"));
    EXPECT_EQ(keys(r), QStringLiteral("11:B 31:B"));
    EXPECT_TRUE(r.problems.isEmpty());
}

TEST(Documents, DocxNumberedParagraphsGetTheirNumbers)
{
    // Word writes "1." and "A." as list numbering, not text; each question restarts its options.
    QTemporaryDir dir;
    const QByteArray numbering =
        "<w:numbering xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
        "<w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/><w:numFmt "
        "w:val=\"decimal\"/><w:lvlText w:val=\"%1．\"/></w:lvl></w:abstractNum>"
        "<w:abstractNum w:abstractNumId=\"1\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/><w:numFmt "
        "w:val=\"upperLetter\"/><w:lvlText w:val=\"%1.\"/></w:lvl></w:abstractNum>"
        "<w:abstractNum w:abstractNumId=\"2\"><w:lvl w:ilvl=\"0\"><w:numFmt "
        "w:val=\"chineseCounting\"/><w:lvlText w:val=\"%1、\"/></w:lvl></w:abstractNum>"
        "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>"
        "<w:num w:numId=\"2\"><w:abstractNumId w:val=\"1\"/></w:num>"
        "<w:num w:numId=\"3\"><w:abstractNumId w:val=\"1\"/><w:lvlOverride w:ilvl=\"0\"><w:startOverride "
        "w:val=\"1\"/></w:lvlOverride></w:num>"
        "<w:num w:numId=\"4\"><w:abstractNumId w:val=\"2\"/></w:num>"
        "</w:numbering>";
    auto numbered = [](const char* numId, const char* text) {
        return QByteArray("<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"") + numId +
               "\"/></w:numPr></w:pPr><w:r><w:t>" + text + "</w:t></w:r></w:p>";
    };
    const QByteArray body = numbered("4", "单项选择题") + numbered("1", "甲") + numbered("2", "一") +
                            numbered("2", "二") + wp("答案：B") + numbered("1", "乙") + numbered("3", "一") +
                            numbered("3", "二") + numbered("3", "三") + wp("答案：C");
    const ImportResult r = readImportFile(writeZip(dir, QStringLiteral("n.docx"),
                                                   {{QStringLiteral("word/document.xml"), docxBody(body)},
                                                    {QStringLiteral("word/numbering.xml"), numbering}}));
    ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    ASSERT_EQ(r.questions.size(), 2);
    EXPECT_EQ(r.questions[1].stem, QStringLiteral("乙"));
    EXPECT_EQ(r.questions[1].options.size(), 3);
    EXPECT_EQ(r.questions[1].options[2].letter, QLatin1Char('C'));
    EXPECT_EQ(keys(r), QStringLiteral("11:B 11:C"));
    EXPECT_TRUE(r.problems.isEmpty());
}

TEST(Documents, DocxWhoseQuestionsAreATable)
{
    QTemporaryDir dir;
    auto row = [](std::initializer_list<const char*> cells) {
        QByteArray out = "<w:tr>";
        for (const char* c : cells)
            out += QByteArray("<w:tc><w:p><w:r><w:t>") + c + "</w:t></w:r></w:p></w:tc>";
        return out + "</w:tr>";
    };
    const QByteArray body =
        "<w:tbl>" + row({"题目", "选项", "答案"}) + row({"选哪个", "A．甲 B．乙", "B"}) + "</w:tbl>";
    const ImportResult r = readImportFile(
        writeZip(dir, QStringLiteral("t.docx"), {{QStringLiteral("word/document.xml"), docxBody(body)}}));
    ASSERT_EQ(r.questions.size(), 1);
    EXPECT_EQ(r.questions[0].options.size(), 2);
    EXPECT_EQ(keys(r), QStringLiteral("11:B"));
}

TEST(Documents, OdtParagraphsWithSpansAndSpaces)
{
    QTemporaryDir dir;
    const QByteArray body =
        "<office:text><text:h>第一章<text:s/>总则</text:h>"
        "<text:p>1．<text:span>甲</text:span>的行为</text:p>"
        "<text:p>A．一<text:s text:c=\"2\"/>B．二</text:p>"
        "<text:p>答案：A<text:note><text:p>脚注</text:p></text:note></text:p></office:text>";
    const ImportResult r = readImportFile(
        writeZip(dir, QStringLiteral("q.odt"), {{QStringLiteral("content.xml"), odfContent(body)}}));
    ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    ASSERT_EQ(r.questions.size(), 1);
    EXPECT_EQ(r.questions[0].chapter, QStringLiteral("第一章 总则"));
    EXPECT_EQ(r.questions[0].stem, QStringLiteral("甲的行为"));
    EXPECT_EQ(r.questions[0].options.size(), 2);
    EXPECT_EQ(keys(r), QStringLiteral("11:A"));
}

TEST(Documents, XlsxFirstSheetWithSharedAndInlineStrings)
{
    QTemporaryDir dir;
    const Parts parts = {
        {QStringLiteral("xl/workbook.xml"),
         "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
         "<sheet name=\"题库\" sheetId=\"1\" r:id=\"rId7\"/><sheet name=\"其他\" sheetId=\"2\" "
         "r:id=\"rId8\"/></sheets></workbook>"},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         "<Relationships><Relationship Id=\"rId8\" Target=\"worksheets/sheet1.xml\"/>"
         "<Relationship Id=\"rId7\" Target=\"worksheets/sheet2.xml\"/></Relationships>"},
        {QStringLiteral("xl/sharedStrings.xml"),
         "<sst><si><t>题干</t></si><si><r><t>选项</t></r><r><t>A</t></r></si><si><t>选项B</t></si>"
         "<si><t>答案</t></si><si><t>甲</t><rPh><t>jia</t></rPh></si></sst>"},
        {QStringLiteral("xl/worksheets/sheet2.xml"),
         "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
         "<c r=\"C1\" t=\"s\"><v>2</v></c><c r=\"D1\" t=\"s\"><v>3</v></c></row>"
         "<row r=\"2\"/>"
         "<row r=\"3\"><c r=\"A3\" t=\"inlineStr\"><is><t>选哪个</t></is></c><c r=\"B3\" t=\"s\"><v>4</v></c>"
         "<c r=\"C3\" t=\"str\"><v>乙</v></c><c r=\"D3\" t=\"inlineStr\"><is><t>b</t></is></c></row>"
         "</sheetData></worksheet>"},
        {QStringLiteral("xl/worksheets/sheet1.xml"), "<worksheet><sheetData/></worksheet>"},
    };
    const ImportResult r = readImportFile(writeZip(dir, QStringLiteral("q.xlsx"), parts));
    ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    ASSERT_EQ(r.questions.size(), 1);
    EXPECT_EQ(r.questions[0].stem, QStringLiteral("选哪个"));
    EXPECT_EQ(r.questions[0].options[0].text, QStringLiteral("甲"));
    EXPECT_EQ(r.questions[0].options[1].text, QStringLiteral("乙"));
    EXPECT_EQ(r.questions[0].source, QStringLiteral("第2行"));
    EXPECT_EQ(keys(r), QStringLiteral("11:B"));
}

TEST(Documents, OdsRepeatedRowsAndCells)
{
    QTemporaryDir dir;
    const QByteArray body =
        "<office:spreadsheet><table:table>"
        "<table:table-row><table:table-cell><text:p>题干</text:p></table:table-cell>"
        "<table:table-cell><text:p>答案</text:p></table:table-cell>"
        "<table:table-cell table:number-columns-repeated=\"16000\"/></table:table-row>"
        "<table:table-row table:number-rows-repeated=\"1000000\"><table:table-cell "
        "table:number-columns-repeated=\"1024\"/></table:table-row>"
        "<table:table-row><table:table-cell><text:p>甲无罪</text:p><text:p>对吗</text:p></table:table-cell>"
        "<table:table-cell><text:p>错</text:p></table:table-cell></table:table-row>"
        "</table:table><table:table><table:table-row><table:table-cell><text:p>别的表</text:p></"
        "table:table-cell></table:table-row></table:table>"
        "</office:spreadsheet>";
    const ImportResult r = readImportFile(
        writeZip(dir, QStringLiteral("q.ods"), {{QStringLiteral("content.xml"), odfContent(body)}}));
    ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    ASSERT_EQ(r.questions.size(), 1);
    EXPECT_EQ(r.questions[0].stem, QStringLiteral("甲无罪\n对吗"));
    EXPECT_EQ(keys(r), QStringLiteral("31:B"));
}

TEST(Documents, RefusesHostileAndBrokenFiles)
{
    QTemporaryDir dir;
    const QByteArray zeros(8 << 20, '\0');
    const struct {
        const char* name;
        QString path;
        const char* message; // a part of the refusal
    } cases[] = {
        {"zip_bomb",
         writeZip(dir, QStringLiteral("bomb.docx"), {{QStringLiteral("word/document.xml"), zeros}}),
         "压缩炸弹"},
        {"broken_xml",
         writeZip(dir, QStringLiteral("broken.docx"),
                  {{QStringLiteral("word/document.xml"), docxBody(wp("1．甲")).left(120)}}),
         "XML"},
        {"encrypted_office",
         writeFile(dir, QStringLiteral("secret.docx"),
                   QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(512, 'x')),
         "密码"},
        {"encrypted_odf",
         writeZip(dir, QStringLiteral("secret.odt"),
                  {{QStringLiteral("content.xml"), "x"},
                   {QStringLiteral("META-INF/manifest.xml"), "<manifest:encryption-data/>"}}),
         "密码"},
        {"not_a_zip", writeFile(dir, QStringLiteral("plain.xlsx"), "just text"), "损坏"},
        {"missing_part", writeZip(dir, QStringLiteral("empty.docx"), {{QStringLiteral("other.xml"), "<a/>"}}),
         "缺少"},
        {"unknown_suffix", writeFile(dir, QStringLiteral("q.pages"), "x"), "不支持"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ImportResult r = readImportFile(c.path);
        EXPECT_TRUE(r.questions.isEmpty());
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.message))) << r.error.toStdString();
    }
}

TEST(Documents, RefusesFilesOverTheLimitsBeforeReadingThem)
{
    QTemporaryDir dir;
    // A sparse file: its size is checked, its bytes never read.
    QFile big(dir.filePath(QStringLiteral("big.txt")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(importFileLimit + 1));
    big.close();
    EXPECT_TRUE(readImportFile(big.fileName()).error.contains(QStringLiteral("文件过大")));

    ZipLimits limits;
    limits.entryBytes = 1000;
    const QString path = writeZip(dir, QStringLiteral("q.docx"),
                                  {{QStringLiteral("word/document.xml"), docxBody(QByteArray(2000, ' '))}});
    EXPECT_TRUE(
        readOfficeDocument(path, QStringLiteral("docx"), limits).error.contains(QStringLiteral("过大")));
    limits = ZipLimits();
    limits.rows = 1;
    const QString sheet =
        writeZip(dir, QStringLiteral("q.ods"),
                 {{QStringLiteral("content.xml"),
                   odfContent("<table:table><table:table-row "
                              "table:number-rows-repeated=\"3\"><table:table-cell><text:p>x</text:p></"
                              "table:table-cell></table:table-row></table:table>")}});
    EXPECT_TRUE(
        readOfficeDocument(sheet, QStringLiteral("ods"), limits).error.contains(QStringLiteral("超过")));
}
