#include "journal.h"

#include <QCryptographicHash>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qiming::sync {

namespace {

const QByteArray kMagic = QByteArrayLiteral("QIMING-JOURNAL");

QByteArray check(const QByteArray& text)
{
    return QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex().left(16);
}

// "<check> <text>" without its newline: the text, or nothing when the check fails.
bool verified(const QByteArray& line, QByteArray* text)
{
    const int space = int(line.indexOf(' '));
    if (space != 16)
        return false;
    *text = line.mid(17);
    return line.left(16) == check(*text);
}

// Reads the fields of one event, each against its type and range; the first wrong one is
// named in `why`.
class Fields {
public:
    Fields(const QJsonObject& body, QString* why) : body_(body), why_(why) {}

    bool optionalInteger(const char* key, qint64 min, qint64 max)
    {
        return !body_.contains(QLatin1String(key)) || integer(key, min, max);
    }
    bool integer(const char* key, qint64 min, qint64 max, qint64* out = nullptr)
    {
        const QJsonValue v = body_.value(QLatin1String(key));
        const double d = v.toDouble(std::nan(""));
        const qint64 n = v.toInteger(std::numeric_limits<qint64>::min());
        if (!v.isDouble() || !(d >= double(min) && d <= double(max)) || n < min || n > max)
            return fail(key);
        if (out)
            *out = n;
        return true;
    }
    bool number(const char* key, double min, double max)
    {
        const QJsonValue v = body_.value(QLatin1String(key));
        const double d = v.toDouble(std::nan(""));
        return v.isDouble() && std::isfinite(d) && d >= min && d <= max ? true : fail(key);
    }
    bool text(const char* key, int minLength, int maxLength, QString* out = nullptr)
    {
        const QJsonValue v = body_.value(QLatin1String(key));
        const QString s = v.toString();
        if (!v.isString() || s.size() < minLength || s.size() > maxLength)
            return fail(key);
        if (out)
            *out = s;
        return true;
    }
    bool optionalText(const char* key, int minLength, int maxLength)
    {
        return !body_.contains(QLatin1String(key)) || text(key, minLength, maxLength);
    }
    bool day(const char* key, bool optional = false)
    {
        if (optional && !body_.contains(QLatin1String(key)))
            return true;
        QString s;
        return text(key, 10, 10, &s) && QDate::fromString(s, Qt::ISODate).isValid() ? true : fail(key);
    }
    bool flag(const char* key, bool optional = false)
    {
        if (optional && !body_.contains(QLatin1String(key)))
            return true;
        return body_.value(QLatin1String(key)).isBool() ? true : fail(key);
    }
    bool texts(const char* key, int maxCount, int maxLength)
    {
        if (!body_.contains(QLatin1String(key)))
            return true;
        const QJsonValue v = body_.value(QLatin1String(key));
        if (!v.isArray() || v.toArray().size() > maxCount)
            return fail(key);
        for (const QJsonValue& item : v.toArray())
            if (!item.isString() || item.toString().size() > maxLength)
                return fail(key);
        return true;
    }
    bool integers(const char* key, int maxCount, qint64 min, qint64 max)
    {
        if (!body_.contains(QLatin1String(key)))
            return true;
        const QJsonValue v = body_.value(QLatin1String(key));
        if (!v.isArray() || v.toArray().size() > maxCount)
            return fail(key);
        for (const QJsonValue& item : v.toArray()) {
            const qint64 n = item.toInteger(std::numeric_limits<qint64>::min());
            if (!item.isDouble() || n < min || n > max)
                return fail(key);
        }
        return true;
    }

private:
    bool fail(const char* key)
    {
        *why_ = QStringLiteral("field \"%1\"").arg(QLatin1String(key));
        return false;
    }
    const QJsonObject& body_;
    QString* why_;
};

bool validFields(const QString& kind, Fields& f)
{
    if (kind == QLatin1String("answer"))
        return f.text("q", 1, 32) && f.text("a", 0, 64) && f.flag("x") && f.optionalText("w", 0, 32) &&
               f.flag("h", true) && f.flag("r", true);
    if (kind == QLatin1String("discard"))
        return f.text("q", 1, 32) && f.flag("on");
    if (kind == QLatin1String("note"))
        return f.text("q", 1, 32) && f.text("n", 0, kMaxNoteChars) && f.texts("p", 10000, 64);
    if (kind == QLatin1String("plan"))
        return f.integer("pm", 0, 100) && f.integer("pa", 0, 100000) && f.integer("pt", 0, 100000) &&
               f.text("ed", 0, 10) && f.optionalInteger("rc", 1, 9999) && f.optionalInteger("rd", 0, 365) &&
               f.integers("ps", 16, 1, 99);
    if (kind == QLatin1String("study"))
        return f.integer("sec", 0, kMaxStudySeconds) && f.day("sd", true);
    if (kind == QLatin1String("paper"))
        return f.text("paper", 1, 64) && f.integer("subj", 0, 99) && f.number("score", 0, kMaxPaperScore) &&
               f.text("el", 0, 16);
    if (kind == QLatin1String("paper-removed"))
        return f.text("paper", 1, 64);
    // A kind of a later version: kept, not applied; only its common fields are read.
    return f.optionalText("q", 1, 32);
}

// A file opened for reading only when it is a regular file reached without a symbolic link.
bool openRegular(const QString& path, QFile& file, qint64* size, QString* why)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *why = errno == ELOOP ? QStringLiteral("a symbolic link") : QString::fromLocal8Bit(strerror(errno));
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        *why = QStringLiteral("not a regular file");
        return false;
    }
    *size = st.st_size;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        *why = file.errorString();
        return false;
    }
    return true;
}

} // namespace

QString journalFileName(const QString& device)
{
    return QStringLiteral("qiming-") + device + QStringLiteral(".journal");
}

QString deviceOfJournalFile(const QString& fileName)
{
    static const QRegularExpression name(QStringLiteral("^qiming-([0-9a-f]{32})\\.journal$"));
    const QRegularExpressionMatch m = name.match(fileName);
    return m.hasMatch() ? m.captured(1) : QString();
}

bool parseEvent(const QByteArray& json, JournalEvent* e, QString* why)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (!doc.isObject()) {
        *why = QStringLiteral("not a JSON object");
        return false;
    }
    const QJsonObject body = doc.object();
    Fields f(body, why);
    QString kind;
    if (!f.integer("s", 1, kMaxSeq, &e->seq) || !f.integer("o", 0, kMaxOrd, &e->ord) || !f.text("k", 1, 32, &kind) ||
        !f.integer("t", 0, kMaxWallMs) || !f.day("d") || !validFields(kind, f))
        return false;
    e->kind = kind;
    e->body = body;
    e->json = json;
    return true;
}

QByteArray recordLine(const QByteArray& json)
{
    return check(json) + ' ' + json + '\n';
}

QByteArray headerLine(const QString& product, const QString& device)
{
    const QByteArray text = kMagic + ' ' + QByteArray::number(kJournalFormat) + ' ' +
                            QUrl::toPercentEncoding(product) + ' ' + QUrl::toPercentEncoding(device);
    return text + ' ' + check(text) + '\n';
}

JournalFile readJournal(const QString& path, const JournalMark* from)
{
    using Status = JournalFile::Status;
    JournalFile j;
    if (!QFile::exists(path) && !QFileInfo(path).isSymLink()) {
        j.detail = QStringLiteral("missing");
        return j;
    }
    QFile file;
    qint64 size = 0;
    if (!openRegular(path, file, &size, &j.detail)) {
        j.status = Status::Refused;
        return j;
    }
    if (size > kMaxJournalBytes) {
        j.status = Status::Refused;
        j.detail = QStringLiteral("larger than %1 MB").arg(kMaxJournalBytes >> 20);
        return j;
    }

    // The file is read as a stream, line by line, never past the limit (a file may grow while
    // it is read).
    QByteArray buffer;
    qint64 offset = 0; // of buffer[0] in the file
    qint64 readTotal = 0;
    bool atEnd = false;
    const auto nextLine = [&](QByteArray* line, qint64* start) -> bool {
        for (;;) {
            const qsizetype nl = buffer.indexOf('\n');
            if (nl >= 0) {
                *line = buffer.left(nl);
                *start = offset;
                buffer.remove(0, nl + 1);
                offset += nl + 1;
                return true;
            }
            if (atEnd || buffer.size() > kMaxLineBytes)
                return false;
            const QByteArray chunk = file.read(64 * 1024);
            readTotal += chunk.size();
            if (chunk.isEmpty() || readTotal > kMaxJournalBytes)
                atEnd = true;
            else
                buffer += chunk;
        }
    };

    qint64 expected = 1;
    QByteArray line;
    qint64 start = 0;
    bool resumed = false;
    if (from && from->offset > 0 && from->offset < size && file.seek(from->offset)) {
        offset = from->offset;
        QByteArray text;
        JournalEvent e;
        QString why;
        if (nextLine(&line, &start) && line.left(16) == from->check && verified(line, &text) &&
            parseEvent(text, &e, &why) && e.seq == from->seq) {
            resumed = true;
            j.format = from->format;
            j.product = from->product;
            j.device = from->device;
            j.mark = *from;
            expected = from->seq + 1;
        } else {
            file.seek(0);
            buffer.clear();
            offset = 0;
            readTotal = 0;
            atEnd = false;
        }
    }

    if (!resumed) {
        j.status = Status::NotAJournal;
        const bool whole = nextLine(&line, &start);
        const QByteArray header = whole ? line : buffer.left(256);
        const QList<QByteArray> fields = header.split(' ');
        if (fields.value(0) != kMagic) {
            j.detail = QStringLiteral("no journal header");
            return j;
        }
        // The format is read before anything else: a newer program may write everything after
        // it differently.
        bool numeric = false;
        j.format = fields.value(1).toInt(&numeric);
        if (numeric && j.format > kJournalFormat) {
            j.status = Status::NewerFormat;
            j.detail = QStringLiteral("format %1").arg(j.format);
            return j;
        }
        if (!whole || fields.size() != 5 || !numeric || j.format < 1 ||
            fields[4] != check(header.left(header.lastIndexOf(' ')))) {
            j.status = Status::Incomplete;
            j.detail = QStringLiteral("header incomplete");
            return j;
        }
        j.product = QUrl::fromPercentEncoding(fields[2]);
        j.device = QUrl::fromPercentEncoding(fields[3]);
        j.mark = {offset, 0, QByteArray(), j.format, j.product, j.device};
    }

    for (;;) {
        if (!nextLine(&line, &start)) {
            if (readTotal > kMaxJournalBytes) {
                j.status = Status::Refused;
                j.detail = QStringLiteral("larger than %1 MB").arg(kMaxJournalBytes >> 20);
                return j;
            }
            if (!buffer.isEmpty()) {
                j.status = Status::Incomplete;
                j.detail = QStringLiteral("record %1 incomplete").arg(expected);
                return j;
            }
            break;
        }
        QByteArray text;
        if (!verified(line, &text)) {
            j.status = Status::Incomplete;
            j.detail = QStringLiteral("record %1 incomplete").arg(expected);
            return j;
        }
        JournalEvent e;
        QString why;
        if (!parseEvent(text, &e, &why) || e.seq != expected) {
            j.status = Status::Damaged;
            j.detail = why.isEmpty() ? QStringLiteral("record %1 out of sequence").arg(expected)
                                     : QStringLiteral("record %1: %2").arg(expected).arg(why);
            return j;
        }
        j.mark = {start, e.seq, line.left(16), j.format, j.product, j.device};
        j.events << e;
        ++expected;
    }
    j.status = Status::Ok;
    return j;
}

bool rewriteJournal(const QString& path, const QString& product, const QString& device,
                    const QVector<QByteArray>& jsonLines, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    QByteArray text = headerLine(product, device);
    for (const QByteArray& json : jsonLines)
        text += recordLine(json);
    file.write(text);
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

bool appendToJournal(const QString& path, const QVector<QByteArray>& jsonLines, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        *error = file.errorString();
        return false;
    }
    // One write: a reader sees the new records whole or sees an unfinished line it refuses.
    QByteArray text;
    for (const QByteArray& json : jsonLines)
        text += recordLine(json);
    if (file.write(text) != text.size() || !file.flush()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace qiming::sync
