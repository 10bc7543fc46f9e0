#include "odt.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTextDocumentWriter>

#include <QDateTime>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

namespace qiming {

namespace {

// A zip archive of the entries; "mimetype" (first, as OpenDocument requires) is stored, the rest
// deflated. Empty when the archive could not be written.
QByteArray writeZip(const QList<QPair<QString, QByteArray>>& entries)
{
    QBuffer buffer;
    {
        QuaZip zip(&buffer);
        zip.setUtf8Enabled(true);
        if (!zip.open(QuaZip::mdCreate))
            return {};
        // A fixed stamp: the same document gives the same file.
        const QDateTime stamp(QDate(2000, 1, 1), QTime(0, 0));
        for (const auto& [name, content] : entries) {
            const bool store = name == QLatin1String("mimetype");
            QuaZipNewInfo info(name);
            info.dateTime = stamp;
            QuaZipFile file(&zip);
            if (!file.open(QIODevice::WriteOnly, info, nullptr, 0, store ? 0 : Z_DEFLATED,
                           store ? 0 : Z_DEFAULT_COMPRESSION))
                return {};
            const bool written = file.write(content) == content.size();
            file.close();
            if (!written || file.getZipError() != ZIP_OK)
                return {};
        }
        zip.close();
        if (zip.getZipError() != ZIP_OK)
            return {};
    }
    return buffer.data();
}

} // namespace

QList<QPair<QString, QByteArray>> readZip(const QByteArray& archive)
{
    QByteArray bytes = archive;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    zip.setUtf8Enabled(true);
    if (!zip.open(QuaZip::mdUnzip))
        return {};
    QList<QPair<QString, QByteArray>> entries;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QString name = file.getActualFileName();
        const QByteArray content = file.readAll();
        file.close();
        if (file.getZipError() != UNZ_OK)
            return {};
        entries.append({name, content});
    }
    return zip.getZipError() == UNZ_OK ? entries : QList<QPair<QString, QByteArray>>();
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
    return !archive.isEmpty() && device->write(archive) == archive.size();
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
