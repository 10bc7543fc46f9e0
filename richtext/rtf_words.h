#pragma once
// The RTF control words the reader acts on.

#include <string_view>

namespace qiming::richtext {

enum class Word {
    Unknown,
    // destinations
    FontTable, ColorTable, Picture, ShapePicture, NonShapePicture, Object, Result, SkippedDestination,
    // document
    DefaultFont, AnsiCodePage, Ansi, Mac, Pc, Pca, UnicodeSkip, Unicode, Binary,
    // font and colour tables
    Font, Charset, CodePage, Red, Green, Blue,
    // characters
    Par, Line, Tab, Cell, Row, EmDash, EnDash, Bullet, LeftQuote, RightQuote, LeftDoubleQuote,
    RightDoubleQuote, EmSpace, EnSpace, QuarterEmSpace, ZeroWidthJoiner, ZeroWidthNonJoiner,
    // character formatting
    Plain, Hidden, Bold, Italic, Underline, UnderlineNone, Strike, Super, Sub, NoSuperSub, FontSize,
    Foreground, Background,
    // paragraph formatting
    Pard, AlignLeft, AlignCenter, AlignRight, AlignJustify, LeftIndent, RightIndent, FirstIndent,
    // pictures
    PngBlip, JpegBlip, OtherPicture, PictureWidthGoal, PictureHeightGoal, PictureScaleX, PictureScaleY,
};

Word lookupWord(std::string_view name);

} // namespace qiming::richtext
