#pragma once
// The study plan's forecast: the coming days as stacked bars of new questions and reviews.

#include "daily_target.h"

#include <QChartView>

class QBarCategoryAxis;
class QBarSet;
class QValueAxis;

namespace qiming {

class ForecastChart : public QChartView {
    Q_OBJECT
public:
    explicit ForecastChart(QWidget* parent = nullptr);

    void setDays(const QVector<DayPlan>& days);
    const QVector<DayPlan>& days() const { return days_; }

private:
    QBarSet* newSet_;
    QBarSet* reviewSet_;
    QBarCategoryAxis* dayAxis_;
    QValueAxis* countAxis_;
    QVector<DayPlan> days_;
};

} // namespace qiming
