#pragma once
// One palette and one font family list for every window.

#include <QColor>
#include <QFont>

class QTextDocument;

namespace qiming::style {

// The layout rich text is read in: Chinese text in the Song face reads better with some air
// between the lines and inside the box. Viewers and editors use it alike; it is not stored.
void setReadingLayout(QTextDocument& document);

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

// Frames, button faces and the dark numeric panels of the practice windows.
inline QColor frameLine() { return QColor(0x9A, 0xB4, 0xD3); }
inline QColor buttonFaceTop() { return QColor(0xFF, 0xFF, 0xFF); }
inline QColor buttonFaceBottom() { return QColor(0xDC, 0xE8, 0xF6); }
inline QColor buttonPressed() { return QColor(0xC4, 0xD7, 0xEE); }
inline QColor displayBackground() { return QColor(0x10, 0x24, 0x3A); }
inline QColor displayDigits() { return QColor(0x7F, 0xE0, 0xFF); }
inline QColor gaugeEmpty() { return QColor(0xE3, 0xEA, 0xF3); }
inline QColor gaugeLow() { return QColor(0x3C, 0xB0, 0x5A); }
inline QColor gaugeHigh() { return QColor(0xE0, 0x4A, 0x2E); }
inline QColor selectionBackground() { return QColor(0xCF, 0xE0, 0xF5); }

} // namespace qiming::style
