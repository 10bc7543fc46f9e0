#pragma once
// The review schedule as one step of the fold: every computer replays a question's answers in
// fold order through the same memory model, so the folded schedules agree like e1..e4 do.

#include "fold.h"

namespace qiming::sync {

// The schedule the program folds with. A question starts from the state its base history gives
// (new when it had no answers) and each answer moves it on the day it was recorded; the result
// replaces the question's row in the review table. `fallbackDay` stands in for a base whose last
// answer day is no date.
ReviewSchedule memorySchedule(const QDate& fallbackDay);

} // namespace qiming::sync
