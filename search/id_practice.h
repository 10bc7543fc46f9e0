#pragma once
// Practice on a list of questions (search results, the weakest-points drill) in the chapter
// practice window: answers are recorded and counted exactly as in chapter practice.

#include "practice/practice_window.h"

#include <QStringList>

namespace qiming {

class SkinDialog;

// Opens the practice window modally over `owner` (hidden meanwhile) on the questions `ids` in
// that order, `startId` current, `banner` in its heading. False when none of the questions
// exists any more (nothing is shown then). Throws DbError.
bool practiseQuestions(SkinDialog& owner, const QStringList& ids, const QString& startId, const QString& banner,
                       const TFrmLxxt::EditorOpener& editor);

} // namespace qiming
