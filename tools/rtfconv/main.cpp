// rtfconv --to text|html|rtf FILE [-o OUT]
//   text, html: the plain text or HTML of an RTF or plain-text file (images inline in the HTML)
//   rtf:        the RTF of an HTML file (.htm, .html) or of an RTF or plain-text file

#include "richtext/rtf.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>

#include <cstdio>

namespace {

// Qt's HTML names images by their resource names; a file on its own needs them inline.
QString htmlWithInlineImages(const QTextDocument& doc)
{
    QString html = doc.toHtml();
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QString name = format.toImageFormat().name();
            const QImage image = doc.resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>();
            if (image.isNull())
                continue;
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            html.replace(QStringLiteral("src=\"%1\"").arg(name),
                         QStringLiteral("src=\"data:image/png;base64,%1\"").arg(QString::fromLatin1(png.toBase64())));
        }
    }
    return html;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen"); // a command-line tool needs no screen
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Shows bank rich text as text or HTML, or writes RTF."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("to"), QStringLiteral("Output format: text, html or rtf."),
                      QStringLiteral("format")});
    parser.addOption({{QStringLiteral("o"), QStringLiteral("output")},
                      QStringLiteral("Write to this file instead of standard output."), QStringLiteral("file")});
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("The input file."));
    parser.process(app);

    const QString format = parser.value(QStringLiteral("to"));
    const QStringList files = parser.positionalArguments();
    if (files.size() != 1 || !QStringList{"text", "html", "rtf"}.contains(format)) {
        std::fprintf(stderr, "usage: rtfconv --to text|html|rtf FILE [-o OUT]\n");
        return 2;
    }
    QFile in(files.first());
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "rtfconv: cannot read %s\n", qPrintable(files.first()));
        return 1;
    }
    const QByteArray data = in.readAll();

    QTextDocument doc;
    const QString suffix = QFileInfo(in).suffix().toLower();
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm")) {
        doc.setBaseUrl(QUrl::fromLocalFile(QFileInfo(in).absolutePath() + QLatin1Char('/')));
        QStringDecoder decoder = QStringDecoder::decoderForHtml(data);
        doc.setHtml(decoder.isValid() ? decoder.decode(data) : QString::fromUtf8(data));
    } else {
        qiming::richtext::decode(data, doc);
    }

    QByteArray result;
    if (format == QLatin1String("text")) {
        result = doc.toPlainText().remove(QChar::ObjectReplacementCharacter).toUtf8() + '\n';
    } else if (format == QLatin1String("html")) {
        result = htmlWithInlineImages(doc).toUtf8();
    } else {
        result = qiming::richtext::encode(doc);
    }

    QFile out;
    const bool opened = parser.isSet(QStringLiteral("o"))
                            ? (out.setFileName(parser.value(QStringLiteral("o"))), out.open(QIODevice::WriteOnly))
                            : out.open(stdout, QIODevice::WriteOnly);
    if (!opened || out.write(result) != result.size()) {
        std::fprintf(stderr, "rtfconv: cannot write the result\n");
        return 1;
    }
    return 0;
}
