#include "odt.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTextDocumentWriter>

#include <zlib.h>

namespace qiming {

namespace {

quint32 le(const QByteArray& data, qsizetype at, int bytes)
{
    quint32 value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | quint8(data.at(at + i));
    return value;
}

void putLe(QByteArray& out, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

// Raw deflate (no zlib header), as zip entries hold it; `size` is the expected result size.
bool inflateRaw(const QByteArray& in, quint32 size, QByteArray& out)
{
    out.resize(qsizetype(size));
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return false;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    z.avail_in = uInt(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int rc = inflate(&z, Z_FINISH);
    const bool ok = rc == Z_STREAM_END && z.total_out == size;
    inflateEnd(&z);
    return ok;
}

QByteArray deflateRaw(const QByteArray& in)
{
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    QByteArray out;
    out.resize(qsizetype(deflateBound(&z, uLong(in.size()))));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    z.avail_in = uInt(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return rc == Z_STREAM_END ? out : QByteArray();
}

// A zip archive of the entries; "mimetype" (first, as OpenDocument requires) is stored, the rest
// deflated.
QByteArray writeZip(const QList<QPair<QString, QByteArray>>& entries)
{
    QByteArray out, central;
    const quint16 time = 0, date = (2000 - 1980) << 9 | 1 << 5 | 1; // a fixed stamp: same input, same file
    for (const auto& entry : entries) {
        const QString& name = entry.first;
        const QByteArray& content = entry.second;
        const bool store = name == QLatin1String("mimetype");
        const QByteArray data = store ? content : deflateRaw(content);
        const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(content.constData()), uInt(content.size())));
        const QByteArray fileName = name.toUtf8();
        const quint32 offset = quint32(out.size());
        auto header = [&](QByteArray& to, bool centralRecord) {
            putLe(to, centralRecord ? 0x02014b50 : 0x04034b50, 4);
            if (centralRecord)
                putLe(to, 20, 2); // made by
            putLe(to, 20, 2);     // needed
            putLe(to, 1 << 11, 2); // names in UTF-8
            putLe(to, store ? 0 : 8, 2);
            putLe(to, time, 2);
            putLe(to, date, 2);
            putLe(to, crc, 4);
            putLe(to, quint32(data.size()), 4);
            putLe(to, quint32(content.size()), 4);
            putLe(to, quint32(fileName.size()), 2);
            putLe(to, 0, 2); // extra
            if (centralRecord) {
                putLe(to, 0, 2); // comment
                putLe(to, 0, 2); // disk
                putLe(to, 0, 2); // internal attributes
                putLe(to, 0, 4); // external attributes
                putLe(to, offset, 4);
            }
            to.append(fileName);
        };
        header(out, false);
        out.append(data);
        header(central, true);
    }
    const quint32 centralAt = quint32(out.size());
    out.append(central);
    putLe(out, 0x06054b50, 4);
    putLe(out, 0, 2);
    putLe(out, 0, 2);
    putLe(out, quint32(entries.size()), 2);
    putLe(out, quint32(entries.size()), 2);
    putLe(out, quint32(central.size()), 4);
    putLe(out, centralAt, 4);
    putLe(out, 0, 2);
    return out;
}

} // namespace

QList<QPair<QString, QByteArray>> readZip(const QByteArray& archive)
{
    QList<QPair<QString, QByteArray>> entries;
    // The end record: the last signature within the final 64 KiB (its comment may follow it).
    qsizetype end = -1;
    for (qsizetype at = archive.size() - 22; at >= 0 && at >= archive.size() - 22 - 0xFFFF; --at)
        if (le(archive, at, 4) == 0x06054b50) {
            end = at;
            break;
        }
    if (end < 0)
        return {};
    const quint32 count = le(archive, end + 10, 2);
    qsizetype at = le(archive, end + 16, 4);
    for (quint32 n = 0; n < count; ++n) {
        if (at + 46 > archive.size() || le(archive, at, 4) != 0x02014b50)
            return {};
        const quint32 flags = le(archive, at + 8, 2);
        const quint32 method = le(archive, at + 10, 2);
        const quint32 packed = le(archive, at + 20, 4), size = le(archive, at + 24, 4);
        const quint32 nameLength = le(archive, at + 28, 2), extra = le(archive, at + 30, 2),
                      comment = le(archive, at + 32, 2);
        const quint32 local = le(archive, at + 42, 4);
        const QString name = QString::fromUtf8(archive.mid(at + 46, nameLength));
        at += 46 + nameLength + extra + comment;
        if ((flags & 1) || local + 30 > quint64(archive.size()) || le(archive, local, 4) != 0x04034b50)
            return {};
        const qsizetype dataAt = local + 30 + le(archive, local + 26, 2) + le(archive, local + 28, 2);
        if (dataAt + qsizetype(packed) > archive.size())
            return {};
        const QByteArray data = archive.mid(dataAt, packed);
        QByteArray content;
        if (method == 0)
            content = data;
        else if (method != 8 || !inflateRaw(data, size, content))
            return {};
        entries.append({name, content});
    }
    return entries;
}

QByteArray withAsianTwins(const QByteArray& xml)
{
    static const QRegularExpression element(QStringLiteral("<[^<>]*\\bfo:font-(size|weight|style|family)=[^<>]*>"));
    static const QRegularExpression attribute(QStringLiteral("\\bfo:font-(size|weight|style|family)=\"([^\"]*)\""));
    QString text = QString::fromUtf8(xml);
    QString out;
    out.reserve(text.size() + text.size() / 8);
    qsizetype done = 0;
    for (auto tags = element.globalMatch(text); tags.hasNext();) {
        const QRegularExpressionMatch tag = tags.next();
        out += QStringView(text).mid(done, tag.capturedStart() - done);
        QString t = tag.captured();
        QString twins;
        for (auto attrs = attribute.globalMatch(t); attrs.hasNext();) {
            const QRegularExpressionMatch a = attrs.next();
            const QString twin = QStringLiteral("style:font-%1-asian").arg(a.captured(1));
            if (!t.contains(twin + QLatin1Char('=')))
                twins += QStringLiteral(" %1=\"%2\"").arg(twin, a.captured(2));
        }
        const qsizetype close = t.endsWith(QLatin1String("/>")) ? t.size() - 2 : t.size() - 1;
        t.insert(close, twins);
        out += t;
        done = tag.capturedEnd();
    }
    out += QStringView(text).mid(done);
    return out.toUtf8();
}

bool writeOpenDocumentText(const QTextDocument& doc, QIODevice* device)
{
    QBuffer plain;
    plain.open(QIODevice::WriteOnly);
    QTextDocumentWriter writer(&plain, QByteArrayLiteral("ODF"));
    if (!writer.write(&doc))
        return false;
    QList<QPair<QString, QByteArray>> entries = readZip(plain.data());
    if (entries.isEmpty())
        return false;
    for (auto& [name, content] : entries)
        if (name == QLatin1String("content.xml") || name == QLatin1String("styles.xml"))
            content = withAsianTwins(content);
    const QByteArray archive = writeZip(entries);
    return device->write(archive) == archive.size();
}

bool writeOpenDocumentText(const QTextDocument& doc, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool written = writeOpenDocumentText(doc, &file);
    file.close();
    return written && file.error() == QFileDevice::NoError;
}

} // namespace qiming
