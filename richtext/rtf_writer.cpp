// The RTF writer behind encode(): RTF in the shape rich-edit controls write, so that they,
// word processors and our own reader read it back.

#include "code_page.h"
#include "rtf.h"
#include "rtf_images.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

#include <charconv>

namespace qiming::richtext {

namespace {

const QString kSongName = QStringLiteral("宋体");

QString fontName(const QTextCharFormat& format, const QString& fallback)
{
    const QStringList families = format.fontFamilies().toStringList();
    QString name = families.isEmpty() ? QString() : families.first();
    if (name.isEmpty())
        name = fallback;
    // The Song faces stand in for 宋体 on this platform; the bank knows them by that name.
    static const QStringList songFaces = {QStringLiteral("宋体"), QStringLiteral("SimSun"),
                                          QStringLiteral("Noto Serif CJK SC"), QStringLiteral("AR PL UMing CN")};
    if (songFaces.contains(name, Qt::CaseInsensitive))
        return kSongName;
    name.remove(QLatin1Char(';')).remove(QLatin1Char('{')).remove(QLatin1Char('}')).remove(QLatin1Char('\\'));
    return name.isEmpty() ? kSongName : name;
}

double pointSize(const QTextCharFormat& format, double fallback)
{
    if (format.hasProperty(QTextFormat::FontPointSize) && format.fontPointSize() > 0)
        return format.fontPointSize();
    if (format.hasProperty(QTextFormat::FontPixelSize) && format.intProperty(QTextFormat::FontPixelSize) > 0)
        return format.intProperty(QTextFormat::FontPixelSize) * 0.75;
    return fallback;
}

QColor brushColor(const QTextCharFormat& format, QTextFormat::Property property)
{
    if (!format.hasProperty(property))
        return {};
    const QBrush brush = format.brushProperty(property);
    return brush.style() == Qt::NoBrush ? QColor() : brush.color();
}

class Writer {
public:
    explicit Writer(const QTextDocument& doc) : doc_(doc)
    {
        const QFont font = doc.defaultFont();
        QTextCharFormat defaults;
        defaults.setFontFamilies(font.families().isEmpty() ? QStringList{font.family()} : font.families());
        defaultFont_ = fontName(defaults, kSongName);
        defaultPoints_ = font.pointSizeF() > 0 ? font.pointSizeF() : (font.pixelSize() > 0 ? font.pixelSize() * 0.75 : 12);
        fonts_.append(defaultFont_);
    }

    QByteArray run();

private:
    void writeBlock(const QTextBlock& block);
    void writeFragment(const QTextFragment& fragment);
    void writeText(const QString& text);
    void writeUnicode(QChar c);
    void writeFontName(const QString& name, QByteArray& out) const;
    int fontIndex(const QString& name);
    int colorIndex(const QColor& color);
    void number(const char* word, int value)
    {
        body_ += word;
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        body_.append(digits, end - digits);
    }
    void hexByte(unsigned char v)
    {
        static const char hex[] = "0123456789abcdef";
        const char escaped[4] = {'\\', '\'', hex[v >> 4], hex[v & 15]};
        body_.append(escaped, 4);
    }

    const QTextDocument& doc_;
    QByteArray body_;
    QString defaultFont_;
    double defaultPoints_ = 12;
    QStringList fonts_;
    QList<QColor> colors_; // the colour table after its automatic entry
    int unicodeSkip_ = 1;
};

QByteArray Writer::run()
{
    body_.reserve(doc_.characterCount() * 4 + 256);
    for (QTextBlock block = doc_.begin(); block.isValid(); block = block.next())
        writeBlock(block);

    // Every font is declared with the Chinese charset, so a reader that falls back to the
    // \'hh bytes decodes them as GBK whichever font a run uses.
    QByteArray out = "{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052{\\fonttbl";
    for (int i = 0; i < fonts_.size(); ++i) {
        out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset134 ";
        writeFontName(fonts_[i], out);
        out += ";}";
    }
    out += "}\r\n";
    if (!colors_.isEmpty()) {
        out += "{\\colortbl ;";
        for (const QColor& c : colors_)
            out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue" +
                   QByteArray::number(c.blue()) + ';';
        out += "}\r\n";
    }
    out += "{\\*\\generator qiming richtext;}\\viewkind4\\uc1 \r\n";
    out += body_;
    out += '}';
    return out;
}

void Writer::writeBlock(const QTextBlock& block)
{
    const QTextBlockFormat format = block.blockFormat();
    body_ += "\\pard";
    const Qt::Alignment align = format.alignment() & Qt::AlignHorizontal_Mask;
    if (align & Qt::AlignHCenter)
        body_ += "\\qc";
    else if (align & Qt::AlignRight)
        body_ += "\\qr";
    else if (align & Qt::AlignJustify)
        body_ += "\\qj";
    int indent = format.indent();
    QTextList* list = block.textList();
    if (list)
        indent += list->format().indent();
    const double left = format.leftMargin() + indent * doc_.indentWidth();
    if (left > 0)
        number("\\li", qRound(left * kTwipsPerPixel));
    if (format.rightMargin() > 0)
        number("\\ri", qRound(format.rightMargin() * kTwipsPerPixel));
    if (format.textIndent() != 0)
        number("\\fi", qRound(format.textIndent() * kTwipsPerPixel));
    body_ += ' ';
    if (list) {
        // Readers show the item's number or bullet as text.
        const QString marker = list->itemText(block);
        body_ += '{';
        unicodeSkip_ = 1;
        writeText((marker.isEmpty() ? QStringLiteral("\u2022") : marker) + QLatin1Char('\t'));
        body_ += '}';
    }
    for (auto it = block.begin(); !it.atEnd(); ++it)
        writeFragment(it.fragment());
    body_ += "\\par\r\n";
}

void Writer::writeFragment(const QTextFragment& fragment)
{
    const QTextCharFormat format = fragment.charFormat();
    if (format.isImageFormat()) {
        // Neighbouring copies of one image share a fragment: one object character each.
        const QByteArray picture = pictureRtf(doc_, format.toImageFormat());
        for (QChar c : fragment.text())
            if (c == QChar::ObjectReplacementCharacter)
                body_ += picture;
        return;
    }
    body_ += '{';
    number("\\f", fontIndex(fontName(format, defaultFont_)));
    number("\\fs", qRound(pointSize(format, defaultPoints_) * 2));
    if (format.fontWeight() >= QFont::DemiBold)
        body_ += "\\b";
    if (format.fontItalic())
        body_ += "\\i";
    if (format.fontUnderline())
        body_ += "\\ul";
    if (format.fontStrikeOut())
        body_ += "\\strike";
    if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        body_ += "\\super";
    else if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
        body_ += "\\sub";
    const QColor foreground = brushColor(format, QTextFormat::ForegroundBrush);
    if (foreground.isValid())
        number("\\cf", colorIndex(foreground));
    const QColor background = brushColor(format, QTextFormat::BackgroundBrush);
    if (background.isValid())
        number("\\highlight", colorIndex(background));
    body_ += ' ';
    unicodeSkip_ = 1; // the group starts with the document's \uc1
    writeText(fragment.text());
    body_ += '}';
}

void Writer::writeText(const QString& text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
        case '\\': body_ += "\\\\"; break;
        case '{': body_ += "\\{"; break;
        case '}': body_ += "\\}"; break;
        case '\t': body_ += "\\tab "; break;
        case QChar::LineSeparator: body_ += "\\line "; break;
        case QChar::Nbsp: body_ += "\\~"; break;
        case QChar::ObjectReplacementCharacter: break;
        default:
            if (u >= 0x20 && u < 0x80)
                body_ += char(u);
            else if (u >= 0x80)
                writeUnicode(c);
        }
    }
}

void Writer::writeUnicode(QChar c)
{
    const quint16 fallback = gbkCode(c);
    const int skip = fallback ? 2 : 1;
    if (skip != unicodeSkip_) {
        number("\\uc", skip);
        unicodeSkip_ = skip;
    }
    const int value = c.unicode();
    number("\\u", value > 32767 ? value - 65536 : value);
    if (fallback) {
        hexByte(fallback >> 8);
        hexByte(fallback & 0xFF);
    } else {
        body_ += '?';
    }
}

void Writer::writeFontName(const QString& name, QByteArray& out) const
{
    for (QChar c : name) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x80) {
            out += char(c.unicode());
        } else if (const quint16 code = gbkCode(c)) {
            out += "\\'" + QByteArray::number(code >> 8, 16) + "\\'" + QByteArray::number(code & 0xFF, 16);
        } else {
            const int value = c.unicode();
            out += "\\uc1\\u" + QByteArray::number(value > 32767 ? value - 65536 : value) + '?';
        }
    }
}

int Writer::fontIndex(const QString& name)
{
    const int i = int(fonts_.indexOf(name));
    if (i >= 0)
        return i;
    fonts_.append(name);
    return int(fonts_.size()) - 1;
}

int Writer::colorIndex(const QColor& color)
{
    const QColor rgb = color.toRgb();
    for (int i = 0; i < colors_.size(); ++i)
        if (colors_[i].rgb() == rgb.rgb())
            return i + 1;
    colors_.append(rgb);
    return int(colors_.size());
}

} // namespace

QByteArray encode(const QTextDocument& doc)
{
    return Writer(doc).run();
}

} // namespace qiming::richtext
