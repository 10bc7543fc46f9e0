#include "wrong_book.h"

#include "richtext/odt.h"
#include "richtext/rtf.h"
#include "store/database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFragment>

#include <memory>

namespace qiming {

namespace {

// The wrong set as the redo practice takes it: a negative wrong balance, not discarded.
const QString kWrongWhere = QStringLiteral(
    "ifnull(a.E4,0) < 0 and ifnull(a.F1,0) <> 1 and substr(ifnull(a.A10,''), 1, length(?1)) = ?1");

QFont bookFont(int pointSize, bool bold = false)
{
    QFont f;
    // WenQuanYi Micro Hei first: it has no CJK radical code points, so each glyph embedded in a
    // PDF names its one ideograph. (A font mapping 人 and the radical ⼈ to one glyph lets the
    // PDF name the radical, and the text cannot be searched or copied.)
    f.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                   QStringLiteral("Microsoft YaHei"), QStringLiteral("AR PL UMing CN")});
    f.setPointSize(pointSize);
    f.setBold(bold);
    return f;
}

class BookWriter {
public:
    explicit BookWriter(QTextDocument& doc) : doc_(doc), cursor_(&doc) {}

    void heading(const QString& text, int level)
    {
        QTextBlockFormat block;
        block.setHeadingLevel(level);
        block.setTopMargin(level == 1 ? 0 : 14);
        block.setBottomMargin(6);
        if (level == 1)
            block.setAlignment(Qt::AlignHCenter);
        QTextCharFormat chars;
        chars.setFont(bookFont(level == 1 ? 20 : 15, true));
        newBlock(block, chars);
        cursor_.insertText(text, chars);
    }

    void line(const QString& label, const QString& text, const QColor& color = Qt::black)
    {
        newBlock(QTextBlockFormat(), plain());
        QTextCharFormat bold = plain();
        bold.setFontWeight(QFont::Bold);
        bold.setForeground(color);
        cursor_.insertText(label, bold);
        cursor_.insertText(text, plain());
    }

    // An answer line: label and answer in a larger bold face, so they stand out of the text.
    void answer(const QString& label, const QString& text, const QColor& color)
    {
        QTextBlockFormat block;
        block.setTopMargin(4);
        newBlock(block, plain());
        QTextCharFormat big = plain();
        big.setFont(bookFont(13, true));
        big.setForeground(color);
        cursor_.insertText(label + text, big);
    }

    // Stored rich or plain text, formatting and pictures kept; nothing when empty.
    void rich(const QVariant& value)
    {
        QTextDocument source;
        source.setDefaultFont(bookFont(11));
        richtext::decodeValue(value, source);
        if (source.isEmpty())
            return;
        copyImages(source);
        newBlock(QTextBlockFormat(), plain());
        cursor_.insertFragment(QTextDocumentFragment(&source));
    }

    void rule()
    {
        QTextBlockFormat block;
        block.setBottomMargin(10);
        newBlock(block, plain());
        QTextCharFormat grey = plain();
        grey.setForeground(QColor(0x99, 0x99, 0x99));
        cursor_.insertText(QString(40, QChar(0x2500)), grey);
    }

private:
    static QTextCharFormat plain()
    {
        QTextCharFormat f;
        f.setFont(bookFont(11));
        return f;
    }

    void newBlock(const QTextBlockFormat& block, const QTextCharFormat& chars)
    {
        if (started_)
            cursor_.insertBlock(block, chars);
        else {
            cursor_.setBlockFormat(block);
            cursor_.setBlockCharFormat(chars);
            started_ = true;
        }
    }

    // Pictures live in the source document's resources: they come along under their names.
    void copyImages(const QTextDocument& source)
    {
        for (QTextBlock b = source.begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat f = it.fragment().charFormat();
                if (!f.isImageFormat())
                    continue;
                const QString name = f.toImageFormat().name();
                const QVariant image = source.resource(QTextDocument::ImageResource, QUrl(name));
                if (image.isValid())
                    doc_.addResource(QTextDocument::ImageResource, QUrl(name), image);
            }
    }

    QTextDocument& doc_;
    QTextCursor cursor_;
    bool started_ = false;
};

// The answer texts as the candidate saw them on the answer pages.
QString answerText(const QString& answer, int type)
{
    if (answer.isEmpty())
        return QStringLiteral("（未作答）");
    if (type == 31 && (answer == QLatin1String("A") || answer == QLatin1String("B")))
        return answer == QLatin1String("A") ? QStringLiteral("对") : QStringLiteral("错");
    if (type != 11 && type != 14 && (answer == QLatin1String("0") || answer == QLatin1String("1")))
        return answer == QLatin1String("1") ? QStringLiteral("会") : QStringLiteral("不会");
    return answer;
}

// Every type but choice and true/false is self-assessed: its stored answer only says "会", and
// its model answer is the explanation.
bool isSelfAssessed(int type)
{
    return type != 11 && type != 14 && type != 31;
}

bool hasText(const QVariant& value)
{
    return !value.toString().trimmed().isEmpty() || !value.toByteArray().isEmpty();
}

} // namespace

int wrongQuestionCount(const Database& db, const WrongBookScope& scope)
{
    return db.scalar(QStringLiteral("select count(*) from tab_answ a where ") + kWrongWhere, {scope.code()}).toInt();
}

int buildWrongBook(const Database& db, const WrongBookScope& scope, const QString& title, QTextDocument& doc)
{
    doc.clear();
    doc.setDefaultFont(bookFont(11));
    BookWriter out(doc);
    out.heading(title, 1);

    QHash<QString, QString> chapterNames;
    for (const QVariantList& r : db.rows(QStringLiteral("select C1, C2 from tab_kmmc")))
        chapterNames.insert(r.value(0).toString(), r.value(1).toString());
    QHash<int, QString> typeNames;
    for (int s = 5; s >= 1; --s) {
        const QString table = QStringLiteral("tab_tx%1").arg(s);
        if (db.hasTable(table))
            for (const QVariantList& r : db.rows(QStringLiteral("select A1, B1 from %1").arg(table)))
                typeNames.insert(r.value(0).toInt(), r.value(1).toString());
    }

    const QVector<QVariantList> rows = db.rows(
        QStringLiteral("select a.A1, a.A10, a.A13, a.E2, a.A2, a.A14, e.A15, e.jx, t.A15, "
                       "a.K3, a.K4, a.K5, a.K6, a.K7, a.K8, a.K9, a.K10, a.K11, a.K12 from tab_answ a "
                       "left join tab_exer e on e.A1 = a.A1 "
                       "left join tab_title t on instr(a.A1, '-') > 0 and t.A1 = substr(a.A1, 1, 16) where ") +
            kWrongWhere + QStringLiteral(" order by a.A10, a.A13, a.A1"),
        {scope.code()});
    if (rows.isEmpty()) {
        out.line(QString(), QStringLiteral("错题集中没有题目。"));
        return 0;
    }
    QString chapter;
    int number = 0;
    for (const QVariantList& r : rows) {
        const QString code = r.value(1).toString();
        if (number == 0 || code != chapter) {
            chapter = code;
            QStringList path;
            for (int n = 1; n <= code.size(); ++n)
                if (chapterNames.contains(code.left(n)))
                    path << chapterNames.value(code.left(n));
            out.heading(path.isEmpty() ? QStringLiteral("未归类习题") : path.join(QStringLiteral(" · ")), 2);
        }
        ++number;
        const int type = r.value(2).toInt();
        out.line(QStringLiteral("第%1题　").arg(number),
                 QStringLiteral("%1　%2").arg(typeNames.value(type, QStringLiteral("未知题型")), r.value(0).toString()));
        out.rich(r.value(8)); // the shared stem of a multi-part question
        out.rich(r.value(6));
        out.answer(QStringLiteral("你的答案："), answerText(r.value(3).toString(), type), QColor(0xB0, 0x20, 0x20));
        if (isSelfAssessed(type)) {
            if (hasText(r.value(7))) {
                out.answer(QStringLiteral("参考答案："), QString(), QColor(0x1A, 0x7A, 0x2A));
                out.rich(r.value(7));
            } else {
                out.answer(QStringLiteral("参考答案："), QStringLiteral("（题库中没有参考答案）"), QColor(0x1A, 0x7A, 0x2A));
            }
        } else {
            out.answer(QStringLiteral("正确答案："), answerText(r.value(4).toString(), type), QColor(0x1A, 0x7A, 0x2A));
            if (hasText(r.value(7))) {
                out.line(QStringLiteral("解析："), QString());
                out.rich(r.value(7));
            }
        }
        QStringList articles;
        for (int k = 9; k < 19; ++k) {
            const QString ftid = r.value(k).toString();
            if (ftid.isEmpty())
                continue;
            const QVariantList a = db.rows(QStringLiteral("select r.sn, f.n from tab_rule r left join tab_fgmc f "
                                                          "on f.id = r.id where r.ftid = ?"),
                                           {ftid})
                                       .value(0);
            articles << (a.isEmpty() ? ftid
                                     : (a.value(1).toString().trimmed() + QLatin1Char(' ') +
                                        a.value(0).toString().trimmed())
                                           .trimmed());
        }
        if (!articles.isEmpty())
            out.line(QStringLiteral("相关考点："), articles.join(QStringLiteral("；")));
        const QString note = r.value(5).toString();
        if (!note.trimmed().isEmpty())
            out.line(QStringLiteral("我的笔记："), note);
        out.rule();
    }
    return number;
}

QString wrongBookFolder()
{
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        documents = QDir::homePath();
    return QDir(documents).filePath(QStringLiteral("启明学堂"));
}

QString saveWrongBook(const QTextDocument& doc, BookFormat format, const QString& folder, const QString& baseName,
                      QString* error)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return QString();
    };
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("无法建立文件夹：\n%1").arg(QDir::toNativeSeparators(folder)));
    QString name = baseName.trimmed();
    name.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|]")), QStringLiteral("_"));
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        name.prepend(QStringLiteral("错题本"));
    const QString suffix = format == BookFormat::Pdf ? QStringLiteral(".pdf") : QStringLiteral(".odt");
    const QDir dir(folder);
    // The file is created only when no file of the name exists (NewOnly), so even a file made
    // between the check and the write is never replaced.
    QFile file;
    for (int n = 1; n < 1000; ++n) {
        file.setFileName(dir.filePath(n == 1 ? name + suffix : QStringLiteral("%1 (%2)%3").arg(name).arg(n).arg(suffix)));
        if (file.exists())
            continue;
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            break;
        if (!file.exists())
            return fail(QStringLiteral("无法在文件夹中保存文件（可能没有写入权限或磁盘已满）：\n%1")
                            .arg(QDir::toNativeSeparators(folder)));
    }
    if (!file.isOpen())
        return fail(QStringLiteral("文件夹中同名的文件太多：\n%1").arg(QDir::toNativeSeparators(folder)));
    bool written = false;
    if (format == BookFormat::Odt) {
        written = writeOpenDocumentText(doc, &file);
    } else {
        QPdfWriter pdf(&file);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(18, 18, 18, 18), QPageLayout::Millimeter);
        pdf.setTitle(QFileInfo(file.fileName()).completeBaseName());
        pdf.setCreator(QStringLiteral("启明学堂"));
        // Printing lays out a copy, so the caller's document keeps its own page size.
        std::unique_ptr<QTextDocument> copy(doc.clone());
        copy->print(&pdf);
        written = true;
    }
    file.close();
    if (!written || file.error() != QFileDevice::NoError || file.size() == 0) {
        file.remove();
        return fail(QStringLiteral("保存文件时出错（可能磁盘已满）：\n%1")
                        .arg(QDir::toNativeSeparators(file.fileName())));
    }
    return file.fileName();
}

} // namespace qiming
