#pragma once
// One chart of the score chart window, with the options the window sets on it: a 3D look,
// a legend at one of four sides, and marks over the points. The chart's title, legend, marks
// and depth are drawn here, so a legend of many entries wraps instead of being cut short.

#include <QColor>
#include <QImage>
#include <QObject>
#include <QVector>

#include <memory>

class QAbstractBarSeries;
class QBarSet;
class QChart;
class QChartView;
class QGraphicsItem;
class QPainter;
class QPieSeries;

namespace qiming {

class ChartPage : public QObject {
    Q_OBJECT
public:
    enum class Kind { Bars, Pie };

    ChartPage(Kind kind, const QString& title, QObject* parent = nullptr);
    ~ChartPage() override;

    QChartView* view() const { return view_; }
    QChart* chart() const { return chart_; }
    Kind kind() const { return kind_; }
    QString title() const { return title_; }

    struct LegendEntry {
        QColor color;
        QString text;
    };
    void setLegendEntries(const QVector<LegendEntry>& entries);
    QVector<LegendEntry> legendEntries() const { return legend_; }

    // A bar of a bar series: where it stands (category), its height, colour and mark text.
    struct Bar {
        QAbstractBarSeries* series;
        QBarSet* set;
        int category;
        qreal value;
        QColor color;
        QString mark;
    };
    void setBars(const QVector<Bar>& bars);
    QVector<Bar> bars() const { return bars_; }
    // The pie whose marks and depth this page shows.
    void setPie(QPieSeries* pie);

    bool is3D() const { return threeD_; }
    void set3D(bool on);
    bool legendVisible() const { return legendVisible_; }
    void setLegendVisible(bool on);
    Qt::Alignment legendAlignment() const { return legendAlignment_; }
    void setLegendAlignment(Qt::Alignment side);
    bool marksVisible() const { return marksVisible_; }
    void setMarksVisible(bool on);

    // The chart as a picture of its present size, drawn from its scene.
    QImage picture() const;
    // Draws the chart from its scene into a target rectangle, keeping its proportions.
    void render(QPainter* painter, const QRectF& target) const;

private:
    class Overlay;
    class PieDepth;
    friend class Overlay;
    friend class PieDepth;

    void relayout();
    void restyleSeries();
    QRectF legendRect() const;
    QSizeF legendSize(qreal room) const;
    int legendColumns(qreal room) const;
    qreal depth() const;

    Kind kind_;
    QString title_;
    QChartView* view_;
    QChart* chart_;
    Overlay* overlay_;
    PieDepth* pieDepth_ = nullptr;
    QPieSeries* pie_ = nullptr;
    QVector<LegendEntry> legend_;
    QVector<Bar> bars_;
    bool threeD_ = true;
    bool legendVisible_ = true;
    Qt::Alignment legendAlignment_ = Qt::AlignTop;
    bool marksVisible_ = true;
    int legendPixels_ = 12; // the legend's font size
    bool relayingOut_ = false;
};

} // namespace qiming
