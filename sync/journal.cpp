#include "journal.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>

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

JournalEvent eventFromJson(const QJsonObject& body)
{
    JournalEvent e;
    e.seq = body.value(QStringLiteral("s")).toInteger();
    e.ord = body.value(QStringLiteral("o")).toInteger();
    e.kind = body.value(QStringLiteral("k")).toString();
    e.body = body;
    return e;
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

JournalFile readJournal(const QString& path)
{
    JournalFile j;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        j.detail = file.errorString();
        return j;
    }
    const QByteArray all = file.readAll();
    j.status = JournalFile::Status::NotAJournal;
    const int headerEnd = int(all.indexOf('\n'));
    const QByteArray header = all.left(headerEnd < 0 ? all.size() : headerEnd);
    const QList<QByteArray> fields = header.split(' ');
    if (fields.value(0) != kMagic) {
        j.detail = QStringLiteral("no journal header");
        return j;
    }
    // The format is read before anything else: a newer program may write everything after it
    // differently.
    bool numeric = false;
    j.format = fields.value(1).toInt(&numeric);
    if (numeric && j.format > kJournalFormat) {
        j.status = JournalFile::Status::NewerFormat;
        j.detail = QStringLiteral("format %1").arg(j.format);
        return j;
    }
    if (headerEnd < 0 || fields.size() != 5 || !numeric || j.format < 1 ||
        fields[4] != check(header.left(header.lastIndexOf(' ')))) {
        j.status = JournalFile::Status::Incomplete;
        j.detail = QStringLiteral("header incomplete");
        return j;
    }
    j.product = QUrl::fromPercentEncoding(fields[2]);
    j.device = QUrl::fromPercentEncoding(fields[3]);

    qint64 expected = 1;
    int pos = headerEnd + 1;
    while (pos < all.size()) {
        const int end = int(all.indexOf('\n', pos));
        QByteArray text;
        if (end < 0 || !verified(all.mid(pos, end - pos), &text)) {
            j.status = JournalFile::Status::Incomplete;
            j.detail = QStringLiteral("record %1 incomplete").arg(expected);
            j.events.clear();
            return j;
        }
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
        const JournalEvent e = doc.isObject() ? eventFromJson(doc.object()) : JournalEvent{};
        if (e.seq != expected || e.kind.isEmpty()) {
            j.status = JournalFile::Status::Incomplete;
            j.detail = QStringLiteral("record %1 out of sequence").arg(expected);
            j.events.clear();
            return j;
        }
        j.events << e;
        ++expected;
        pos = end + 1;
    }
    j.status = JournalFile::Status::Ok;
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
