#pragma once
// Keyboard focus in the program's own windows: the Tab order follows what the eye sees, and
// the painted controls mark the focus themselves.

class QPainter;
class QRectF;
class QWidget;

namespace qiming {

// Orders the Tab chain of `window`'s focusable controls by their place on screen: row by row
// from the top, left to right within a row. Controls inside another focusable control (a combo
// box's editor) keep their place behind it.
void orderTabsByLayout(QWidget* window);

// The mark of the painted control that has the keyboard focus: a dotted frame inside `r`.
void drawFocusMark(QPainter& p, const QRectF& r, double radius = 3);

} // namespace qiming
