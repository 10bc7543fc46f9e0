#include "import/office_documents.h"

#include <QFile>
#include <QXmlStreamReader>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>

#include <map>
#include <optional>
#include <set>
#include <vector>

namespace qiming
{

namespace
{

const QString damaged = QStringLiteral("文件已损坏，无法读取（%1）。");

// Thrown inside this file only and turned into DocumentContent::error.
struct Refusal {
    QString message;
};

class Package
{
public:
    Package(const QString& path, const ZipLimits& limits) : zip_(path), limits_(limits)
    {
        if (!zip_.open(QuaZip::mdUnzip)) throw Refusal{damaged.arg(QStringLiteral("不是有效的压缩文档"))};
        const QList<QuaZipFileInfo64> infos = zip_.getFileInfoList64();
        if (infos.size() > limits.entries)
            throw Refusal{QStringLiteral("文档内的部件过多（%1 个），可能是恶意构造的文件，已拒绝。")
                              .arg(infos.size())};
        qint64 total = 0;
        for (const QuaZipFileInfo64& info : infos) {
            if (info.flags & 1)
                throw Refusal{QStringLiteral("文档设有密码。请先在原来的程序里取消密码，另存后再导入。")};
            const qint64 size = qint64(info.uncompressedSize);
            const qint64 packed = qMax<qint64>(1, qint64(info.compressedSize));
            if (size > limits.entryBytes || (size > (1 << 20) && size / packed > limits.ratio))
                throw Refusal{QStringLiteral("文档内的“%1”解压后过大（%2 MB），可能是压缩炸弹，已拒绝。")
                                  .arg(info.name)
                                  .arg(size >> 20)};
            total += size;
            sizes_[info.name] = size;
        }
        if (total > limits.totalBytes)
            throw Refusal{
                QStringLiteral("文档解压后过大（%1 MB），可能是压缩炸弹，已拒绝。").arg(total >> 20)};
    }

    bool has(const QString& name) const { return sizes_.count(name) > 0; }

    QStringList names() const
    {
        QStringList out;
        for (const auto& [name, size] : sizes_)
            out << name;
        return out;
    }

    // The part's bytes, never more than its directory entry declared.
    QByteArray read(const QString& name)
    {
        const auto found = sizes_.find(name);
        if (found == sizes_.end() || !zip_.setCurrentFile(name))
            throw Refusal{damaged.arg(QStringLiteral("缺少 %1").arg(name))};
        QuaZipFile file(&zip_);
        if (!file.open(QIODevice::ReadOnly))
            throw Refusal{damaged.arg(QStringLiteral("无法解压 %1").arg(name))};
        const QByteArray bytes = file.read(found->second + 1);
        if (bytes.size() > found->second)
            throw Refusal{
                QStringLiteral("文档内的“%1”比声明的更大，可能是恶意构造的文件，已拒绝。").arg(name)};
        if (file.getZipError() != UNZ_OK) throw Refusal{damaged.arg(QStringLiteral("无法解压 %1").arg(name))};
        return bytes;
    }

private:
    QuaZip zip_;
    ZipLimits limits_;
    std::map<QString, qint64> sizes_;
};

void checkXml(const QXmlStreamReader& xml, const QString& part)
{
    if (xml.hasError())
        throw Refusal{
            damaged.arg(QStringLiteral("%1 的 XML 有错误：第 %2 行").arg(part).arg(xml.lineNumber()))};
}

// Paragraphs and tables of a Word or OpenDocument text body. Both formats nest the same way:
// tables hold rows, rows cells, cells paragraphs; text lives in runs inside paragraphs.
struct BodyNames {
    QString paragraph, heading, text, tab, lineBreak, spaces, table, row, cell;
    QStringList skipped; // subtrees without text of the body (properties, notes)
};

// Word keeps the numbers of numbered paragraphs ("1." before a question, "A." before an option)
// out of the text: they come from the numbering definitions, level by level.
class WordNumbering
{
public:
    void read(const QByteArray& bytes)
    {
        QXmlStreamReader xml(bytes);
        QString abstractId, numId;
        int level = -1;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement()) continue;
            const QStringView name = xml.name();
            const QString val = xml.attributes().value(QStringLiteral("w:val")).toString();
            if (name == QLatin1String("abstractNum")) {
                abstractId = xml.attributes().value(QStringLiteral("w:abstractNumId")).toString();
                numId.clear();
            } else if (name == QLatin1String("num")) {
                numId = xml.attributes().value(QStringLiteral("w:numId")).toString();
            } else if (name == QLatin1String("abstractNumId") && !numId.isEmpty()) {
                abstractOf_[numId] = val;
            } else if (name == QLatin1String("lvlOverride") && !numId.isEmpty()) {
                level = xml.attributes().value(QStringLiteral("w:ilvl")).toInt();
            } else if (name == QLatin1String("startOverride") && !numId.isEmpty() && level >= 0 &&
                       level < 9) {
                restarts_[numId][level] = val.toInt();
            } else if (name == QLatin1String("lvl") && numId.isEmpty()) {
                level = xml.attributes().value(QStringLiteral("w:ilvl")).toInt();
            } else if (numId.isEmpty() && level >= 0 && level < 9) {
                Level& l = levels_[abstractId][level];
                if (name == QLatin1String("numFmt"))
                    l.format = val;
                else if (name == QLatin1String("lvlText"))
                    l.text = val;
                else if (name == QLatin1String("start"))
                    l.start = val.toInt();
            }
        }
        checkXml(xml, QStringLiteral("word/numbering.xml"));
    }

    // The label of the next paragraph numbered (numId, level): "3." "B、" "（二）"
    QString next(const QString& numId, int level)
    {
        const auto abstract = abstractOf_.find(numId);
        if (abstract == abstractOf_.end() || level < 0 || level >= 9) return {};
        // Lists of one definition continue each other's numbers unless a list restarts them,
        // as a restarted list of options does at every question.
        auto& levels = levels_[abstract->second];
        auto& counters = counters_[abstract->second];
        counters.resize(9, 0);
        if (started_.insert(numId).second) {
            for (const auto& [restartLevel, start] : restarts_[numId]) {
                counters[restartLevel] = 0;
                levels[restartLevel].start = start;
            }
        }
        for (int l = level + 1; l < 9; ++l)
            counters[l] = 0;
        counters[level] = counters[level] == 0 ? levels[level].start : counters[level] + 1;
        QString label = levels[level].text;
        for (int l = 0; l <= level; ++l)
            label.replace(QStringLiteral("%%1").arg(l + 1),
                          formatted(levels[l].format, qMax(counters[l], levels[l].start)));
        return levels[level].format == QLatin1String("bullet") ||
                       levels[level].format == QLatin1String("none")
                   ? QString()
                   : label;
    }

private:
    struct Level {
        QString format = QStringLiteral("decimal"), text;
        int start = 1;
    };

    static QString formatted(const QString& format, int n)
    {
        if (format == QLatin1String("upperLetter") || format == QLatin1String("lowerLetter")) {
            const QChar first = format == QLatin1String("upperLetter") ? QLatin1Char('A') : QLatin1Char('a');
            return n >= 1 && n <= 26 ? QString(QChar(first.unicode() + n - 1)) : QString::number(n);
        }
        if (format.startsWith(QLatin1String("chinese")) || format.startsWith(QLatin1String("ideograph"))) {
            static const QString digits = QStringLiteral("零一二三四五六七八九");
            if (n >= 1 && n <= 10) return n == 10 ? QStringLiteral("十") : QString(digits.at(n));
            if (n < 20) return QStringLiteral("十") + digits.at(n - 10);
            if (n < 100)
                return QString(digits.at(n / 10)) + QStringLiteral("十") +
                       (n % 10 ? QString(digits.at(n % 10)) : QString());
        }
        return QString::number(n);
    }

    std::map<QString, QString> abstractOf_;
    std::map<QString, std::map<int, Level>> levels_;
    std::map<QString, std::vector<int>> counters_;
    std::map<QString, std::map<int, int>> restarts_;
    std::set<QString> started_;
};

void readBody(const QByteArray& bytes, const QString& part, const BodyNames& names, DocumentContent& out,
              WordNumbering* numbering = nullptr)
{
    QXmlStreamReader xml(bytes);
    QString numId;
    int numLevel = 0;
    QString paragraph;
    QStringList cells;
    QString cellText;
    int tableDepth = 0, paragraphDepth = 0, skipDepth = 0, textDepth = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        const QString name = xml.name().toString();
        if (xml.isStartElement() && numbering &&
            (name == QLatin1String("numId") || name == QLatin1String("ilvl"))) {
            // Inside the paragraph's properties, which are otherwise skipped.
            const QString val = xml.attributes().value(QStringLiteral("w:val")).toString();
            if (name == QLatin1String("numId"))
                numId = val;
            else
                numLevel = val.toInt();
        }
        if (xml.isStartElement()) {
            if (skipDepth > 0 || names.skipped.contains(name)) {
                ++skipDepth;
            } else if (name == names.paragraph || name == names.heading) {
                ++paragraphDepth;
                paragraph.clear();
                numId.clear();
                numLevel = 0;
            } else if (name == names.text) {
                ++textDepth;
            } else if (name == names.tab) {
                paragraph += QLatin1Char('\t');
            } else if (name == names.lineBreak) {
                paragraph += QLatin1Char('\n');
            } else if (name == names.spaces) {
                const int count = qBound(1, xml.attributes().value(QStringLiteral("text:c")).toInt(), 1000);
                paragraph += QString(count, QLatin1Char(' '));
            } else if (name == names.table) {
                ++tableDepth;
            } else if (name == names.row && tableDepth == 1) {
                cells.clear();
            } else if (name == names.cell && tableDepth == 1) {
                cellText.clear();
            }
        } else if (xml.isEndElement()) {
            if (skipDepth > 0) {
                --skipDepth;
            } else if (name == names.paragraph || name == names.heading) {
                --paragraphDepth;
                if (numbering && !numId.isEmpty() && numId != QLatin1String("0"))
                    paragraph.prepend(numbering->next(numId, numLevel));
                if (tableDepth > 0) {
                    if (!cellText.isEmpty()) cellText += QLatin1Char('\n');
                    cellText += paragraph;
                } else {
                    out.lines << paragraph;
                }
                paragraph.clear();
            } else if (name == names.text) {
                --textDepth;
            } else if (name == names.cell && tableDepth == 1) {
                cells << cellText;
            } else if (name == names.row && tableDepth == 1) {
                out.tableRows << cells;
                out.lines << cells.join(QLatin1Char('\t'));
            } else if (name == names.table) {
                --tableDepth;
            }
        } else if (xml.isCharacters() && skipDepth == 0 && paragraphDepth > 0 &&
                   (names.text.isEmpty() || textDepth > 0)) {
            paragraph += xml.text();
        }
    }
    checkXml(xml, part);
}

void readDocx(Package& package, DocumentContent& out)
{
    WordNumbering numbering;
    if (package.has(QStringLiteral("word/numbering.xml")))
        numbering.read(package.read(QStringLiteral("word/numbering.xml")));
    // w:t holds the text; field codes (w:instrText) and deleted text (w:delText) are not text,
    // and tab stops in paragraph properties are no tabs.
    readBody(package.read(QStringLiteral("word/document.xml")), QStringLiteral("word/document.xml"),
             {QStringLiteral("p"),
              {},
              QStringLiteral("t"),
              QStringLiteral("tab"),
              QStringLiteral("br"),
              {},
              QStringLiteral("tbl"),
              QStringLiteral("tr"),
              QStringLiteral("tc"),
              {QStringLiteral("pPr"), QStringLiteral("rPr"), QStringLiteral("tblPr"), QStringLiteral("trPr"),
               QStringLiteral("tcPr")}},
             out, &numbering);
}

void readOdt(Package& package, DocumentContent& out)
{
    readBody(package.read(QStringLiteral("content.xml")), QStringLiteral("content.xml"),
             {QStringLiteral("p"),
              QStringLiteral("h"),
              {},
              QStringLiteral("tab"),
              QStringLiteral("line-break"),
              QStringLiteral("s"),
              QStringLiteral("table"),
              QStringLiteral("table-row"),
              QStringLiteral("table-cell"),
              {QStringLiteral("note"), QStringLiteral("annotation")}},
             out);
}

bool rowIsEmpty(const QStringList& row)
{
    return std::all_of(row.begin(), row.end(), [](const QString& c) { return c.trimmed().isEmpty(); });
}

void addRow(DocumentContent& out, const QStringList& row, const ZipLimits& limits)
{
    if (rowIsEmpty(row)) return; // a sheet of a million empty rows costs nothing
    if (out.sheetRows.size() >= limits.rows)
        throw Refusal{QStringLiteral("表格超过 %1 行，请分成几个文件导入。").arg(limits.rows)};
    out.sheetRows << row;
}

// "AB12" → 27 (0-based column of the cell reference)
int columnOfReference(QStringView reference)
{
    int column = 0;
    for (QChar c : reference) {
        if (!c.isLetter()) break;
        column = column * 26 + (c.toUpper().unicode() - 'A' + 1);
        if (column > 16384) return -1;
    }
    return column - 1;
}

QString firstSheetPart(Package& package)
{
    // The workbook lists its sheets in order; the first one's part is named in its relations.
    QString relationId;
    {
        QXmlStreamReader xml(package.read(QStringLiteral("xl/workbook.xml")));
        while (!xml.atEnd() && relationId.isEmpty()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("sheet")) {
                for (const QXmlStreamAttribute& a : xml.attributes())
                    if (a.name() == QLatin1String("id")) relationId = a.value().toString();
            }
        }
        checkXml(xml, QStringLiteral("xl/workbook.xml"));
    }
    const QString relations = QStringLiteral("xl/_rels/workbook.xml.rels");
    if (!relationId.isEmpty() && package.has(relations)) {
        QXmlStreamReader xml(package.read(relations));
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement &&
                xml.name() == QLatin1String("Relationship") &&
                xml.attributes().value(QStringLiteral("Id")) == relationId) {
                QString target = xml.attributes().value(QStringLiteral("Target")).toString();
                target = target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target;
                if (package.has(target)) return target;
            }
        }
        checkXml(xml, relations);
    }
    return QStringLiteral("xl/worksheets/sheet1.xml");
}

void readXlsx(Package& package, DocumentContent& out, const ZipLimits& limits)
{
    QStringList shared;
    const QString sharedPart = QStringLiteral("xl/sharedStrings.xml");
    if (package.has(sharedPart)) {
        QXmlStreamReader xml(package.read(sharedPart));
        QString text;
        int phonetic = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                if (xml.name() == QLatin1String("si"))
                    text.clear();
                else if (xml.name() == QLatin1String("rPh"))
                    ++phonetic;
                else if (xml.name() == QLatin1String("t") && phonetic == 0)
                    text += xml.readElementText();
            } else if (xml.isEndElement()) {
                if (xml.name() == QLatin1String("si"))
                    shared << text;
                else if (xml.name() == QLatin1String("rPh"))
                    --phonetic;
            }
        }
        checkXml(xml, sharedPart);
    }
    const QString sheet = firstSheetPart(package);
    QXmlStreamReader xml(package.read(sheet));
    QStringList row;
    QString type, value;
    int column = -1;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("row")) {
                row.clear();
                column = -1;
            } else if (xml.name() == QLatin1String("c")) {
                const QStringView reference = xml.attributes().value(QStringLiteral("r"));
                column = reference.isEmpty() ? column + 1 : columnOfReference(reference);
                type = xml.attributes().value(QStringLiteral("t")).toString();
                value.clear();
            } else if (xml.name() == QLatin1String("v") || xml.name() == QLatin1String("t")) {
                value += xml.readElementText();
            }
        } else if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("c") && column >= 0) {
                if (type == QLatin1String("s")) {
                    bool ok = false;
                    const int index = value.toInt(&ok);
                    value = ok && index >= 0 && index < shared.size() ? shared.at(index) : QString();
                }
                while (row.size() < column)
                    row << QString();
                if (row.size() == column) row << value;
            } else if (xml.name() == QLatin1String("row")) {
                addRow(out, row, limits);
            }
        }
    }
    checkXml(xml, sheet);
}

void readOds(Package& package, DocumentContent& out, const ZipLimits& limits)
{
    QXmlStreamReader xml(package.read(QStringLiteral("content.xml")));
    QStringList row;
    QString cellText;
    int rowRepeat = 1, cellRepeat = 1, tables = 0, paragraphs = 0;
    bool inCell = false;
    while (!xml.atEnd() && tables < 2) {
        xml.readNext();
        const QStringView name = xml.name();
        if (xml.isStartElement()) {
            if (name == QLatin1String("table")) {
                ++tables;
            } else if (name == QLatin1String("table-row")) {
                row.clear();
                rowRepeat =
                    qMax(1, xml.attributes().value(QStringLiteral("table:number-rows-repeated")).toInt());
            } else if (name == QLatin1String("table-cell") || name == QLatin1String("covered-table-cell")) {
                inCell = true;
                paragraphs = 0;
                cellText.clear();
                cellRepeat =
                    qMax(1, xml.attributes().value(QStringLiteral("table:number-columns-repeated")).toInt());
            } else if (name == QLatin1String("p") && inCell) {
                if (paragraphs++ > 0) cellText += QLatin1Char('\n');
            } else if (name == QLatin1String("s") && inCell) {
                cellText += QString(qBound(1, xml.attributes().value(QStringLiteral("text:c")).toInt(), 1000),
                                    QLatin1Char(' '));
            } else if (name == QLatin1String("line-break") && inCell) {
                cellText += QLatin1Char('\n');
            }
        } else if (xml.isEndElement()) {
            if (name == QLatin1String("table-cell") || name == QLatin1String("covered-table-cell")) {
                inCell = false;
                // Trailing empty cells repeat to the sheet's last column; they add nothing.
                const int copies = cellText.isEmpty() ? qMin(cellRepeat, 64) : qMin(cellRepeat, 1024);
                for (int i = 0; i < copies; ++i)
                    row << cellText;
            } else if (name == QLatin1String("table-row")) {
                for (int i = 0; i < rowRepeat && !rowIsEmpty(row); ++i)
                    addRow(out, row, limits);
            } else if (name == QLatin1String("table")) {
                ++tables;
            }
        } else if (xml.isCharacters() && inCell) {
            cellText += xml.text();
        }
    }
    if (tables < 2) checkXml(xml, QStringLiteral("content.xml"));
}

bool isEncryptedOdf(Package& package)
{
    const QString manifest = QStringLiteral("META-INF/manifest.xml");
    return package.has(manifest) && package.read(manifest).contains("encryption-data");
}

} // namespace

DocumentContent readOfficeDocument(const QString& path, const QString& suffix)
{
    return readOfficeDocument(path, suffix, ZipLimits());
}

DocumentContent readOfficeDocument(const QString& path, const QString& suffix, const ZipLimits& limits)
{
    DocumentContent out;
    try {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw Refusal{QStringLiteral("无法打开文件：%1").arg(file.errorString())};
        // Office keeps a password-protected document in an OLE compound file, not a zip.
        if (file.read(8) == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
            throw Refusal{QStringLiteral("文档设有密码，或是旧版 Office 格式。请先在原来的程序里取消密码，"
                                         "另存为 .docx 或 .xlsx 后再导入。")};
        file.close();
        Package package(path, limits);
        if ((suffix == QLatin1String("odt") || suffix == QLatin1String("ods")) && isEncryptedOdf(package))
            throw Refusal{QStringLiteral("文档设有密码。请先在原来的程序里取消密码，另存后再导入。")};
        if (suffix == QLatin1String("docx"))
            readDocx(package, out);
        else if (suffix == QLatin1String("odt"))
            readOdt(package, out);
        else if (suffix == QLatin1String("xlsx"))
            readXlsx(package, out, limits);
        else if (suffix == QLatin1String("ods"))
            readOds(package, out, limits);
        else
            throw Refusal{QStringLiteral("不支持的文件类型：.%1").arg(suffix)};
    } catch (const Refusal& refusal) {
        out = DocumentContent();
        out.error = refusal.message;
    }
    return out;
}

} // namespace qiming
