#pragma once
// The common text layout of Chinese question files: type headings, numbered questions, lettered
// options on their own lines or on one line, keys and explanations after each question or in a
// key block at the end, chapter headings.

#include "import/imported_question.h"

namespace qiming
{

// Reads questions from text in that layout; the result has been through finishQuestions.
ImportResult parseQuestionText(const QString& text);

// The options of one line ("A．甲 B．乙"), when the line starts with option A.. G and its
// letters rise; empty when the line is no option line.
QVector<ImportedOption> splitOptions(const QString& line);

} // namespace qiming
