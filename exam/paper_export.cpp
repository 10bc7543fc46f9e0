#include "paper_export.h"

#include "richtext/rtf.h"
#include "store/data_module.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextDocumentWriter>
#include <QTextBlockFormat>

#include <cerrno>
#include <map>
#include <set>

#include <fcntl.h>
#include <unistd.h>

namespace qiming {

namespace {

struct TypeFigures {
    QString name = QStringLiteral("未知题型");
    qint64 count = 0;
    qint64 score = 0;
};

// Writes at the end of the document the way a person types: text, paragraph marks, pasted
// rich text and page breaks.
class DocumentTypist {
public:
    explicit DocumentTypist(QTextDocument& doc) : cursor_(&doc) { cursor_.movePosition(QTextCursor::End); }
    void typeText(const QString& text) { cursor_.insertText(text); }
    void typeParagraph() { cursor_.insertBlock(); }
    // Pastes a stored rich or plain text; an empty one adds nothing.
    void paste(const QVariant& value)
    {
        QTextDocument source;
        richtext::decodeValue(value, source);
        if (source.isEmpty())
            return;
        cursor_.insertFragment(QTextDocumentFragment(&source));
    }
    void insertBreak()
    {
        QTextBlockFormat format;
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        cursor_.insertBlock(format);
    }

private:
    QTextCursor cursor_;
};

} // namespace

QString ChineseOrdinal(int n)
{
    static const char* const ordinals[] = {"一、", "二、", "三、", "四、", "五、"};
    return n >= 1 && n <= 5 ? QString::fromUtf8(ordinals[n - 1]) : QStringLiteral("--");
}

void buildPaperDocument(TDM1& dm, int subject, const QString& table, const QString& title, QTextDocument& doc)
{
    Database& db = dm.ADOCn1;
    std::map<qint64, TypeFigures> types;
    for (const auto& row : db.rows(QStringLiteral("select A1, B1, B2, B3 from tab_tx%1").arg(subject))) {
        TypeFigures& t = types[row.value(0).toLongLong()];
        t.name = row.value(1).toString();
        t.count = row.value(2).toLongLong();
        t.score = row.value(3).toLongLong();
    }
    // A clone of the paper's rows: walking it leaves the exam window's question alone.
    const auto paper = db.rows(QStringLiteral("select a1, a2, a13, jx, k3, k4, k5, k6, k7, k8, k9, k10, k11, k12 from ") +
                               Database::quoteIdentifier(table) + QStringLiteral(" order by A13, A1"));

    DocumentTypist out(doc);
    out.typeText(title);
    for (int i = 0; i < 3; ++i)
        out.typeParagraph();

    std::set<qint64> headed;
    int section = 0;
    for (int r = 0; r < paper.size(); ++r) {
        const QVariantList& q = paper[r];
        const QString id = q.value(0).toString();
        const qint64 type = q.value(2).toLongLong();
        if (headed.insert(type).second) {
            const TypeFigures t = types.count(type) ? types[type] : TypeFigures();
            out.typeText(ChineseOrdinal(++section) + t.name + QStringLiteral("[共%1题，每题%2分，总计%3分]")
                                                                  .arg(t.count)
                                                                  .arg(t.score)
                                                                  .arg(t.count * t.score));
            out.typeParagraph();
        }
        if (id.size() != 12) {
            out.paste(db.scalar(QStringLiteral("select a15 from tab_title where a1=?"), {id.left(16)}));
            out.typeParagraph();
        }
        out.typeText(QString::number(r + 1) + QStringLiteral("、"));
        out.paste(db.scalar(QStringLiteral("select a15 from tab_exer where a1=?"), {id}));
        out.typeParagraph();
    }

    out.insertBreak();
    out.typeText(QStringLiteral("答案："));
    for (int i = 0; i < 3; ++i)
        out.typeParagraph();

    for (int r = 0; r < paper.size(); ++r) {
        const QVariantList& q = paper[r];
        const QString answer = q.value(1).toString();
        const qint64 type = q.value(2).toLongLong();
        out.typeText(QStringLiteral("第%1题").arg(r + 1));
        out.typeParagraph();
        if (type == 11 || type == 14) {
            out.typeText(QStringLiteral("试题答案：") + answer);
            out.typeParagraph();
        } else if (type == 31) {
            const QString verdict = answer == QLatin1String("A")   ? QStringLiteral("正确")
                                    : answer == QLatin1String("B") ? QStringLiteral("错误")
                                                                   : answer;
            out.typeText(QStringLiteral("试题答案：") + verdict);
            out.typeParagraph();
        }
        if (q.value(3).isValid()) {
            out.typeText(QStringLiteral("试题解析："));
            out.typeParagraph();
            out.paste(q.value(3));
            out.typeParagraph();
        }
        if (q.value(4).isValid()) {
            out.typeText(QStringLiteral("考点："));
            out.typeParagraph();
            for (int k = 4; k <= 13; ++k) {
                const QString v = q.value(k).toString().trimmed();
                if (v.isEmpty())
                    continue;
                const auto article = db.rows(QStringLiteral("select sn, n, id from tab_rule where ftid=?"), {v});
                const QString sn = article.isEmpty() ? QString() : article[0].value(0).toString();
                // The law is looked up by the id's first four characters; catalogues whose laws
                // carry other id lengths name it through the article's own entry.
                QVariant law = db.scalar(QStringLiteral("select n from tab_fgmc where id=?"), {v.left(4)});
                if (!law.isValid() && !article.isEmpty())
                    law = db.scalar(QStringLiteral("select n from tab_fgmc where id=?"), {article[0].value(2)});
                out.typeText(law.isValid() ? law.toString() + QLatin1Char(' ') + sn + QStringLiteral("；")
                                           : sn + QStringLiteral("；"));
                out.typeParagraph();
                out.paste(article.isEmpty() ? QVariant() : article[0].value(1));
                out.typeParagraph();
            }
        }
    }
}

bool writeNewFile(const QString& path, const QByteArray& bytes, QString* error)
{
    const QByteArray native = QFile::encodeName(path);
    const auto fail = [&](int code) {
        if (!error)
            return false;
        const QString shown = QDir::toNativeSeparators(path);
        switch (code) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            *error = QStringLiteral("磁盘空间不足，无法写入“%1”。").arg(shown);
            break;
        case EACCES:
        case EPERM:
        case EROFS:
            *error = QStringLiteral("文件夹“%1”只读。").arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
            break;
        case EEXIST:
        case ELOOP:
            *error = QStringLiteral("“%1”已经存在。").arg(shown);
            break;
        default:
            *error = QStringLiteral("无法写入“%1”。").arg(shown);
        }
        return false;
    };
    // O_EXCL refuses anything at the path, a link included, wherever it leads.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return fail(errno);
    int code = 0;
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            code = n < 0 ? errno : ENOSPC;
            break;
        }
        done += n;
    }
    // A full disk may only show when the written pages go out.
    if (code == 0 && ::fsync(fd) != 0)
        code = errno;
    if (::close(fd) != 0 && code == 0)
        code = errno;
    if (code == 0)
        return true;
    ::unlink(native.constData());
    return fail(code);
}

bool writeOpenDocument(const QTextDocument& doc, const QString& path, QString* error)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QTextDocumentWriter writer(&buffer, QByteArrayLiteral("ODF"));
    if (!writer.write(&doc) || buffer.data().isEmpty()) {
        if (error)
            *error = QStringLiteral("无法生成文档。");
        return false;
    }
    return writeNewFile(path, buffer.data(), error);
}

} // namespace qiming
