#pragma once
// The question entry window for the chapter browser and the question editor for the practice
// window, handed to them by the window factory.

#include "practice/chapter_browser.h"

namespace qiming {
QuestionOpeners questionOpeners();
} // namespace qiming
