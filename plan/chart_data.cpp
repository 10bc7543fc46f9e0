#include "chart_data.h"

#include "store/data_module.h"

namespace qiming {

QVector<ChartChapter> readChartChapters(TDM1& dm)
{
    Dataset& q = dm.ADOQ_kmmc;
    q.close();
    q.setSql(QStringLiteral("select * from tab_kmmc where C7='0'"));
    q.open();
    QVector<ChartChapter> chapters;
    chapters.reserve(q.recordCount());
    for (q.first(); !q.eof(); q.next())
        chapters.push_back({q.text(QStringLiteral("C2")), q.integer(QStringLiteral("C3")),
                            q.integer(QStringLiteral("C4")), q.integer(QStringLiteral("D1")),
                            q.integer(QStringLiteral("D2"))});
    return chapters;
}

qint64 readChartQuestionTotal(TDM1& dm)
{
    Dataset& q = dm.Cn1Query1;
    q.close();
    q.setSql(QStringLiteral("select sum(C3) as sumc3 from tab_kmmc where C7='0'"));
    q.open();
    return q.isEmpty() ? 0 : q.integer(QStringLiteral("sumc3"));
}

QColor chartRowColor(int row)
{
    const qint64 number = (255 + 80000 * qint64(row)) & 0xFFFFFF;
    return QColor(int(number & 0xFF), int((number >> 8) & 0xFF), int((number >> 16) & 0xFF));
}

int progressPercent(qint64 done, qint64 questions)
{
    // Whole numbers throughout: 29 of 100 is 29, where 0.29 x 100 in floating point is not.
    return questions == 0 ? 0 : int(done * 100 / questions);
}

QColor answersColor()
{
    return QColor(0, 160, 0);
}

QColor wrongColor()
{
    return QColor(220, 0, 0);
}

ChartSeriesValues chartSeriesValues(const QVector<ChartChapter>& chapters)
{
    ChartSeriesValues v;
    for (int i = 0; i < chapters.size(); ++i) {
        const ChartChapter& c = chapters[i];
        v.answers.push_back({c.name, c.answers, answersColor()});
        v.wrong.push_back({c.name, c.wrong, wrongColor()});
        v.distribution.push_back({c.name, c.questions, chartRowColor(i)});
        if (c.questions != 0)
            v.progress.push_back({c.name, progressPercent(c.done, c.questions), chartRowColor(i)});
    }
    return v;
}

QString distributionMark(const QString& label, qint64 value, qint64 total)
{
    const double percent = total == 0 ? 0.0 : double(value) * 100.0 / double(total);
    // Two decimals at most, without trailing zeros: 50%, 33.33%.
    QString number = QString::number(percent, 'f', 2);
    while (number.endsWith(QLatin1Char('0')))
        number.chop(1);
    if (number.endsWith(QLatin1Char('.')))
        number.chop(1);
    return label + QLatin1Char(' ') + number + QLatin1Char('%');
}

} // namespace qiming
