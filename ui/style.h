#pragma once
// One palette and one font family list for every window.

#include <QColor>
#include <QFont>

namespace qiming::style {

// The Song face the windows are designed for, with the fallbacks this platform has.
QFont songFont(int pixelSize, bool bold = false);
// The sans face for headings and the menu.
QFont sansFont(int pixelSize, bool bold = false);

// Action button captions: black when enabled, blue under the mouse, grey when disabled.
inline QColor enabledText() { return QColor(0, 0, 0); }
inline QColor hoverText() { return QColor(0, 0, 255); }
inline QColor disabledText() { return QColor(128, 128, 128); }

// The program's own colours.
inline QColor windowBackground() { return QColor(0xEE, 0xF4, 0xFB); }
inline QColor panelBackground() { return QColor(0xFF, 0xFF, 0xFF); }
inline QColor accent() { return QColor(0x1F, 0x5F, 0xA8); }
inline QColor accentDark() { return QColor(0x14, 0x3F, 0x72); }
inline QColor titleText() { return QColor(0xFF, 0xFF, 0xFF); }
inline QColor rightAnswer() { return QColor(0x1B, 0x8A, 0x3C); }
inline QColor wrongAnswer() { return QColor(0xC0, 0x28, 0x28); }

} // namespace qiming::style
