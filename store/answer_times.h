#pragma once
// The answer time allowed per question type: read from the subject's type table into the
// process values, written back by the settings window, looked up by the practice windows.

#include <QVector>

namespace qiming {

class TDM1;

// Answer time in tenths of a second for a time in minutes (one decimal), truncated.
int answerTimeTenths(double minutes);

// Reads tab_tx<subject> into the two lists; with no rows both stay as they were.
void loadAnswerTimes(TDM1& dm, int subject, QVector<int>& times, QVector<int>& types);

// The countdown interval (ms) for a question type: the first entry of `types` equal to
// `type` gives its `times` entry; 600 when there is none.
int answerIntervalFor(int type, const QVector<int>& times, const QVector<int>& types);

} // namespace qiming
