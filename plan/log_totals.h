#pragma once
// Totals over every day of the daily log, as the log window shows them.

#include <QString>

namespace qiming {

class TDM1;

struct LogTotals {
    qint64 answers = 0; // answers given, repeats counted
    qint64 wrong = 0;   // wrong answers, repeats counted
    QString score;      // "%2.2f" percentage right, "0" when nothing was answered
};

// Sums tab_rz on the data module's general query Cn1Query1.
LogTotals readLogTotals(TDM1& dm);

} // namespace qiming
