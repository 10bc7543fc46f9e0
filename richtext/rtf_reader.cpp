#include "rtf_reader.h"

#include "code_page.h"
#include "rtf_images.h"
#include "rtf_words.h"

#include <QColor>
#include <QHash>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <climits>
#include <vector>

namespace qiming::richtext {

namespace {

constexpr size_t kMaxDepth = 256;   // deeper groups share the innermost state, so memory stays bounded
constexpr int kMaxWordLength = 32;  // longer words are read but match nothing
constexpr int kMaxUnicodeSkip = 16;
constexpr int kMaxIndentTwips = 31680; // 22 inches
constexpr int kMaxHalfPoints = 3276;   // 1638 points, Qt's largest font

enum class Destination { Text, Skip, FontTable, ColorTable, Picture, Object };

struct CharState {
    int font = -1;       // -1: the default font (\deff)
    int halfPoints = 0;  // 0: the viewer's own size
    int foreground = 0;  // colour table indices; 0 is "automatic"
    int background = 0;
    bool bold = false, italic = false, underline = false, strike = false;
    bool hidden = false; // \v: text a reader does not show, such as a link's target
    QTextCharFormat::VerticalAlignment vertical = QTextCharFormat::AlignNormal;

    bool operator==(const CharState& o) const
    {
        return font == o.font && halfPoints == o.halfPoints && foreground == o.foreground &&
               background == o.background && bold == o.bold && italic == o.italic && underline == o.underline &&
               strike == o.strike && hidden == o.hidden && vertical == o.vertical;
    }
    bool operator!=(const CharState& o) const { return !(*this == o); }
};

struct ParaState {
    Qt::Alignment alignment = Qt::AlignLeft;
    int leftTwips = 0, rightTwips = 0, firstTwips = 0;
};

struct Group {
    CharState chars;
    ParaState para;
    int unicodeSkip = 1;
    Destination destination = Destination::Text;
    bool ownsPicture = false;
};

struct Font {
    int codePage = 0; // 0: the document's code page
    QStringList families;
};

// A font table entry while it is read.
struct PendingFont {
    int number = 0, charset = -1, codePage = 0;
    QString name;
    QByteArray nameBytes;
};

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

QStringList familiesFor(const QString& name)
{
    static const QStringList song = {QStringLiteral("宋体"), QStringLiteral("SimSun"),
                                     QStringLiteral("Noto Serif CJK SC"), QStringLiteral("AR PL UMing CN")};
    static const QStringList songNames = {QStringLiteral("宋体"), QStringLiteral("SimSun"),
                                          QStringLiteral("新宋体"), QStringLiteral("NSimSun")};
    static const QStringList sansNames = {QStringLiteral("黑体"), QStringLiteral("SimHei"),
                                          QStringLiteral("微软雅黑"), QStringLiteral("Microsoft YaHei")};
    if (songNames.contains(name, Qt::CaseInsensitive))
        return song;
    if (sansNames.contains(name, Qt::CaseInsensitive))
        return {name, QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")};
    return {name};
}

class Reader {
public:
    Reader(const QByteArray& data, QTextDocument& doc)
        : pos_(data.constData()), end_(data.constData() + data.size()), doc_(doc), cursor_(&doc)
    {
    }

    void run();

private:
    Group& top() { return groups_.back(); }
    Destination destination() const { return groups_.back().destination; }

    void openGroup();
    void closeGroup();
    void readControl();
    void readText();
    void controlSymbol(char c);
    void controlWord(Word word, bool hasParam, int param);
    void textWord(Word word, bool hasParam, int param);
    void fontTableWord(Word word, int param);
    void pictureWord(Word word, int param);

    // Body text
    void appendBytes(const char* bytes, qsizetype n);
    void appendUnicode(char16_t u);
    void beginContent();
    void syncFormat();
    void flushBytes();
    void flushRun();
    void endParagraph();
    void applyBlockFormat();
    QTextCharFormat charFormat(const CharState& s) const;
    int codePageOf(int font) const;

    // Tables
    void fontTableText(const char* p, qsizetype n);
    void flushFontBytes();
    void finishFont();
    void colorTableText(const char* p, qsizetype n);

    // Pictures
    void pictureText(const char* p, qsizetype n);
    void finishPicture();

    const char* pos_;
    const char* end_;
    QTextDocument& doc_;
    QTextCursor cursor_;
    CodePageDecoder decoder_;

    std::vector<Group> groups_;
    size_t overflow_ = 0;     // groups opened beyond kMaxDepth
    bool finished_ = false;   // the outermost group has closed
    bool ignorable_ = false;  // \* seen: an unknown destination word that follows is skipped
    int skipCount_ = 0;       // fallback characters of a \uN still to skip

    int documentCodePage_ = 1252;
    int defaultFont_ = 0;
    QHash<int, Font> fonts_;
    PendingFont pendingFont_;
    bool fontPending_ = false;
    std::vector<QColor> colors_;
    int red_ = 0, green_ = 0, blue_ = 0;
    bool colorGiven_ = false;

    // The run of text that shares one format; bytes wait for decoding in its code page.
    QString runText_;
    QByteArray runBytes_;
    CharState runState_;
    QTextCharFormat runFormat_;
    int runCodePage_ = 1252;
    bool runValid_ = false;
    bool formatDirty_ = true;
    bool pendingParagraph_ = false; // a \par was read; its successor starts with the next content
    bool pendingTab_ = false;       // a table cell ended; the next cell's text follows a tab

    PictureData picture_;
    bool inPicture_ = false;
    int pictureNibble_ = -1;
};

void Reader::run()
{
    doc_.clear();
    const bool undo = doc_.isUndoRedoEnabled();
    doc_.setUndoRedoEnabled(false);
    cursor_.beginEditBlock();
    groups_.reserve(64);
    groups_.emplace_back();
    while (pos_ < end_ && !finished_) {
        switch (*pos_) {
        case '{':
            ++pos_;
            openGroup();
            break;
        case '}':
            ++pos_;
            closeGroup();
            break;
        case '\\':
            ++pos_;
            readControl();
            break;
        case '\r':
        case '\n':
            ++pos_;
            break;
        default:
            readText();
        }
    }
    // Unclosed groups still finish their pictures and font entries.
    while (!finished_ && (overflow_ > 0 || groups_.size() > 1))
        closeGroup();
    flushRun();
    cursor_.endEditBlock();
    doc_.setUndoRedoEnabled(undo);
}

void Reader::openGroup()
{
    skipCount_ = 0;
    ignorable_ = false;
    if (groups_.size() >= kMaxDepth) {
        ++overflow_;
        return;
    }
    groups_.push_back(groups_.back());
    groups_.back().ownsPicture = false;
}

void Reader::closeGroup()
{
    skipCount_ = 0;
    ignorable_ = false;
    if (overflow_ > 0) {
        --overflow_;
        return;
    }
    if (groups_.size() <= 1)
        return; // a stray '}'
    const Group& g = groups_.back();
    if (g.ownsPicture)
        finishPicture();
    if (groups_.size() == 2) {
        // The document ends: a last paragraph without \par takes the formatting in effect here.
        flushRun();
        if (!pendingParagraph_)
            applyBlockFormat();
    }
    const Group& parent = groups_[groups_.size() - 2];
    if (g.destination == Destination::FontTable && parent.destination != Destination::FontTable)
        finishFont(); // the table ends; an entry without ';' still counts
    const CharState before = g.chars;
    groups_.pop_back();
    if (groups_.back().chars != before)
        formatDirty_ = true;
    if (groups_.size() == 1)
        finished_ = true;
}

void Reader::readControl()
{
    if (pos_ >= end_)
        return;
    if (!isLetter(*pos_)) {
        controlSymbol(*pos_++);
        return;
    }
    const char* start = pos_;
    while (pos_ < end_ && isLetter(*pos_))
        ++pos_;
    const std::string_view name(start, size_t(std::min<ptrdiff_t>(pos_ - start, kMaxWordLength + 1)));
    bool negative = false;
    if (pos_ + 1 < end_ && *pos_ == '-' && isDigit(pos_[1])) {
        negative = true;
        ++pos_;
    }
    const bool hasParam = pos_ < end_ && isDigit(*pos_);
    qint64 value = 0;
    while (pos_ < end_ && isDigit(*pos_)) {
        if (value <= INT_MAX)
            value = value * 10 + (*pos_ - '0');
        ++pos_;
    }
    if (pos_ < end_ && *pos_ == ' ')
        ++pos_;
    value = std::min<qint64>(value, INT_MAX);
    const int param = int(negative ? -value : value);
    controlWord(name.size() > size_t(kMaxWordLength) ? Word::Unknown : lookupWord(name), hasParam, param);
}

void Reader::controlSymbol(char c)
{
    if (c == '\'') {
        int value = -1;
        if (pos_ < end_ && hexValue(*pos_) >= 0) {
            value = hexValue(*pos_++);
            if (pos_ < end_ && hexValue(*pos_) >= 0)
                value = value * 16 + hexValue(*pos_++);
        }
        if (skipCount_ > 0) {
            --skipCount_;
            return;
        }
        if (value < 0)
            return;
        const char byte = char(value);
        if (destination() == Destination::Text)
            appendBytes(&byte, 1);
        else if (destination() == Destination::FontTable && fontPending_)
            pendingFont_.nameBytes.append(byte);
        return;
    }
    if (c == '*') {
        ignorable_ = true;
        return;
    }
    if (skipCount_ > 0) {
        --skipCount_;
        return;
    }
    switch (c) {
    case '\\':
    case '{':
    case '}':
        if (destination() == Destination::Text)
            appendBytes(&c, 1);
        else if (destination() == Destination::FontTable)
            fontTableText(&c, 1);
        break;
    case '~':
        appendUnicode(0x00A0);
        break;
    case '_':
        appendUnicode(0x2011);
        break;
    case '\r':
    case '\n':
        if (destination() == Destination::Text)
            endParagraph();
        break;
    default: // \- optional hyphen, \| \: and the rest show nothing
        break;
    }
}

void Reader::controlWord(Word word, bool hasParam, int param)
{
    if (skipCount_ > 0) { // a control word in a \uN fallback counts as one skipped character
        --skipCount_;
        if (word == Word::Binary)
            pos_ += std::clamp<qint64>(param, 0, end_ - pos_);
        return;
    }
    if (ignorable_) {
        ignorable_ = false;
        if (word != Word::ShapePicture) {
            top().destination = Destination::Skip;
            return;
        }
    }
    if (word == Word::Binary) {
        const qsizetype n = qsizetype(std::clamp<qint64>(param, 0, end_ - pos_));
        if (destination() == Destination::Picture && inPicture_ && picture_.kind != PictureKind::Other)
            picture_.data.append(pos_, n);
        pos_ += n;
        return;
    }
    switch (destination()) {
    case Destination::Text:
        textWord(word, hasParam, param);
        break;
    case Destination::FontTable:
        fontTableWord(word, param);
        break;
    case Destination::ColorTable:
        if (word == Word::Red)
            red_ = std::clamp(param, 0, 255);
        else if (word == Word::Green)
            green_ = std::clamp(param, 0, 255);
        else if (word == Word::Blue)
            blue_ = std::clamp(param, 0, 255);
        else
            break;
        colorGiven_ = true;
        break;
    case Destination::Picture:
        pictureWord(word, param);
        break;
    case Destination::Object:
        if (word == Word::Result)
            top().destination = Destination::Text;
        break;
    case Destination::Skip:
        break;
    }
}

void Reader::textWord(Word word, bool hasParam, int param)
{
    Group& g = top();
    CharState& ch = g.chars;
    const bool on = !hasParam || param != 0;
    switch (word) {
    case Word::FontTable:
        g.destination = Destination::FontTable;
        break;
    case Word::ColorTable:
        g.destination = Destination::ColorTable;
        colors_.clear();
        break;
    case Word::Picture:
        g.destination = Destination::Picture;
        if (!inPicture_) {
            inPicture_ = true;
            g.ownsPicture = true;
            picture_ = PictureData();
            pictureNibble_ = -1;
        }
        break;
    case Word::NonShapePicture:
    case Word::SkippedDestination:
        g.destination = Destination::Skip;
        break;
    case Word::Object:
        g.destination = Destination::Object;
        break;
    case Word::DefaultFont:
        defaultFont_ = param;
        formatDirty_ = true;
        break;
    case Word::AnsiCodePage:
        documentCodePage_ = param;
        formatDirty_ = true;
        break;
    case Word::Ansi:
        documentCodePage_ = 1252;
        break;
    case Word::Mac:
        documentCodePage_ = 10000;
        break;
    case Word::Pc:
        documentCodePage_ = 437;
        break;
    case Word::Pca:
        documentCodePage_ = 850;
        break;
    case Word::UnicodeSkip:
        g.unicodeSkip = std::clamp(hasParam ? param : 1, 0, kMaxUnicodeSkip);
        break;
    case Word::Unicode: {
        const int unit = param < 0 ? param + 65536 : param;
        if (unit >= 0 && unit <= 0xFFFF)
            appendUnicode(char16_t(unit));
        skipCount_ = g.unicodeSkip;
        break;
    }
    case Word::Par:
        endParagraph();
        break;
    case Word::Line:
        appendUnicode(QChar::LineSeparator);
        break;
    case Word::Tab:
        appendUnicode('\t');
        break;
    case Word::Cell:
        flushRun();
        pendingTab_ = true;
        break;
    case Word::Row:
        endParagraph();
        break;
    case Word::EmDash: appendUnicode(0x2014); break;
    case Word::EnDash: appendUnicode(0x2013); break;
    case Word::Bullet: appendUnicode(0x2022); break;
    case Word::LeftQuote: appendUnicode(0x2018); break;
    case Word::RightQuote: appendUnicode(0x2019); break;
    case Word::LeftDoubleQuote: appendUnicode(0x201C); break;
    case Word::RightDoubleQuote: appendUnicode(0x201D); break;
    case Word::EmSpace: appendUnicode(0x2003); break;
    case Word::EnSpace: appendUnicode(0x2002); break;
    case Word::QuarterEmSpace: appendUnicode(0x2005); break;
    case Word::ZeroWidthJoiner: appendUnicode(0x200D); break;
    case Word::ZeroWidthNonJoiner: appendUnicode(0x200C); break;
    case Word::Plain:
        ch = CharState();
        formatDirty_ = true;
        break;
    case Word::Hidden: ch.hidden = on; break;
    case Word::Bold: ch.bold = on; formatDirty_ = true; break;
    case Word::Italic: ch.italic = on; formatDirty_ = true; break;
    case Word::Underline: ch.underline = on; formatDirty_ = true; break;
    case Word::UnderlineNone: ch.underline = false; formatDirty_ = true; break;
    case Word::Strike: ch.strike = on; formatDirty_ = true; break;
    case Word::Super: ch.vertical = QTextCharFormat::AlignSuperScript; formatDirty_ = true; break;
    case Word::Sub: ch.vertical = QTextCharFormat::AlignSubScript; formatDirty_ = true; break;
    case Word::NoSuperSub: ch.vertical = QTextCharFormat::AlignNormal; formatDirty_ = true; break;
    case Word::FontSize:
        ch.halfPoints = std::clamp(hasParam ? param : 24, 0, kMaxHalfPoints);
        formatDirty_ = true;
        break;
    case Word::Font:
        ch.font = param;
        formatDirty_ = true;
        break;
    case Word::Foreground:
        ch.foreground = std::max(param, 0);
        formatDirty_ = true;
        break;
    case Word::Background:
        ch.background = std::max(param, 0);
        formatDirty_ = true;
        break;
    case Word::Pard:
        g.para = ParaState();
        break;
    case Word::AlignLeft: g.para.alignment = Qt::AlignLeft; break;
    case Word::AlignCenter: g.para.alignment = Qt::AlignHCenter; break;
    case Word::AlignRight: g.para.alignment = Qt::AlignRight; break;
    case Word::AlignJustify: g.para.alignment = Qt::AlignJustify; break;
    case Word::LeftIndent: g.para.leftTwips = std::clamp(param, 0, kMaxIndentTwips); break;
    case Word::RightIndent: g.para.rightTwips = std::clamp(param, 0, kMaxIndentTwips); break;
    case Word::FirstIndent: g.para.firstTwips = std::clamp(param, -kMaxIndentTwips, kMaxIndentTwips); break;
    default:
        break;
    }
}

void Reader::fontTableWord(Word word, int param)
{
    switch (word) {
    case Word::Font:
        finishFont();
        pendingFont_ = PendingFont();
        pendingFont_.number = param;
        fontPending_ = true;
        break;
    case Word::Charset:
        pendingFont_.charset = param;
        break;
    case Word::CodePage:
        pendingFont_.codePage = param;
        break;
    case Word::Unicode: {
        const int unit = param < 0 ? param + 65536 : param;
        if (fontPending_ && unit > 0 && unit <= 0xFFFF) {
            flushFontBytes();
            pendingFont_.name.append(QChar(char16_t(unit)));
        }
        skipCount_ = top().unicodeSkip;
        break;
    }
    default:
        break;
    }
}

void Reader::pictureWord(Word word, int param)
{
    if (!inPicture_)
        return;
    switch (word) {
    case Word::PngBlip: picture_.kind = PictureKind::Png; break;
    case Word::JpegBlip: picture_.kind = PictureKind::Jpeg; break;
    case Word::OtherPicture:
        picture_.kind = PictureKind::Other;
        picture_.data.clear();
        break;
    case Word::PictureWidthGoal: picture_.widthGoal = param; break;
    case Word::PictureHeightGoal: picture_.heightGoal = param; break;
    case Word::PictureScaleX: picture_.scaleX = param; break;
    case Word::PictureScaleY: picture_.scaleY = param; break;
    default:
        break;
    }
}

void Reader::readText()
{
    const char* start = pos_;
    while (pos_ < end_ && *pos_ != '{' && *pos_ != '}' && *pos_ != '\\' && *pos_ != '\r' && *pos_ != '\n')
        ++pos_;
    const char* p = start;
    qsizetype n = pos_ - start;
    if (skipCount_ > 0) {
        const qsizetype k = std::min<qsizetype>(skipCount_, n);
        skipCount_ -= int(k);
        p += k;
        n -= k;
    }
    if (n == 0)
        return;
    switch (destination()) {
    case Destination::Text:
        appendBytes(p, n);
        break;
    case Destination::FontTable:
        fontTableText(p, n);
        break;
    case Destination::ColorTable:
        colorTableText(p, n);
        break;
    case Destination::Picture:
        pictureText(p, n);
        break;
    case Destination::Skip:
    case Destination::Object:
        break;
    }
}

// ---- body text ----

int Reader::codePageOf(int font) const
{
    const auto it = fonts_.constFind(font < 0 ? defaultFont_ : font);
    if (it != fonts_.constEnd() && it->codePage > 0)
        return it->codePage;
    return documentCodePage_;
}

QTextCharFormat Reader::charFormat(const CharState& s) const
{
    QTextCharFormat f;
    const auto font = fonts_.constFind(s.font < 0 ? defaultFont_ : s.font);
    if (font != fonts_.constEnd() && !font->families.isEmpty())
        f.setFontFamilies(font->families);
    if (s.halfPoints > 0)
        f.setFontPointSize(s.halfPoints / 2.0);
    if (s.bold)
        f.setFontWeight(QFont::Bold);
    if (s.italic)
        f.setFontItalic(true);
    if (s.underline)
        f.setFontUnderline(true);
    if (s.strike)
        f.setFontStrikeOut(true);
    if (s.vertical != QTextCharFormat::AlignNormal)
        f.setVerticalAlignment(s.vertical);
    if (s.foreground > 0 && size_t(s.foreground) < colors_.size() && colors_[size_t(s.foreground)].isValid())
        f.setForeground(colors_[size_t(s.foreground)]);
    if (s.background > 0 && size_t(s.background) < colors_.size() && colors_[size_t(s.background)].isValid())
        f.setBackground(colors_[size_t(s.background)]);
    return f;
}

void Reader::syncFormat()
{
    if (!formatDirty_)
        return;
    formatDirty_ = false;
    const CharState& s = top().chars;
    if (runValid_ && s == runState_)
        return;
    flushRun();
    runState_ = s;
    runFormat_ = charFormat(s);
    runCodePage_ = codePageOf(s.font);
    runValid_ = true;
}

void Reader::beginContent()
{
    if (pendingParagraph_) {
        cursor_.insertBlock();
        pendingParagraph_ = false;
    }
    syncFormat();
    if (pendingTab_) {
        pendingTab_ = false;
        flushBytes();
        runText_.append(QLatin1Char('\t'));
    }
}

void Reader::appendBytes(const char* bytes, qsizetype n)
{
    if (top().chars.hidden)
        return;
    beginContent();
    runBytes_.append(bytes, n);
}

void Reader::appendUnicode(char16_t u)
{
    if (destination() != Destination::Text || top().chars.hidden)
        return;
    beginContent();
    flushBytes();
    runText_.append(QChar(u));
}

void Reader::flushBytes()
{
    if (runBytes_.isEmpty())
        return;
    runText_.append(decoder_.decode(runCodePage_, runBytes_));
    runBytes_.clear();
}

void Reader::flushRun()
{
    flushBytes();
    if (runText_.isEmpty())
        return;
    removeNonText(runText_);
    if (!runText_.isEmpty())
        cursor_.insertText(runText_, runFormat_);
    runText_.clear();
}

void Reader::endParagraph()
{
    flushRun();
    if (pendingParagraph_)
        cursor_.insertBlock();
    applyBlockFormat();
    pendingParagraph_ = true;
    pendingTab_ = false;
}

void Reader::applyBlockFormat()
{
    const ParaState& p = top().para;
    QTextBlockFormat f;
    if (p.alignment != Qt::AlignLeft)
        f.setAlignment(p.alignment);
    if (p.leftTwips != 0)
        f.setLeftMargin(p.leftTwips / double(kTwipsPerPixel));
    if (p.rightTwips != 0)
        f.setRightMargin(p.rightTwips / double(kTwipsPerPixel));
    if (p.firstTwips != 0)
        f.setTextIndent(p.firstTwips / double(kTwipsPerPixel));
    if (cursor_.blockFormat() != f)
        cursor_.setBlockFormat(f);
}

// ---- font and colour tables ----

void Reader::fontTableText(const char* p, qsizetype n)
{
    const char* end = p + n;
    while (p < end) {
        const char* semicolon = std::find(p, end, ';');
        if (fontPending_)
            pendingFont_.nameBytes.append(p, semicolon - p);
        if (semicolon == end)
            break;
        finishFont();
        p = semicolon + 1;
    }
}

void Reader::flushFontBytes()
{
    if (pendingFont_.nameBytes.isEmpty())
        return;
    int codePage = pendingFont_.codePage > 0 ? pendingFont_.codePage : codePageForCharset(pendingFont_.charset);
    pendingFont_.name.append(decoder_.decode(codePage > 0 ? codePage : documentCodePage_, pendingFont_.nameBytes));
    pendingFont_.nameBytes.clear();
}

void Reader::finishFont()
{
    if (!fontPending_)
        return;
    fontPending_ = false;
    flushFontBytes();
    Font font;
    font.codePage = pendingFont_.codePage > 0 ? pendingFont_.codePage : codePageForCharset(pendingFont_.charset);
    const QString name = pendingFont_.name.trimmed();
    if (!name.isEmpty())
        font.families = familiesFor(name);
    fonts_.insert(pendingFont_.number, font);
    formatDirty_ = true;
}

void Reader::colorTableText(const char* p, qsizetype n)
{
    for (const char* end = p + n; p < end; ++p) {
        if (*p != ';')
            continue;
        colors_.push_back(colorGiven_ ? QColor(red_, green_, blue_) : QColor());
        red_ = green_ = blue_ = 0;
        colorGiven_ = false;
    }
    formatDirty_ = true;
}

// ---- pictures ----

void Reader::pictureText(const char* p, qsizetype n)
{
    if (!inPicture_ || picture_.kind == PictureKind::Other)
        return;
    for (const char* end = p + n; p < end; ++p) {
        const int v = hexValue(*p);
        if (v < 0)
            continue;
        if (pictureNibble_ < 0) {
            pictureNibble_ = v;
        } else {
            picture_.data.append(char(pictureNibble_ * 16 + v));
            pictureNibble_ = -1;
        }
    }
}

void Reader::finishPicture()
{
    inPicture_ = false;
    const DecodedPicture decoded = decodePicture(picture_);
    picture_ = PictureData();
    if (decoded.image.isNull())
        return;
    // The image takes the place of the picture group in the text.
    flushRun();
    beginContent();
    flushRun();
    cursor_.insertImage(addImage(doc_, decoded.image, decoded.size));
}

} // namespace

void removeNonText(QString& text, bool keepLineFeeds)
{
    QChar* out = text.data();
    const QChar* in = out;
    const QChar* end = in + text.size();
    for (; in != end; ++in) {
        const char16_t u = in->unicode();
        if (QChar::isHighSurrogate(u)) {
            if (in + 1 != end && in[1].isLowSurrogate()) {
                *out++ = in[0];
                *out++ = *++in;
            } else {
                *out++ = QChar::ReplacementCharacter;
            }
        } else if (QChar::isLowSurrogate(u)) {
            *out++ = QChar::ReplacementCharacter;
        } else if ((u >= 0x20 && u != QChar::ParagraphSeparator && u != QChar::ObjectReplacementCharacter &&
                    u != 0xFDD0 && u != 0xFDD1 && u != QChar::ByteOrderMark) ||
                   u == '\t' || (u == '\n' && keepLineFeeds)) {
            *out++ = *in;
        }
    }
    text.truncate(out - text.constData());
}

void readRtf(const QByteArray& data, QTextDocument& doc)
{
    Reader(data, doc).run();
}

} // namespace qiming::richtext
