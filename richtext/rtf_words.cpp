#include "rtf_words.h"

#include <unordered_map>

namespace qiming::richtext {

Word lookupWord(std::string_view name)
{
    static const std::unordered_map<std::string_view, Word> words = [] {
        std::unordered_map<std::string_view, Word> w = {
            {"fonttbl", Word::FontTable}, {"colortbl", Word::ColorTable}, {"pict", Word::Picture},
            {"shppict", Word::ShapePicture}, {"nonshppict", Word::NonShapePicture}, {"object", Word::Object},
            {"result", Word::Result},
            {"deff", Word::DefaultFont}, {"ansicpg", Word::AnsiCodePage}, {"ansi", Word::Ansi},
            {"mac", Word::Mac}, {"pc", Word::Pc}, {"pca", Word::Pca}, {"uc", Word::UnicodeSkip},
            {"u", Word::Unicode}, {"bin", Word::Binary},
            {"f", Word::Font}, {"fcharset", Word::Charset}, {"cpg", Word::CodePage}, {"red", Word::Red},
            {"green", Word::Green}, {"blue", Word::Blue},
            {"par", Word::Par}, {"page", Word::Par}, {"sect", Word::Par}, {"line", Word::Line},
            {"tab", Word::Tab}, {"cell", Word::Cell}, {"nestcell", Word::Cell}, {"row", Word::Row},
            {"nestrow", Word::Row}, {"emdash", Word::EmDash}, {"endash", Word::EnDash},
            {"bullet", Word::Bullet}, {"lquote", Word::LeftQuote}, {"rquote", Word::RightQuote},
            {"ldblquote", Word::LeftDoubleQuote}, {"rdblquote", Word::RightDoubleQuote},
            {"emspace", Word::EmSpace}, {"enspace", Word::EnSpace}, {"qmspace", Word::QuarterEmSpace},
            {"zwj", Word::ZeroWidthJoiner}, {"zwnj", Word::ZeroWidthNonJoiner},
            {"plain", Word::Plain}, {"v", Word::Hidden}, {"b", Word::Bold}, {"i", Word::Italic}, {"ul", Word::Underline},
            {"ulnone", Word::UnderlineNone}, {"strike", Word::Strike}, {"striked", Word::Strike},
            {"super", Word::Super}, {"sub", Word::Sub}, {"nosupersub", Word::NoSuperSub},
            {"fs", Word::FontSize}, {"cf", Word::Foreground}, {"highlight", Word::Background},
            {"cb", Word::Background}, {"chcbpat", Word::Background},
            {"pard", Word::Pard}, {"ql", Word::AlignLeft}, {"qc", Word::AlignCenter}, {"qr", Word::AlignRight},
            {"qj", Word::AlignJustify}, {"qd", Word::AlignJustify}, {"li", Word::LeftIndent},
            {"lin", Word::LeftIndent}, {"ri", Word::RightIndent}, {"rin", Word::RightIndent},
            {"fi", Word::FirstIndent},
            {"pngblip", Word::PngBlip}, {"jpegblip", Word::JpegBlip}, {"emfblip", Word::OtherPicture},
            {"wmetafile", Word::OtherPicture}, {"macpict", Word::OtherPicture},
            {"pmmetafile", Word::OtherPicture}, {"dibitmap", Word::OtherPicture},
            {"wbitmap", Word::OtherPicture}, {"picwgoal", Word::PictureWidthGoal},
            {"pichgoal", Word::PictureHeightGoal}, {"picscalex", Word::PictureScaleX},
            {"picscaley", Word::PictureScaleY},
        };
        // Every kind of underline shows as one.
        for (std::string_view u : {"uld", "uldb", "uldash", "uldashd", "uldashdd", "ulhwave", "ulldash", "ulth",
                                   "ulthd", "ulthdash", "ulthdashd", "ulthdashdd", "ulthldash", "ululdbwave",
                                   "ulw", "ulwave"})
            w.emplace(u, Word::Underline);
        // Destinations whose text is not part of the body, whether or not marked with \*.
        for (std::string_view d :
             {"stylesheet", "info", "header", "headerl", "headerr", "headerf", "footer", "footerl", "footerr",
              "footerf", "footnote", "annotation", "atnid", "atnauthor", "fldinst", "xe", "tc", "txe", "private",
              "pgdsctbl", "listtable", "listoverridetable", "rsidtbl", "revtbl", "filetbl", "themedata",
              "colorschememapping", "latentstyles", "datastore", "xmlnstbl", "bkmkstart", "bkmkend",
              "objdata", "objclass", "objname", "pn", "generator", "author", "operator", "title", "subject",
              "template", "comment", "doccomm", "keywords", "company", "docvar", "ftnsep", "ftnsepc", "ftncn",
              "aftnsep", "aftnsepc", "aftncn", "shpinst", "sp", "sn", "sv", "panose", "falt", "fontemb",
              "fontfile", "blipuid", "picprop", "userprops", "mmathPr", "wgrffmtfilter", "pntxta", "pntxtb"})
            w.emplace(d, Word::SkippedDestination);
        return w;
    }();
    const auto it = words.find(name);
    return it == words.end() ? Word::Unknown : it->second;
}

} // namespace qiming::richtext
