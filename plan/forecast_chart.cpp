#include "forecast_chart.h"

#include "ui/style.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QGraphicsLayout>
#include <QLegend>
#include <QStackedBarSeries>
#include <QValueAxis>

#include <algorithm>

namespace qiming {

ForecastChart::ForecastChart(QWidget* parent) : QChartView(parent)
{
    auto* chart = new QChart();
    chart->setBackgroundRoundness(6);
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setMargins(QMargins(4, 2, 4, 2));
    chart->setTitle(QStringLiteral("未来四周每日题量"));
    chart->setTitleFont(style::songFont(13, true));
    chart->legend()->setAlignment(Qt::AlignTop);
    chart->legend()->setFont(style::songFont(12));

    newSet_ = new QBarSet(QStringLiteral("新题"));
    newSet_->setColor(style::accent());
    newSet_->setBorderColor(style::accentDark());
    reviewSet_ = new QBarSet(QStringLiteral("复习"));
    reviewSet_->setColor(QColor(0xF0, 0xA8, 0x30));
    reviewSet_->setBorderColor(QColor(0xB0, 0x70, 0x10));
    auto* series = new QStackedBarSeries();
    series->append(newSet_);
    series->append(reviewSet_);
    series->setBarWidth(0.75);
    chart->addSeries(series);

    dayAxis_ = new QBarCategoryAxis();
    dayAxis_->setLabelsFont(style::sansFont(8));
    dayAxis_->setGridLineVisible(false);
    countAxis_ = new QValueAxis();
    countAxis_->setLabelFormat(QStringLiteral("%d"));
    countAxis_->setLabelsFont(style::sansFont(10));
    chart->addAxis(dayAxis_, Qt::AlignBottom);
    chart->addAxis(countAxis_, Qt::AlignLeft);
    series->attachAxis(dayAxis_);
    series->attachAxis(countAxis_);

    setChart(chart);
    setRenderHint(QPainter::Antialiasing);
}

void ForecastChart::setDays(const QVector<DayPlan>& days)
{
    days_ = days;
    newSet_->remove(0, newSet_->count());
    reviewSet_->remove(0, reviewSet_->count());
    QStringList labels;
    int highest = 0;
    for (int k = 0; k < days.size(); ++k) {
        const QDate d = days[k].day;
        // The day of the month alone, so 28 labels fit; the title names the months.
        labels << QString::number(d.day());
        *newSet_ << days[k].newQuestions;
        *reviewSet_ << days[k].reviews;
        highest = std::max(highest, days[k].total());
    }
    dayAxis_->clear();
    dayAxis_->append(labels);
    if (!days.isEmpty())
        chart()->setTitle(QStringLiteral("未来四周每日题量（%1月%2日—%3月%4日）")
                              .arg(days.first().day.month())
                              .arg(days.first().day.day())
                              .arg(days.last().day.month())
                              .arg(days.last().day.day()));
    countAxis_->setRange(0, std::max(4, highest));
    countAxis_->applyNiceNumbers();
}

} // namespace qiming
