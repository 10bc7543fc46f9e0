#pragma once
// Lets the chapter browser open the question entry window and the practice window open the
// question editor.

namespace qiming {
void installQuestionWindowOpeners();
} // namespace qiming
