#pragma once
// What the score chart plots: the chart's chapter rows and the values, labels and colours
// of its series, computed without any chart.

#include <QColor>
#include <QString>
#include <QVector>

namespace qiming {

class TDM1;

// One chapter row the chart plots (C7 = '0'); empty counters read as 0.
struct ChartChapter {
    QString name;      // C2, the label of every point of the row
    qint64 questions;  // C3
    qint64 done;       // C4
    qint64 answers;    // D1
    qint64 wrong;      // D2
};

// Runs the chart's source query on ADOQ_kmmc; rows in the order the engine returns them.
QVector<ChartChapter> readChartChapters(TDM1& dm);

// The question total under the distribution chart, summed on Cn1Query1.
qint64 readChartQuestionTotal(TDM1& dm);

// The colour of the row at a position: the number 255 + 80000 x row read as a 24-bit colour
// with red in the low byte and blue in the high byte (row 0 is pure red).
QColor chartRowColor(int row);

// The share of a chapter's questions done, truncated to a whole percent; 0 without questions.
int progressPercent(qint64 done, qint64 questions);

struct ChartPoint {
    QString label;
    qint64 value;
    QColor color;
};

struct ChartSeriesValues {
    QVector<ChartPoint> answers;      // "已做题次": D1 of every row, green
    QVector<ChartPoint> wrong;        // "做错题次": D2 of every row, red
    QVector<ChartPoint> distribution; // "习题分布": C3 of every row, row colours
    QVector<ChartPoint> progress;     // "进度": rows with questions only, row colours
};

ChartSeriesValues chartSeriesValues(const QVector<ChartChapter>& chapters);

// The series colours of the frequency chart.
QColor answersColor();
QColor wrongColor();

// The mark of a distribution slice: its label and its share of the total in percent.
QString distributionMark(const QString& label, qint64 value, qint64 total);

} // namespace qiming
