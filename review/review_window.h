#pragma once
// "今日复习": the questions due today and overdue, most overdue first and at most the daily
// cap, practised in the practice window.

#include "practice/practice_window.h"

class QDialog;
class QWidget;

namespace qiming {

// The practice window on today's reviews, ready to show; nullptr after telling the user when
// nothing is due or the set cannot be read.
QDialog* newReviewWindow(QWidget* parent, TFrmLxxt::EditorOpener editor = {});

} // namespace qiming
