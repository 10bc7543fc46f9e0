#include "doc_dump.h"

#include <QFile>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <gtest/gtest.h>

namespace qiming::richtext::testing {

QString dataPath(const QString& name)
{
    return qEnvironmentVariable("QIMING_TEST_DATA") + QStringLiteral("/data/") + name;
}

QByteArray readData(const QString& name)
{
    QFile file(dataPath(name));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("missing sample ") + name.toUtf8();
    return file.readAll();
}

namespace {

QString number(double v)
{
    return QString::number(v, 'g', 4);
}

QString blockAttributes(const QTextBlockFormat& f)
{
    QStringList a;
    const Qt::Alignment align = f.alignment() & Qt::AlignHorizontal_Mask;
    if (align & Qt::AlignHCenter)
        a << QStringLiteral("c");
    else if (align & Qt::AlignRight)
        a << QStringLiteral("r");
    else if (align & Qt::AlignJustify)
        a << QStringLiteral("j");
    if (f.leftMargin() != 0)
        a << QStringLiteral("li=") + number(f.leftMargin());
    if (f.rightMargin() != 0)
        a << QStringLiteral("ri=") + number(f.rightMargin());
    if (f.textIndent() != 0)
        a << QStringLiteral("fi=") + number(f.textIndent());
    return QLatin1Char('[') + a.join(QLatin1Char(' ')) + QLatin1Char(']');
}

QString charAttributes(const QTextCharFormat& f, double defaultPoints)
{
    QStringList a;
    if (f.fontWeight() >= QFont::DemiBold)
        a << QStringLiteral("b");
    if (f.fontItalic())
        a << QStringLiteral("i");
    if (f.fontUnderline())
        a << QStringLiteral("u");
    if (f.fontStrikeOut())
        a << QStringLiteral("s");
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        a << QStringLiteral("sup");
    if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
        a << QStringLiteral("sub");
    if (f.hasProperty(QTextFormat::ForegroundBrush))
        a << QStringLiteral("fg=") + f.foreground().color().name();
    if (f.hasProperty(QTextFormat::BackgroundBrush))
        a << QStringLiteral("bg=") + f.background().color().name();
    const double points = f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : defaultPoints;
    a << QStringLiteral("pt=") + number(points);
    return QLatin1Char('{') + a.join(QLatin1Char(' ')) + QLatin1Char('}');
}

} // namespace

QString dump(const QTextDocument& doc)
{
    const QFont font = doc.defaultFont();
    const double defaultPoints = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 0.75;
    QStringList lines;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        QString line = blockAttributes(block.blockFormat()) + QLatin1Char(' ');
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (f.isImageFormat()) {
                const QTextImageFormat image = f.toImageFormat();
                const QImage pixels =
                    doc.resource(QTextDocument::ImageResource, QUrl(image.name())).value<QImage>();
                for (int i = 0; i < it.fragment().length(); ++i)
                    line += QStringLiteral("{img %1x%2 at %3x%4}")
                                .arg(pixels.width())
                                .arg(pixels.height())
                                .arg(number(image.width()), number(image.height()));
            } else {
                line += charAttributes(f, defaultPoints) + it.fragment().text();
            }
        }
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

QTextCharFormat formatOf(const QTextDocument& doc, const QString& text)
{
    const QTextCursor found = doc.find(text);
    if (found.isNull()) {
        ADD_FAILURE() << "text not in the document: " << text.toStdString();
        return QTextCharFormat();
    }
    QTextCursor c(const_cast<QTextDocument*>(&doc));
    c.setPosition(found.selectionStart() + 1);
    return c.charFormat();
}

} // namespace qiming::richtext::testing
