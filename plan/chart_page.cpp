#include "chart_page.h"

#include "ui/style.h"

#include <QAbstractBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>

#include <algorithm>

namespace qiming {

namespace {

// Stacking order among the chart's own items: axes 3, series 4, legend 5.
constexpr qreal kBelowSeries = 3.5;
constexpr qreal kAboveSeries = 4.5;

constexpr qreal kTitleHeight = 34;
constexpr qreal kLegendPadding = 6;
constexpr qreal kLegendGap = 8;
constexpr qreal kMaxDepth = 14;
constexpr qreal kSwatch = 11;

QFont titleFont()
{
    return style::sansFont(17, true);
}
QFont legendFont(int pixels)
{
    return style::songFont(pixels);
}
QFont markFont()
{
    return style::songFont(11);
}

qreal legendLineHeight(int pixels)
{
    return QFontMetricsF(legendFont(pixels)).height() + 4;
}

qreal entryWidth(const QString& text, int pixels)
{
    return kSwatch + 5 + QFontMetricsF(legendFont(pixels)).horizontalAdvance(text) + 14;
}

QBrush shadedBrush(const QColor& color)
{
    // Light from the left: the bar's front face reads as a rounded solid.
    QLinearGradient g(0, 0, 1, 0);
    g.setCoordinateMode(QGradient::ObjectBoundingMode);
    g.setColorAt(0, color.lighter(135));
    g.setColorAt(0.45, color);
    g.setColorAt(1, color.darker(135));
    return QBrush(g);
}

QPainterPath sliceShape(const QPointF& centre, qreal radius, qreal startAngle, qreal span)
{
    // Pie angles run clockwise from twelve o'clock; painter arcs counter-clockwise from three.
    QPainterPath path(centre);
    path.arcTo(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), 90 - startAngle, -span);
    path.closeSubpath();
    return path;
}

} // namespace

// Title, legend, bar depth and marks, over the series.
class ChartPage::Overlay : public QGraphicsItem {
public:
    explicit Overlay(ChartPage& page) : QGraphicsItem(page.chart_), page_(page) { setZValue(kAboveSeries); }
    QRectF boundingRect() const override { return QRectF(QPointF(), page_.chart_->size()); }
    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override;
    void resized() { prepareGeometryChange(); }

private:
    void paintLegend(QPainter* p) const;
    void paintBars(QPainter* p) const;
    ChartPage& page_;
};

// The pie's thickness, under the slices.
class ChartPage::PieDepth : public QGraphicsItem {
public:
    explicit PieDepth(ChartPage& page) : QGraphicsItem(page.chart_), page_(page) { setZValue(kBelowSeries); }
    QRectF boundingRect() const override { return QRectF(QPointF(), page_.chart_->size()); }
    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override;
    void resized() { prepareGeometryChange(); }

private:
    ChartPage& page_;
};

ChartPage::ChartPage(Kind kind, const QString& title, QObject* parent)
    : QObject(parent), kind_(kind), title_(title), chart_(new QChart())
{
    chart_->legend()->hide(); // drawn by the overlay, which wraps long legends
    chart_->layout()->setContentsMargins(0, 0, 0, 0);
    chart_->setBackgroundRoundness(0);
    QLinearGradient background(0, 0, 0, 1);
    background.setCoordinateMode(QGradient::ObjectBoundingMode);
    background.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
    background.setColorAt(1, QColor(0xD4, 0xE3, 0xF4));
    chart_->setBackgroundBrush(background);
    chart_->setBackgroundPen(QPen(style::frameLine()));
    if (kind_ == Kind::Bars) {
        QLinearGradient plot(0, 0, 0, 1);
        plot.setCoordinateMode(QGradient::ObjectBoundingMode);
        plot.setColorAt(0, QColor(0xF7, 0xFA, 0xFE));
        plot.setColorAt(1, QColor(0xE6, 0xEE, 0xF8));
        chart_->setPlotAreaBackgroundBrush(plot);
        chart_->setPlotAreaBackgroundVisible(true);
    }
    view_ = new QChartView(chart_);
    view_->setRenderHint(QPainter::Antialiasing);
    view_->setFrameShape(QFrame::NoFrame);
    overlay_ = new Overlay(*this);
    if (kind_ == Kind::Pie)
        pieDepth_ = new PieDepth(*this);
    connect(chart_, &QGraphicsWidget::geometryChanged, this, &ChartPage::relayout);
    connect(chart_, &QChart::plotAreaChanged, this, [this] {
        overlay_->update();
        if (pieDepth_)
            pieDepth_->update();
    });
    relayout();
}

ChartPage::~ChartPage() = default; // the view owns the chart, the chart its items

void ChartPage::setLegendEntries(const QVector<LegendEntry>& entries)
{
    legend_ = entries;
    relayout();
}

void ChartPage::setBars(const QVector<Bar>& bars)
{
    bars_ = bars;
    restyleSeries();
    relayout();
}

void ChartPage::setPie(QPieSeries* pie)
{
    pie_ = pie;
    restyleSeries();
    relayout();
}

void ChartPage::set3D(bool on)
{
    threeD_ = on;
    restyleSeries();
    relayout();
}

void ChartPage::setLegendVisible(bool on)
{
    legendVisible_ = on;
    relayout();
}

void ChartPage::setLegendAlignment(Qt::Alignment side)
{
    legendAlignment_ = side;
    relayout();
}

void ChartPage::setMarksVisible(bool on)
{
    marksVisible_ = on;
    restyleSeries();
    overlay_->update();
}

qreal ChartPage::depth() const
{
    if (!threeD_)
        return 0;
    if (kind_ == Kind::Pie)
        return kMaxDepth;
    // 30 % of a bar's width, as far as the plot allows.
    const QRectF plot = chart_->plotArea();
    int categories = 1;
    qreal barWidth = 0.5;
    for (const Bar& b : bars_) {
        categories = std::max(categories, b.category + 1);
        barWidth = b.series->barWidth();
    }
    return std::clamp(plot.width() / categories * barWidth * 0.3, 3.0, kMaxDepth);
}

void ChartPage::restyleSeries()
{
    for (const Bar& b : bars_) {
        b.set->setBrush(threeD_ ? shadedBrush(b.color) : QBrush(b.color));
        b.set->setPen(QPen(b.color.darker(150), 1));
    }
    if (pie_) {
        for (QPieSlice* slice : pie_->slices()) {
            slice->setLabelVisible(marksVisible_ && slice->value() > 0);
            slice->setBorderColor(threeD_ ? slice->color().darker(130) : Qt::white);
        }
    }
}

int ChartPage::legendColumns(qreal room) const
{
    const int perColumn = std::max(1, int((room - 2 * kLegendPadding) / legendLineHeight(legendPixels_)));
    return std::max(1, int((legend_.size() + perColumn - 1) / perColumn));
}

QSizeF ChartPage::legendSize(qreal room) const
{
    if (legend_.isEmpty())
        return {};
    const qreal line = legendLineHeight(legendPixels_);
    if (legendAlignment_ & (Qt::AlignTop | Qt::AlignBottom)) {
        // Rows of entries, wrapped to the width there is.
        qreal widest = 0, x = 0;
        int rows = 1;
        for (const LegendEntry& e : legend_) {
            const qreal w = entryWidth(e.text, legendPixels_);
            if (x > 0 && x + w > room - 2 * kLegendPadding) {
                ++rows;
                x = 0;
            }
            x += w;
            widest = std::max(widest, x);
        }
        return {widest + 2 * kLegendPadding, rows * line + 2 * kLegendPadding};
    }
    // Columns of entries, as many as the height needs.
    const int columns = legendColumns(room);
    const int perColumn = int((legend_.size() + columns - 1) / columns);
    qreal width = 0;
    for (int c = 0; c < columns; ++c) {
        qreal widest = 0;
        for (int i = c * perColumn; i < std::min(int(legend_.size()), (c + 1) * perColumn); ++i)
            widest = std::max(widest, entryWidth(legend_[i].text, legendPixels_));
        width += widest;
    }
    return {width + 2 * kLegendPadding, perColumn * line + 2 * kLegendPadding};
}

QRectF ChartPage::legendRect() const
{
    const QSizeF size = chart_->size();
    const bool horizontal = legendAlignment_ & (Qt::AlignTop | Qt::AlignBottom);
    const qreal room = horizontal ? size.width() - 2 * kLegendGap : size.height() - kTitleHeight - 2 * kLegendGap;
    const QSizeF s = legendSize(room);
    const qreal midX = (size.width() - s.width()) / 2;
    const qreal midY = kTitleHeight + (size.height() - kTitleHeight - s.height()) / 2;
    if (legendAlignment_ & Qt::AlignBottom)
        return QRectF(QPointF(midX, size.height() - kLegendGap - s.height()), s);
    if (legendAlignment_ & Qt::AlignLeft)
        return QRectF(QPointF(kLegendGap, midY), s);
    if (legendAlignment_ & Qt::AlignRight)
        return QRectF(QPointF(size.width() - kLegendGap - s.width(), midY), s);
    return QRectF(QPointF(midX, kTitleHeight), s);
}

void ChartPage::relayout()
{
    if (relayingOut_)
        return;
    relayingOut_ = true;
    qreal top = kTitleHeight, left = kLegendGap, right = kLegendGap, bottom = kLegendGap;
    // A legend above or below the chart takes a smaller face before a third row of entries.
    legendPixels_ = 12;
    if (legendAlignment_ & (Qt::AlignTop | Qt::AlignBottom)) {
        const qreal room = chart_->size().width() - 2 * kLegendGap;
        while (legendPixels_ > 10 &&
               legendSize(room).height() > 2 * legendLineHeight(legendPixels_) + 2 * kLegendPadding + 0.5)
            --legendPixels_;
    }
    if (legendVisible_ && !legend_.isEmpty()) {
        const QRectF r = legendRect();
        if (legendAlignment_ & Qt::AlignBottom)
            bottom += r.height() + kLegendGap;
        else if (legendAlignment_ & Qt::AlignLeft)
            left += r.width() + kLegendGap;
        else if (legendAlignment_ & Qt::AlignRight)
            right += r.width() + kLegendGap;
        else
            top += r.height() + kLegendGap;
    }
    if (threeD_) {
        // Room for the depth: above and right of bars, below a pie.
        if (kind_ == Kind::Bars) {
            top += kMaxDepth;
            right += kMaxDepth;
        } else {
            bottom += kMaxDepth;
        }
    }
    chart_->setMargins(QMargins(int(left), int(top), int(right), int(bottom)));
    overlay_->resized();
    overlay_->update();
    if (pieDepth_) {
        pieDepth_->resized();
        pieDepth_->update();
    }
    relayingOut_ = false;
}

QImage ChartPage::picture() const
{
    // A chart on a page never shown has not been sized by its view yet.
    if (chart_->size().toSize() != view_->size())
        chart_->resize(view_->size());
    QImage image(chart_->size().toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    render(&p, QRectF(image.rect()));
    return image;
}

void ChartPage::render(QPainter* painter, const QRectF& target) const
{
    painter->setRenderHint(QPainter::Antialiasing);
    chart_->scene()->render(painter, target, chart_->sceneBoundingRect(), Qt::KeepAspectRatio);
}

void ChartPage::Overlay::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*)
{
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(style::accentDark());
    p->setFont(titleFont());
    p->drawText(QRectF(0, 4, page_.chart_->size().width(), kTitleHeight - 6), Qt::AlignCenter, page_.title_);
    if (page_.kind_ == Kind::Bars)
        paintBars(p);
    if (page_.legendVisible_ && !page_.legend_.isEmpty())
        paintLegend(p);
}

void ChartPage::Overlay::paintLegend(QPainter* p) const
{
    const QRectF box = page_.legendRect();
    p->setPen(Qt::NoPen);
    p->setBrush(QColor(0, 0, 0, 40));
    p->drawRect(box.translated(3, 3));
    p->setPen(QPen(style::frameLine(), 1));
    p->setBrush(Qt::white);
    p->drawRect(box);

    p->setFont(legendFont(page_.legendPixels_));
    const qreal line = legendLineHeight(page_.legendPixels_);
    const bool horizontal = page_.legendAlignment_ & (Qt::AlignTop | Qt::AlignBottom);
    const int columns = horizontal ? 0 : page_.legendColumns(page_.chart_->size().height() - kTitleHeight - 2 * kLegendGap);
    const int perColumn = horizontal ? 0 : int((page_.legend_.size() + columns - 1) / columns);
    qreal x = box.left() + kLegendPadding, y = box.top() + kLegendPadding, columnWidth = 0;
    for (int i = 0; i < page_.legend_.size(); ++i) {
        const LegendEntry& e = page_.legend_[i];
        const qreal w = entryWidth(e.text, page_.legendPixels_);
        if (horizontal && x > box.left() + kLegendPadding && x + w > box.right() - kLegendPadding + 0.5) {
            x = box.left() + kLegendPadding;
            y += line;
        } else if (!horizontal && i > 0 && i % perColumn == 0) {
            x += columnWidth;
            y = box.top() + kLegendPadding;
            columnWidth = 0;
        }
        const QRectF swatch(x, y + (line - kSwatch) / 2, kSwatch, kSwatch);
        p->setPen(QPen(e.color.darker(150), 1));
        p->setBrush(e.color);
        p->drawRect(swatch);
        p->setPen(Qt::black);
        p->drawText(QRectF(swatch.right() + 5, y, w, line), Qt::AlignLeft | Qt::AlignVCenter, e.text);
        if (horizontal)
            x += w;
        else
            columnWidth = std::max(columnWidth, w);
        if (!horizontal)
            y += line;
    }
}

void ChartPage::Overlay::paintBars(QPainter* p) const
{
    QChart* chart = page_.chart_;
    const qreal d = page_.depth();
    QVector<QRectF> fronts;
    for (const Bar& b : page_.bars_) {
        const qreal half = b.series->barWidth() / 2;
        const QPointF topLeft = chart->mapToPosition(QPointF(b.category - half, b.value), b.series);
        const QPointF bottomRight = chart->mapToPosition(QPointF(b.category + half, 0), b.series);
        const QRectF front = QRectF(topLeft, bottomRight).normalized();
        fronts.push_back(front);
        if (d <= 0 || front.width() <= 0 || b.value <= 0)
            continue;
        // The top and right faces, receding up and to the right.
        const QPointF back(d, -d);
        QPolygonF top({front.topLeft(), front.topRight(), front.topRight() + back, front.topLeft() + back});
        QPolygonF side({front.topRight(), front.bottomRight(), front.bottomRight() + back, front.topRight() + back});
        p->setPen(QPen(b.color.darker(150), 1));
        p->setBrush(b.color.lighter(125));
        p->drawPolygon(top);
        p->setBrush(b.color.darker(125));
        p->drawPolygon(side);
    }
    if (!page_.marksVisible_)
        return;

    // Marks sit over their bars; one that would cover a mark placed before moves above it.
    // The bars in front are marked first, so their marks stay closest to them.
    p->setFont(markFont());
    const QFontMetricsF fm(markFont());
    QVector<QRectF> placed;
    for (int i = int(page_.bars_.size()) - 1; i >= 0; --i) {
        const Bar& b = page_.bars_[i];
        if (b.mark.isEmpty())
            continue;
        const QRectF& front = fronts[i];
        const QSizeF size(fm.horizontalAdvance(b.mark) + 8, fm.height() + 2);
        QRectF mark(QPointF(front.center().x() + d / 2 - size.width() / 2, front.top() - d - 5 - size.height()),
                    size);
        for (bool moved = true; moved;) {
            moved = false;
            for (const QRectF& other : placed) {
                if (mark.intersects(other)) {
                    mark.moveBottom(other.top() - 2);
                    moved = true;
                }
            }
        }
        placed.push_back(mark);
        p->setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
        p->drawLine(QPointF(mark.center().x(), mark.bottom()), QPointF(mark.center().x(), front.top() - d));
        p->setBrush(QColor(0xFF, 0xFF, 0xE1));
        p->drawRect(mark);
        p->setPen(Qt::black);
        p->drawText(mark, Qt::AlignCenter, b.mark);
    }
}

void ChartPage::PieDepth::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*)
{
    QPieSeries* pie = page_.pie_;
    if (!pie || !page_.threeD_ || pie->sum() <= 0)
        return;
    const QRectF plot = page_.chart_->plotArea();
    const QPointF centre(plot.left() + pie->horizontalPosition() * plot.width(),
                         plot.top() + pie->verticalPosition() * plot.height());
    const qreal radius = pie->pieSize() * std::min(plot.width(), plot.height()) / 2;
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(Qt::NoPen);
    // Layer upon layer from the bottom up, so the side of the pie shows below its face.
    for (int k = int(kMaxDepth); k >= 1; --k) {
        for (QPieSlice* slice : pie->slices()) {
            if (slice->angleSpan() <= 0)
                continue;
            p->setBrush(slice->color().darker(k == int(kMaxDepth) ? 170 : 140));
            p->drawPath(sliceShape(centre + QPointF(0, k), radius, slice->startAngle(), slice->angleSpan()));
        }
    }
}

} // namespace qiming
